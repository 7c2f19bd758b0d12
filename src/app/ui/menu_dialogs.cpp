#include "app/ui/menu_dialogs.h"

#include "app/app_state.h"
#include "app/settings.h"
#include "app/ui/main_window.h"
#include "app/ui/show_form.h"
#include "display/ui/race_display.h"
#include "history/ui/import_all_job.h"
#include "history/ui/report_window.h"
#include "import/ui/import_dialog.h"
#include "online/ui/online_buttons.h"
#include "output/ui/export_dialog.h"
#include "rating/ui/recompute.h"
#include "results/ui/results_dialog.h"

namespace tarbek::app::ui {

void connectMenuDialogs(MainWindow& window, UserSettings& settings)
{
    window.showImportDialog = [&settings](MainWindow& owner) {
        import::ui::ImportDialog dialog(owner.state(), owner.messenger(), owner.actions(), &owner);
        ShowForm(dialog, settings, owner.state().TwipsPerPixel);
    };
    window.showResultsDialog = [&settings](MainWindow& owner) {
        {
            results::ui::ResultsDialog dialog(owner.state(), owner.messenger(), owner.actions(), &owner);
            ShowForm(dialog, settings, owner.state().TwipsPerPixel);
        }
        // A registration sets RefreshPending: the result panel shows the payouts.
        owner.refreshOnActivation();
    };
    window.showExportDialog = [&settings](MainWindow& owner) {
        output::ui::ExportDialog dialog(owner.state().database, owner.state().folders.appFolder(),
                                        owner.display().CurKaisaibi(), owner.messenger(), &owner);
        ShowForm(dialog, settings, owner.state().TwipsPerPixel);
    };
    window.showReportWindow = [&settings](MainWindow& owner) {
        history::ui::ReportWindow report(owner.state().folders.historyPath(), settings, owner.messenger(),
                                         owner.actions(), &owner);
        report.load();
        centreWindow(report);
        report.exec();
    };
    window.runImportAll = [](MainWindow& owner) { history::ui::runImportAll(owner); };
    rating::ui::connectRecompute(window);
    online::ui::connectOnlineButtons(window, settings);
}

} // namespace tarbek::app::ui
