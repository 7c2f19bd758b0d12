#pragma once

#include <QList>
#include <QString>

namespace tarbek::cli {

// A process other than this one that has a file open.
struct FileHolder {
    qint64 pid = 0;
    QString program; // the program's name as the system knows it: "tarbek", "tarbek-cli"
};

// The processes of this user that have `path` open, read from /proc; none
// where the system does not tell.
QList<FileHolder> holdersOf(const QString& path);

// What a command says when the database stayed busy: the engine's wait, then
// the programs that hold the file, named as the user knows them ("タルベクの
// ウィンドウ", "tarbek-cli"), and what to do.
QString busyDatabaseText(const QString& busyMessage, const QString& path);

} // namespace tarbek::cli
