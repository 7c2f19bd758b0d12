#pragma once

namespace tarbek::app::ui {

// Starts the desktop program: refuses a second copy, prepares the installation
// folder and shows the main window. Returns the process exit status.
int runDesktop(int argc, char** argv);

} // namespace tarbek::app::ui
