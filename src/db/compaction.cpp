#include "db/compaction.h"

#include "db/database.h"
#include "db/file_permissions.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tarbek::db {

namespace {

// Puts the copy in place of the database file.
void replaceWithCopy(const QString& tempPath, const QString& dbPath)
{
    makeOwnerOnly(tempPath);
    if (!syncFile(tempPath)) {
        QFile::remove(tempPath);
        throw DbError(QStringLiteral("一時ファイルを書き込めません: %1").arg(tempPath).toStdString());
    }
    // rename(2) replaces the old file in one step: a crash leaves either the old
    // or the new database, never neither.
    if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(dbPath).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(tempPath);
        throw DbError(QStringLiteral("データベースを置き換えられません: %1 (%2)").arg(dbPath, reason).toStdString());
    }
    syncFolder(QFileInfo(dbPath).absolutePath());
}

} // namespace

void CopyDatabaseCompactly(Database& database, const QString& copyPath)
{
    if (QFile::exists(copyPath) && !QFile::remove(copyPath))
        throw DbError(QStringLiteral("一時ファイルを削除できません: %1").arg(copyPath).toStdString());

    // VACUUM INTO accepts an existing empty file: creating it first keeps the
    // copy owner-only from its first byte.
    if (!createOwnerOnlyFile(copyPath))
        throw DbError(QStringLiteral("一時ファイルを作成できません: %1").arg(copyPath).toStdString());
    try {
        database.execute(QStringLiteral("VACUUM INTO ?"), {copyPath});
    } catch (const DbError&) {
        // The old file stays as it was; no half-written copy is left behind.
        QFile::remove(copyPath);
        throw;
    }
}

void CompactRaceDatabase(Database& database, const QString& tempPath)
{
    const QString dbPath = database.path();
    CopyDatabaseCompactly(database, tempPath);
    database.close();
    replaceWithCopy(tempPath, dbPath);
}

void CompactDatabaseFile(const QString& dbPath, const QString& tempPath)
{
    {
        Database database;
        database.open(dbPath);
        CopyDatabaseCompactly(database, tempPath);
    }
    replaceWithCopy(tempPath, dbPath);
}

} // namespace tarbek::db
