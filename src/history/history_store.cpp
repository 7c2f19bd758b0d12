#include "history/history_store.h"

#include "db/database.h"
#include "db/database_file.h"
#include "db/snapshot.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

namespace tarbek::history {

namespace {

constexpr int kCurrentVersion = 6;

const char* const kVersion1[] = {
    "CREATE TABLE hist_days (ymd TEXT PRIMARY KEY, written_at TEXT NOT NULL)",
    ("CREATE TABLE hist_races ("
     " race_id INTEGER PRIMARY KEY, racecd TEXT NOT NULL UNIQUE, ymd TEXT NOT NULL, venue_code TEXT, venue TEXT,"
     " race_no INTEGER, surface TEXT, distance INTEGER, class_code TEXT, runner_count INTEGER,"
     " odds_pattern INTEGER, venue_races INTEGER)"),
    "CREATE INDEX hist_races_ymd ON hist_races (ymd)",
    "CREATE INDEX hist_races_ymd_venue_race_no ON hist_races (ymd, venue, race_no)",
    ("CREATE TABLE hist_runners ("
     " race_id INTEGER NOT NULL, umaban INTEGER NOT NULL, bracket INTEGER,"
     " horse_code TEXT, horse_name TEXT, jockey_code TEXT, jockey_name TEXT, trainer_code TEXT, trainer_name TEXT,"
     " sire_code TEXT, sire_name TEXT, forecast_odds REAL, live_odds REAL, base_index REAL, total_rate REAL,"
     " card_rank INTEGER, rt_rank INTEGER, ninki_rank INTEGER, wp_rank INTEGER,"
     " points1 INTEGER, points2 INTEGER, points3 INTEGER, points4 INTEGER,"
     " PRIMARY KEY (race_id, umaban)) WITHOUT ROWID"),
    "CREATE TABLE hist_results (race_id INTEGER PRIMARY KEY, first TEXT, second TEXT, third TEXT)",
    ("CREATE TABLE hist_payouts ("
     " race_id INTEGER NOT NULL, bet INTEGER NOT NULL, combination TEXT NOT NULL, payout INTEGER NOT NULL)"),
    "CREATE INDEX hist_payouts_race_id ON hist_payouts (race_id)",
};

// Version 2: the win odds of every download, a point of each runner's series
// per download, and the morning's forecast as the first point (forecast = 1).
// Keyed by race code, which stays when a day is written again. Run a second
// time, the step finds its table and leaves it as it is.
const char* const kVersion2[] = {
    ("CREATE TABLE IF NOT EXISTS hist_odds ("
     " racecd TEXT NOT NULL, umaban INTEGER NOT NULL, taken_at TEXT NOT NULL, forecast INTEGER NOT NULL,"
     " odds REAL NOT NULL, PRIMARY KEY (racecd, umaban, taken_at, forecast)) WITHOUT ROWID"),
};

void applyVersion2(db::Database& database)
{
    for (const char* statement : kVersion2)
        database.execute(QString::fromUtf8(statement));
}

// Version 3: the user's own 印 per runner, keyed by race code and horse
// number (a day written again keeps them), and a note per horse, kept across
// days by horse code.
const char* const kVersion3[] = {
    ("CREATE TABLE IF NOT EXISTS hist_marks ("
     " racecd TEXT NOT NULL, umaban INTEGER NOT NULL, mark TEXT NOT NULL, marked_at TEXT NOT NULL,"
     " PRIMARY KEY (racecd, umaban)) WITHOUT ROWID"),
    ("CREATE TABLE IF NOT EXISTS hist_notes ("
     " horse_code TEXT PRIMARY KEY, note TEXT NOT NULL, noted_at TEXT NOT NULL) WITHOUT ROWID"),
};

void applyVersion3(db::Database& database)
{
    for (const char* statement : kVersion3)
        database.execute(QString::fromUtf8(statement));
}

// Version 4: the forecast. Each runner keeps the figures the index is built
// from (the rating, the best and the last speed figure) and the forecast of
// its day (勝率, 複勝率 and the index's own 勝率); each meeting week keeps
// the fit its days went by, learnt on the races before it.
void applyVersion4(db::Database& database)
{
    const db::Snapshot columns = database.query(QStringLiteral("PRAGMA table_info(hist_runners)"));
    QStringList present;
    for (qsizetype i = 0; i < columns.rowCount(); ++i)
        present.append(columns.value(i, QStringLiteral("name")).toString());
    for (const char* column : {"rating", "best_speed", "last_speed", "win_prob", "place_prob", "index_prob"}) {
        if (!present.contains(QLatin1String(column)))
            database.execute(QStringLiteral("ALTER TABLE hist_runners ADD COLUMN %1 REAL").arg(QLatin1String(column)));
    }
    database.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS hist_model_fits ("
                                    " week TEXT PRIMARY KEY, training_races INTEGER NOT NULL, model TEXT NOT NULL)"
                                    " WITHOUT ROWID"));
}

QStringList columnsOf(db::Database& database, const QString& table)
{
    const db::Snapshot columns = database.query(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    QStringList present;
    for (qsizetype i = 0; i < columns.rowCount(); ++i)
        present.append(columns.value(i, QStringLiteral("name")).toString());
    return present;
}

void addColumns(db::Database& database, const QString& table, std::initializer_list<const char*> columns)
{
    const QStringList present = columnsOf(database, table);
    for (const char* column : columns) {
        const QString definition = QString::fromUtf8(column);
        if (!present.contains(definition.section(u' ', 0, 0)))
            database.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, definition));
    }
}

