#pragma once

namespace tarbek::app {
class UserSettings;
}

namespace tarbek::app::ui {

class MainWindow;

// Connects the menu items of the main window to the dialogs they open, and
// the buttons of its frames (recompute, online) to their actions.
void connectMenuDialogs(MainWindow& window, UserSettings& settings);

} // namespace tarbek::app::ui
