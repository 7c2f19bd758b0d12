/*
 * Fills the hooks of the main window with lambdas that open a dialog or start a job. Dialog
 * results travel back as a workflow outcome: it is read once the modal dialog has closed and
 * handed to applyOutcome, while RefreshPending decides whether the day is reloaded. The recompute
 * and online buttons are connected in the same call.
 */
#include "app/ui/menu_dialogs.h"

#include "app/app_state.h"
#include "app/settings.h"
#include "app/ui/main_window.h"
#include "app/ui/show_form.h"
#include "app/ui/window_placement.h"
#include "common/clock.h"
#include "display/day_on_screen.h"
#include "history/ui/import_all_job.h"
#include "history/ui/report_window.h"
#include "import/ui/import_dialog.h"
#include "online/ui/online_buttons.h"
#include "output/ui/export_dialog.h"
#include "rating/ui/recompute.h"
#include "results/ui/results_dialog.h"
#include "workflow/history_sync.h"
#include "workflow/outcome.h"

namespace tarbek::app::ui {

// The hooks keep a reference to settings, so it must outlive them; the window reaches them as
// their argument.
void connectMenuDialogs(MainWindow& window, UserSettings& settings)
{
    // Opening a dialog keeps the main window as it is unless a day or
    // payouts are read.
    window.showImportDialog = [&settings](MainWindow& owner) {
        // Cleared before the dialog opens, so that the activation on closing it reloads nothing
        // unless the flag is set again.
        owner.desktop().RefreshPending = false;
        import::ui::ImportDialog dialog(owner.state(), owner.messenger(), owner.actions(), &owner);
        ShowForm(dialog, settings, owner.desktop().TwipsPerPixel);
        owner.applyOutcome(dialog.outcome());
    };
    window.showResultsDialog = [&settings](MainWindow& owner) {
        owner.desktop().RefreshPending = false;
        workflow::Outcome outcome;
        {
            // The inner scope destroys the dialog before the reload below; only its outcome is
            // carried out.
            results::ui::ResultsDialog dialog(owner.state(), owner.messenger(), owner.actions(), &owner);
            ShowForm(dialog, settings, owner.desktop().TwipsPerPixel);
            outcome = dialog.outcome();
        }
        // Registered payouts reload the day: the result panel shows them.
        if (outcome.redrawRace)
            owner.desktop().RefreshPending = true;
        // The reload draws the race anyway, so applyOutcome is not asked to draw it as well.
        outcome.redrawRace = false;
        owner.applyOutcome(outcome);
        owner.refreshOnActivation();
    };
    window.showExportDialog = [&settings](MainWindow& owner) {
        output::ui::ExportDialog dialog(owner.state().database, owner.state().folders.appFolder(),
                                        owner.day().CurKaisaibi(), owner.messenger(), &owner);
        ShowForm(dialog, settings, owner.desktop().TwipsPerPixel);
    };
    window.showReportWindow = [&settings](MainWindow& owner) {
        // The report reads every day: what an earlier operation could not
        // write into the history is written first, and the status bar says so.
        workflow::Outcome caughtUp = workflow::catchUpHistory(owner.state(), common::systemClock());
        // Warnings join the notes so that they are shown with them.
        caughtUp.notes += caughtUp.warnings;
        owner.applyOutcome(caughtUp);
        history::ui::ReportWindow report(owner.state().folders.historyPath(), settings, owner.messenger(),
                                         owner.actions(), &owner);
        report.load();
        // Placed and run directly, not through ShowForm, which would look up a fixed client size.
        placeWindow(report);
        report.exec();
    };
    window.runImportAll = [](MainWindow& owner) { history::ui::runImportAll(owner); };
    window.runDemoDays = [](MainWindow& owner) { history::ui::runDemoDays(owner); };
    rating::ui::connectRecompute(window);
    online::ui::connectOnlineButtons(window, settings);
}

} // namespace tarbek::app::ui