// Version 5: the forecast of the horse's own figures. Each runner keeps the
// mean of its past speed figures with their count, and the odds its day's
// figures went by (market_odds: the last live odds downloaded before the
// race's post time, which each race now keeps); each day says by which
// version of the forecast its figures were made (none: an earlier one, until
// the next `model --refit`). The days written before knew no post time:
// their figures went by their last live odds, which stay theirs.
void applyVersion5(db::Database& database)
{
    const bool hadMarketOdds =
        columnsOf(database, QStringLiteral("hist_runners")).contains(QStringLiteral("market_odds"));
    addColumns(database, QStringLiteral("hist_runners"), {"mean_speed REAL", "speed_runs INTEGER", "market_odds REAL"});
    if (!hadMarketOdds)
        database.execute(QStringLiteral("UPDATE hist_runners SET market_odds = live_odds"));
    addColumns(database, QStringLiteral("hist_races"), {"post_time TEXT"});
    addColumns(database, QStringLiteral("hist_days"), {"forecast_version INTEGER"});
}

// Version 6: each day's revision, which every write of the day raises. A
// run over many days keeps the training races it has read by day, and reads
// a day again only when its revision is no longer the one it read; a file of
// an earlier version starts every day at 0.
void applyVersion6(db::Database& database)
{
    addColumns(database, QStringLiteral("hist_days"), {"revision INTEGER NOT NULL DEFAULT 0"});
}

const db::Migration kMigrations[] = {
    {2, &applyVersion2}, {3, &applyVersion3}, {4, &applyVersion4}, {5, &applyVersion5}, {6, &applyVersion6}};

void createHistory(const QString& path)
{
    db::createDatabaseFile(
        path,
        [](db::Database& database) {
            for (const char* statement : kVersion1)
                database.execute(QString::fromUtf8(statement));
            applyVersion2(database);
            applyVersion3(database);
            applyVersion4(database);
            applyVersion5(database);
            applyVersion6(database);
            // PRAGMA takes no bound value; the version is a number of our own.
            database.execute(QStringLiteral("PRAGMA user_version = %1").arg(kCurrentVersion));
        },
        QStringLiteral("履歴ファイルを作成できません"));
}

// The switch to write-ahead logging needs the file to itself for an instant.
// SQLite answers "database is locked" at once, without waiting on the busy
// timeout, when another connection opens or switches the same new file at
// that moment (two programs starting together), so the switch is tried again
// for a short while. A file already in that mode needs no switch.
void useWriteAheadLog(db::Database& history)
{
    const db::Snapshot mode = history.query(QStringLiteral("PRAGMA journal_mode"));
    if (!mode.isEmpty() && mode.row(0).value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        return;
    QDeadlineTimer deadline(5000);
    for (;;) {
        try {
            history.execute(QStringLiteral("PRAGMA journal_mode = WAL"));
            return;
        } catch (const db::DatabaseBusy&) {
            if (deadline.hasExpired())
                throw;
            QThread::msleep(10);
        }
    }
}

} // namespace

db::SchemaHistory historySchemaHistory()
{
    return db::SchemaHistory{kCurrentVersion, kMigrations};
}

void openHistory(db::Database& history, const QString& path)
{
    if (!QFileInfo::exists(path))
        createHistory(path);
    history.open(path);
    try {
        db::upgradeSchema(history, historySchemaHistory());
        // Write-ahead logging (once the version is known to be ours): a
        // download appends a snapshot per race, and a commit then costs no
        // wait for the disk. A killed process loses no committed snapshot; a
        // power cut may lose the last ones, never leave a mix.
        useWriteAheadLog(history);
        history.execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
    } catch (...) {
        history.close();
        throw;
    }
}

} // namespace tarbek::history
