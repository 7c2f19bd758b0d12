/*
 * Builds the database under a temporary name, syncs it, and only then moves it to its final name,
 * so that name never shows a half-built file. Each way out other than a successful move removes
 * the temporary file.
 */
#include "db/database_file.h"

#include "db/database.h"
#include "db/file_permissions.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace tarbek::db {

namespace {

[[noreturn]] void fail(const QString& failureText, const QString& path, const QString& reason)
{
    throw DbError(QStringLiteral("%1: %2 (%3)").arg(failureText, path, reason).toStdString());
}

} // namespace

QString partialFilePrefix(const QString& path)
{
    return path + QStringLiteral(".new.");
}

void createDatabaseFile(const QString& path, const std::function<void(Database&)>& build, const QString& failureText)
{
    const QString partialPath = createUniqueOwnerOnlyFile(partialFilePrefix(path));
    if (partialPath.isEmpty())
        fail(failureText, path, QString::fromLocal8Bit(std::strerror(errno)));
    try {
        Database database;
        database.open(partialPath);
        Database::Transaction transaction(database);
        build(database);
        transaction.commit();
        // Closed before the sync and the move, so that no connection is still open on the file
        // when its name changes.
        database.close();
    } catch (...) {
        // Unwinding has already rolled back the transaction and closed the connection here.
        QFile::remove(partialPath);
        throw;
    }
    if (!syncFile(partialPath)) {
        // Saved first, because removing the file can overwrite errno.
        const int error = errno;
        QFile::remove(partialPath);
        fail(failureText, path, QString::fromLocal8Bit(std::strerror(error)));
    }
    QString failure;
    switch (moveUnlessTaken(partialPath, path, &failure)) {
    case Placement::Placed:
        // Makes the new name itself durable; the result is not checked, as the file is already in
        // place.
        syncFolder(QFileInfo(path).absolutePath());
        return;
    case Placement::Taken:
        // Another creator's whole file is in place; ours is not needed.
        QFile::remove(partialPath);
        return;
    case Placement::Failed:
        QFile::remove(partialPath);
        fail(failureText, path, failure);
    }
}

} // namespace tarbek::db
