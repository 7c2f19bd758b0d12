#pragma once

#include "app/app_folders.h"
#include "db/database.h"

namespace tarbek::app {

// One installation as the program works on it: its folders, the one
// connection to its race database and the one history connection for
// reading. The desktop and tarbek-cli each hold one and hand it to the
// workflow of the user's operations.
struct AppState {
    explicit AppState(const QString& installationFolder) : folders(installationFolder) {}
    explicit AppState(const AppFolders& located) : folders(located) {}

    AppFolders folders;
    db::Database database;
    // The history, for reading only: opened by the workflow on first use,
    // and only when history.db exists (workflow::historyForReading). Writes
    // to the history open connections of their own.
    db::Database history;
};

} // namespace tarbek::app
