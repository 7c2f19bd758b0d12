#include "app/ui/menu_dialogs.h"

#include "app/app_state.h"
#include "app/settings.h"
#include "app/ui/main_window.h"
#include "app/ui/show_form.h"
#include "import/ui/import_dialog.h"
#include "rating/ui/recompute.h"

namespace tarbek::app::ui {

void connectMenuDialogs(MainWindow& window, UserSettings& settings)
{
    window.showImportDialog = [&settings](MainWindow& owner) {
        import::ui::ImportDialog dialog(owner.state(), owner.messenger(), &owner);
        ShowForm(dialog, settings, owner.state().TwipsPerPixel);
    };
    rating::ui::connectRecompute(window);
}

} // namespace tarbek::app::ui
