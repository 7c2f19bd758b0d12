#include "db/schema_version.h"

#include "db/database.h"
#include "db/database_file.h"
#include "db/file_permissions.h"
#include "db/snapshot.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tarbek::db {

namespace {

// Files written before versions were kept carry 0; their schema is version 1.
constexpr int kFirstVersion = 1;

void setVersion(Database& database, int version)
{
    // PRAGMA takes no bound value; the version is a number of our own.
    database.execute(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

int storedVersion(Database& database)
{
    return database.query(QStringLiteral("PRAGMA user_version")).row(0).at(0).toInt();
}

[[noreturn]] void refuseNewer(Database& database, int version, const SchemaHistory& history)
{
    throw DbError(QStringLiteral("データベース %1 はこのプログラムより新しい版です (ファイルの版 %2、"
                                 "このプログラムの版 %3)。新しい版のタルベクで開いてください。")
                      .arg(database.path())
                      .arg(version)
                      .arg(history.currentVersion)
                      .toStdString());
}

// Copies the file as it is before the upgrade to path + ".v<version>.bak",
// whole or not at all: written under a name of its own, then renamed. The
// caller's connection holds the write lock and may not VACUUM inside its
// transaction, so the copy is read through a second, read-only connection; a
// reader goes alongside a writer that has written nothing yet (and alongside
// any writer in WAL mode), and it is closed before the first step writes.
void backUp(const QString& path, int version)
{
    const QString backup = path + QStringLiteral(".v%1.bak").arg(version);
    const QString partial = createUniqueOwnerOnlyFile(partialFilePrefix(backup));
    if (partial.isEmpty())
        throw DbError(QStringLiteral("バックアップを作成できません: %1 (%2)")
                          .arg(backup, QString::fromLocal8Bit(std::strerror(errno)))
                          .toStdString());
    try {
        Database reader;
        reader.open(path, Database::Access::ReadOnly);
        // VACUUM INTO accepts the existing empty file, which keeps it
        // owner-only.
        reader.execute(QStringLiteral("VACUUM INTO ?"), {partial});
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    if (!syncFile(partial) ||
        std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(backup).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(partial);
        throw DbError(QStringLiteral("バックアップを作成できません: %1 (%2)").arg(backup, reason).toStdString());
    }
    syncFolder(QFileInfo(backup).absolutePath());
}

} // namespace

namespace {

// Version 2: the marks of what the race history still lacks.
void applyRaceVersion2(Database& database)
{
    database.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS tarbek_history_pending (what TEXT NOT NULL,"
                                    " ymd TEXT NOT NULL, forecast_at TEXT, PRIMARY KEY (what, ymd))"));
}

// Version 3: earlier versions marked a race's win odds final from any page
// that said 確定, also from one cut short or of another layout, and a race
// so marked is never fetched again. Those marks are not to be trusted: they
// are cleared, so that the next download fetches each race once more and
// marks it again only from a page taken whole. The odds stored stay until
// such a page replaces them.
void applyRaceVersion3(Database& database)
{
    database.execute(QStringLiteral("UPDATE W_DEN1 SET oddstan = NULL WHERE oddstan IS NOT NULL"));
}

const Migration kRaceMigrations[] = {{2, &applyRaceVersion2}, {3, &applyRaceVersion3}};

} // namespace

SchemaHistory raceSchemaHistory()
{
    return SchemaHistory{3, kRaceMigrations};
}

int schemaVersionOf(Database& database)
{
    const int stored = storedVersion(database);
    return stored == 0 ? kFirstVersion : stored;
}

void upgradeSchema(Database& database, const SchemaHistory& history)
{
    // A first look without the write lock: a file of the current version, the
    // usual case, opens without waiting for another process's writing.
    const int seen = storedVersion(database);
    if (seen == history.currentVersion)
        return;
    if (seen > history.currentVersion)
        refuseNewer(database, seen, history);

    // The version is read again, and the backup and every step made, under
    // one write lock: a second process upgrading the same file waits here,
    // then finds the new version and has nothing to do.
    Database::Transaction transaction(database);
    const int stored = storedVersion(database);
    const int version = stored == 0 ? kFirstVersion : stored;
    if (version > history.currentVersion)
        refuseNewer(database, version, history);
    if (version == history.currentVersion) {
        if (stored != version)
            setVersion(database, version);
        transaction.commit();
        return;
    }
    backUp(database.path(), version);
    for (int next = version + 1; next <= history.currentVersion; ++next) {
        bool found = false;
        for (const Migration& migration : history.migrations) {
            if (migration.version == next) {
                migration.apply(database);
                found = true;
            }
        }
        if (!found)
            throw DbError(QStringLiteral("版 %1 への移行手順がありません").arg(next).toStdString());
    }
    setVersion(database, history.currentVersion);
    transaction.commit();
}

} // namespace tarbek::db
