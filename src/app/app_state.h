#pragma once

#include "app/app_folders.h"
#include "db/database.h"

namespace tarbek::app {

// One installation as the program works on it: its folders and the one
// connection to its race database. The desktop and tarbek-cli each hold one
// and hand it to the workflow of the user's operations.
struct AppState {
    explicit AppState(const QString& installationFolder) : folders(installationFolder) {}
    explicit AppState(const AppFolders& located) : folders(located) {}

    AppFolders folders;
    db::Database database;
};

} // namespace tarbek::app
