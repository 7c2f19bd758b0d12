#pragma once

#include "app/app_folders.h"
#include "db/database.h"

#include <QtGlobal>

namespace tarbek::app {

// The process-wide values every part of the program shares: the installation
// folder, the race database connection and the two flags that pass between the
// windows.
struct AppState {
    explicit AppState(const QString& installationFolder) : folders(installationFolder) {}

    AppFolders folders;
    db::Database database;
    // Screen device units per pixel: 15 at 96 dpi, 12 at 120 dpi.
    qint16 TwipsPerPixel = 15;
    // The main window reloads dates, venues and races at its next activation.
    bool RefreshPending = false;
    // The index computation adds the user's points.
    bool applyAdditions = false;
};

} // namespace tarbek::app
