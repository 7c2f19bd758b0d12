#pragma once

namespace tarbek::app {
class UserSettings;
}

namespace tarbek::app::ui {

class MainWindow;

// Connects the menu items of the main window to the dialogs they open.
void connectMenuDialogs(MainWindow& window, UserSettings& settings);

} // namespace tarbek::app::ui
