#pragma once

#include "app/app_state.h"

#include <QTemporaryDir>

#include <memory>

namespace tarbek::test {

// A fresh installation folder in a temporary directory: the working folders
// exist and the race database has been created from the schema and opened.
class TempInstall {
public:
    TempInstall();

    app::AppState& state() { return *m_state; }
    db::Database& database() { return m_state->database; }
    const app::AppFolders& folders() const { return m_state->folders; }
    QString path() const { return m_dir.path(); }

    // Writes bytes to a file of the work folder ("dat/") and returns its path.
    QString writeWorkFile(const QString& name, const QByteArray& bytes) const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<app::AppState> m_state;
};

} // namespace tarbek::test
