#include "app/ui/menu_dialogs.h"

#include "app/ui/main_window.h"

namespace tarbek::app::ui {

void connectMenuDialogs(MainWindow& window, UserSettings& settings)
{
    // The import, results and export dialogs attach here as they are built.
    (void)window;
    (void)settings;
}

} // namespace tarbek::app::ui
