#pragma once

#include "app/app_state.h"
#include "app/settings.h"
#include "app/single_instance.h"

#include <QString>

#include <memory>

namespace tarbek::app::ui {

class MainWindow;
class Messenger;

// One running copy of the desktop program: its lock, its state and its main
// window.
struct DesktopSession {
    explicit DesktopSession(const AppFolders& folders);
    ~DesktopSession();

    SingleInstanceLock lock;
    AppState state;
    std::unique_ptr<MainWindow> window;
};

// Start-up in its order: refuse a second copy (before any folder or window is
// touched), take the installation folder, create the working folders, load
// and show the main window (which reads TwipsPerPixel from the screen). Returns no
// session when the start was refused or failed; *exitStatus then says how the
// process ends (the message has been shown).
std::unique_ptr<DesktopSession> startDesktop(const AppFolders& folders, UserSettings& settings, Messenger& messenger,
                                             int* exitStatus);
// The same with the data and the shipped files in one folder.
std::unique_ptr<DesktopSession> startDesktop(const QString& installationFolder, UserSettings& settings,
                                             Messenger& messenger, int* exitStatus);

// The program's entry: answers --help and --version, checks for a display,
// finds the data folder (see locateFolders), creates the application and
// runs start-up and the event loop. Returns the process exit status.
int runDesktop(int argc, char** argv);

// What `tarbek --help` prints (also the source of its manual page).
QString desktopHelpText();

} // namespace tarbek::app::ui
