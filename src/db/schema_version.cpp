#include "db/schema_version.h"

#include "db/compaction.h"
#include "db/database.h"
#include "db/file_permissions.h"
#include "db/snapshot.h"

namespace tarbek::db {

namespace {

// Files written before versions were kept carry 0; their schema is version 1.
constexpr int kFirstVersion = 1;

void setVersion(Database& database, int version)
{
    // PRAGMA takes no bound value; the version is a number of our own.
    database.execute(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

void backUp(Database& database, int version)
{
    const QString backup = database.path() + QStringLiteral(".v%1.bak").arg(version);
    CopyDatabaseCompactly(database, backup);
    syncFile(backup);
}

} // namespace

namespace {

// Version 2: the marks of what the race history still lacks.
void applyRaceVersion2(Database& database)
{
    database.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS tarbek_history_pending (what TEXT NOT NULL,"
                                    " ymd TEXT NOT NULL, forecast_at TEXT, PRIMARY KEY (what, ymd))"));
}

const Migration kRaceMigrations[] = {{2, &applyRaceVersion2}};

} // namespace

SchemaHistory raceSchemaHistory()
{
    return SchemaHistory{2, kRaceMigrations};
}

int schemaVersionOf(Database& database)
{
    const int stored = database.query(QStringLiteral("PRAGMA user_version")).row(0).at(0).toInt();
    return stored == 0 ? kFirstVersion : stored;
}

void upgradeSchema(Database& database, const SchemaHistory& history)
{
    const int stored = database.query(QStringLiteral("PRAGMA user_version")).row(0).at(0).toInt();
    const int version = stored == 0 ? kFirstVersion : stored;
    if (version > history.currentVersion) {
        throw DbError(QStringLiteral("データベース %1 はこのプログラムより新しい版です (ファイルの版 %2、"
                                     "このプログラムの版 %3)。新しい版のタルベクで開いてください。")
                          .arg(database.path())
                          .arg(version)
                          .arg(history.currentVersion)
                          .toStdString());
    }
    if (version == history.currentVersion) {
        if (stored != version) {
            Database::Transaction transaction(database);
            setVersion(database, version);
            transaction.commit();
        }
        return;
    }
    backUp(database, version);
    Database::Transaction transaction(database);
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
