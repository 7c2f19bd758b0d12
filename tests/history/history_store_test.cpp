/*
 * Checks how openHistory creates, upgrades, refuses and shares a history file. Most upgrade tests
 * follow one path: a current file is opened, stripped back by SQL to an older shape, marked with
 * the older user_version and closed; a second openHistory must then bring it to version 6 and
 * leave a copy of the old state beside it. The last tests run two processes against one path, then
 * open the file with plain open(), so that what they read is what the processes left behind. Each
 * test works in its own temporary directory, so no state passes between them. A new schema version
 * means raising the expected 6 throughout and the 7 that stands for a newer file.
 */
#include "db/database.h"
#include "db/schema_version.h"
#include "db/snapshot.h"
#include "history/day_revision.h"
#include "history/forecast_evaluation.h"
#include "history/forecast_store.h"
#include "history/history_store.h"
#include "support/processes.h"
#include "support/recording_observer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace tarbek;

namespace {

TEST(HistoryStore, CreatedWhenMissingOwnerOnlyAndVersioned)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.db"));
    db::Database history;
    history::openHistory(history, path);
    // The mask keeps just the group and other read bits, so the check passes whatever the owner's
    // own bits are.
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    // The version is read through the program's own function and straight from SQLite's header
    // field, because the upgrade tests below set that field by hand and rely on the two meaning
    // the same.
    EXPECT_EQ(db::schemaVersionOf(history), 6);
    EXPECT_EQ(test::firstValue(history, QStringLiteral("PRAGMA user_version")).toInt(), 6);
    for (const char* table : {"hist_days", "hist_races", "hist_runners", "hist_results", "hist_payouts", "hist_odds",
                              "hist_marks", "hist_notes"})
        EXPECT_TRUE(history.tableNames().contains(QLatin1String(table))) << table;
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("history.db.*")}, QDir::Files | QDir::Hidden).isEmpty())
        << "no partial file is left";

    // Opened again, it keeps its rows.
    history.execute(QStringLiteral("INSERT INTO hist_days (ymd, written_at) VALUES ('20240602', 'x')"));
    // The same Database object is closed and used again, so the row can only come back from the
    // file. A second openHistory on a file already at version 6 must neither recreate nor empty
    // it.
    history.close();
    history::openHistory(history, path);
    EXPECT_EQ(test::countRows(history, QStringLiteral("hist_days")), 1);
}

// The check on the version must come before anything is written: a program that knows version 6
// cannot tell what a later schema means.
TEST(HistoryStore, ANewerFileIsRefusedUntouched)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.db"));
    {
        db::Database history;
        history::openHistory(history, path);
        // 7 is one past the current version. Once the schema itself reaches 7, this file would be
        // an ordinary current one and the test would need a higher number.
        history.execute(QStringLiteral("PRAGMA user_version = 7"));
    }
    db::Database history;
    EXPECT_THROW(history::openHistory(history, path), db::DbError);
    // The refusal must also close the connection, so that a caller that catches the error is not
    // left holding a usable handle on a file it does not understand.
    EXPECT_FALSE(history.isOpen());
    // Plain open() is used here because openHistory has just refused the file. The 7 still being
    // there shows that the refusal did not reset the version.
    db::Database raw;
    raw.open(path);
    EXPECT_EQ(test::firstValue(raw, QStringLiteral("PRAGMA user_version")).toInt(), 7);
}

// Every step of the history's schema may meet a file on which it has run
// already (a step cut short by a kill, a file written by another process).
TEST(HistoryStore, TheUpgradeStepsRunTwiceWithoutFailing)
{
    QTemporaryDir dir;
    db::Database history;
    history::openHistory(history, dir.filePath(QStringLiteral("history.db")));
    // The file is already at version 6, so running the list from its start makes each step meet
    // its own result.
    for (const db::Migration& migration : history::historySchemaHistory().migrations) {
        // One transaction per step, committed before the next begins, so a step sees what the
        // steps before it have stored, and a failure is tied to the version in the message.
        db::Database::Transaction transaction(history);
        EXPECT_NO_THROW(migration.apply(history)) << "version " << migration.version;
        transaction.commit();
    }
}

// A file of version 2, as the previous release left it, with odds and a day:
// upgraded after its backup, everything kept, the tables of the user's marks
// and notes added.
TEST(HistoryStore, AVersion2FileGainsMarksAndNotesAndKeepsItsRows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.db"));
    {
        // The older file is made from a current one. Only the two tables are dropped; the columns
        // and tables of versions after 3 stay, so the later steps of this upgrade also meet things
        // that are already there.
        db::Database history;
        history::openHistory(history, path);
        history.execute(QStringLiteral("DROP TABLE hist_marks"));
        history.execute(QStringLiteral("DROP TABLE hist_notes"));
        history.execute(QStringLiteral("INSERT INTO hist_days (ymd, written_at) VALUES ('20240602', 'x')"));
        // The values go by position: racecd, umaban, taken_at, forecast, odds. The 't' is merely a
        // filler for the time stamp, which this test does not read back.
        history.execute(QStringLiteral("INSERT INTO hist_odds VALUES ('052024030101', 1, 't', 0, 2.5)"));
        history.execute(QStringLiteral("PRAGMA user_version = 2"));
    }
    db::Database history;
    history::openHistory(history, path);
    EXPECT_EQ(test::firstValue(history, QStringLiteral("PRAGMA user_version")).toInt(), 6);
    EXPECT_EQ(test::countRows(history, QStringLiteral("hist_days")), 1);
    EXPECT_EQ(test::countRows(history, QStringLiteral("hist_odds")), 1);
    // Both inserts give their values by position, so they need hist_marks to exist with four
    // columns and hist_notes with three, not just under the right names.
    history.execute(QStringLiteral("INSERT INTO hist_marks VALUES ('052024030101', 1, '◎', 't')"));
    history.execute(QStringLiteral("INSERT INTO hist_notes VALUES ('2020100001', 'メモ', 't')"));
    db::Database backup;
    backup.open(path + QStringLiteral(".v2.bak"));
    // The copy still says 2, which shows it was taken before the upgrade changed the version. Its
    // name carries the version upgraded from, not the one reached.
    EXPECT_EQ(test::firstValue(backup, QStringLiteral("PRAGMA user_version")).toInt(), 2);
}

// A file of version 3 with a day and a runner: the runner gains the figures
// and the forecast, empty, and the weeks' fits get their table.
TEST(HistoryStore, AVersion3FileGainsTheForecastAndKeepsItsRows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.db"));
    {
        db::Database history;
        history::openHistory(history, path);
        history.execute(QStringLiteral("DROP TABLE hist_model_fits"));
        // SQLite drops one column per ALTER TABLE, hence the loop. The same six names are read
        // back after the upgrade; a column added to that step belongs in both lists.
        for (const char* column : {"rating", "best_speed", "last_speed", "win_prob", "place_prob", "index_prob"})
            history.execute(QStringLiteral("ALTER TABLE hist_runners DROP COLUMN ") + QLatin1String(column));
        history.execute(QStringLiteral("INSERT INTO hist_days (ymd, written_at) VALUES ('20240602', 'x')"));
        history.execute(QStringLiteral("INSERT INTO hist_runners (race_id, umaban, horse_name, total_rate)"
                                       " VALUES (1, 3, 'ウマ', 71.5)"));
        history.execute(QStringLiteral("INSERT INTO hist_marks VALUES ('052024030101', 1, '◎', 't')"));
        history.execute(QStringLiteral("PRAGMA user_version = 3"));
    }
    db::Database history;
    history::openHistory(history, path);
    EXPECT_EQ(test::firstValue(history, QStringLiteral("PRAGMA user_version")).toInt(), 6);
    EXPECT_EQ(test::countRows(history, QStringLiteral("hist_marks")), 1);
    const db::Snapshot runner = history.query(
        QStringLiteral("SELECT horse_name, total_rate, rating, best_speed, last_speed, win_prob, place_prob, index_prob"
                       " FROM hist_runners"));
    ASSERT_EQ(runner.rowCount(), 1);
    EXPECT_EQ(runner.value(0, QStringLiteral("horse_name")).toString(), QStringLiteral("ウマ"));
    EXPECT_EQ(runner.value(0, QStringLiteral("total_rate")).toDouble(), 71.5);
    // NULL, not 0, marks a figure that was never computed. A 0 here would read as a real
    // probability or speed.
    for (const char* column : {"rating", "best_speed", "last_speed", "win_prob", "place_prob", "index_prob"})
        EXPECT_TRUE(runner.value(0, QLatin1String(column)).isNull()) << column;
    // Counting the rows needs the table to exist, so a result of 0 shows both that the table was
    // created and that it starts empty.
    EXPECT_EQ(test::countRows(history, QStringLiteral("hist_model_fits")), 0);
    db::Database backup;
    backup.open(path + QStringLiteral(".v3.bak"));
    EXPECT_EQ(test::firstValue(backup, QStringLiteral("PRAGMA user_version")).toInt(), 3);
}

// A file of version 4, as the previous release left it, with a day whose
// figures went by its last live odds: those become the odds its figures went
// by, the rest of the new columns stay empty, and the day counts among those
// to compute again.
TEST(HistoryStore, AVersion4FileKeepsTheOddsItsFiguresWentByAndAsksForARefit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.db"));
    {
        db::Database history;
        history::openHistory(history, path);
        // Six columns over three tables are removed, which takes away what versions 5 and 6 add,
        // so both steps have real work to do on this file.
        for (const char* column : {"mean_speed", "speed_runs", "market_odds"})
            history.execute(QStringLiteral("ALTER TABLE hist_runners DROP COLUMN ") + QLatin1String(column));
        history.execute(QStringLiteral("ALTER TABLE hist_races DROP COLUMN post_time"));
        history.execute(QStringLiteral("ALTER TABLE hist_days DROP COLUMN forecast_version"));
        history.execute(QStringLiteral("ALTER TABLE hist_days DROP COLUMN revision"));
        // Two values by position fit only because forecast_version and revision have just been
        // dropped, leaving ymd and written_at. Placed before the drops, this insert would fail.
        history.execute(QStringLiteral("INSERT INTO hist_days VALUES ('20240602', 'x')"));
        history.execute(
            QStringLiteral("INSERT INTO hist_races (race_id, racecd, ymd) VALUES (1, '052024030101', '20240602')"));
        // One runner has live odds and the other none, so both outcomes of the copy into
        // market_odds are covered: 5.5 must be carried over and NULL must stay NULL rather than
        // become 0.
        history.execute(QStringLiteral("INSERT INTO hist_runners (race_id, umaban, live_odds, win_prob)"
                                       " VALUES (1, 3, 5.5, 0.2), (1, 4, NULL, 0.1)"));
        history.execute(QStringLiteral("PRAGMA user_version = 4"));
    }
    db::Database history;
    history::openHistory(history, path);
    EXPECT_EQ(test::firstValue(history, QStringLiteral("PRAGMA user_version")).toInt(), 6);
    const db::Snapshot runners = history.query(
        QStringLiteral("SELECT umaban, live_odds, market_odds, mean_speed, speed_runs, win_prob FROM hist_runners"
                       " ORDER BY umaban"));
    ASSERT_EQ(runners.rowCount(), 2);
    EXPECT_EQ(runners.value(0, QStringLiteral("market_odds")).toDouble(), 5.5);
    EXPECT_TRUE(runners.value(1, QStringLiteral("market_odds")).isNull());
    EXPECT_TRUE(runners.value(0, QStringLiteral("mean_speed")).isNull());
    EXPECT_EQ(runners.value(0, QStringLiteral("win_prob")).toDouble(), 0.2) << "the figures stay until the refit";
    EXPECT_TRUE(test::firstValue(history, QStringLiteral("SELECT post_time FROM hist_races")).isNull());
    // The file holds one day, and its figures come from before the upgrade, so the count is 1. The
    // evaluation below must report the same number, since the notice to the user is built from
    // such a count.
    EXPECT_EQ(history::daysOfEarlierForecasts(history), 1);
    EXPECT_EQ(history::evaluateForecasts(history).earlierForecastDays, 1);
    EXPECT_TRUE(history::earlierForecastsNotice(1).contains(QStringLiteral("model --refit")));
    // With no day to compute again the text is empty, which lets a caller show the notice without
    // a test of its own.
    EXPECT_TRUE(history::earlierForecastsNotice(0).isEmpty());
    db::Database backup;
    backup.open(path + QStringLiteral(".v4.bak"));
    EXPECT_EQ(test::firstValue(backup, QStringLiteral("PRAGMA user_version")).toInt(), 4);
}

// A file of version 5, as the previous release left it, with two days: each
// gains its revision at 0, the rows stay, and a day written again (here by
// its odds) raises its own revision only.
TEST(HistoryStore, AVersion5FileGainsTheDaysRevisionsAndKeepsItsRows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.db"));
    {
        db::Database history;
        history::openHistory(history, path);
        history.execute(QStringLiteral("ALTER TABLE hist_days DROP COLUMN revision"));
        // With revision dropped, hist_days has three columns left: ymd, written_at,
        // forecast_version. One day has a forecast version and the other NULL, so a step that
        // overwrote that column would show in either row.
        history.execute(QStringLiteral("INSERT INTO hist_days VALUES ('20240601', 'x', 2), ('20240602', 'y', NULL)"));
        history.execute(
            QStringLiteral("INSERT INTO hist_races (race_id, racecd, ymd) VALUES (1, '052024030101', '20240602')"));
        history.execute(QStringLiteral("PRAGMA user_version = 5"));
    }
    db::Database history;
    history::openHistory(history, path);
    EXPECT_EQ(test::firstValue(history, QStringLiteral("PRAGMA user_version")).toInt(), 6);
    // Gives each day as one line, such as "20240602 y NULL 0". NULL is spelled out because
    // toString() would turn it into an empty text that is hard to tell from a missing field.
    const auto days = [&history] {
        QStringList rows;
        const db::Snapshot all = history.query(
            QStringLiteral("SELECT ymd, written_at, forecast_version, revision FROM hist_days ORDER BY ymd"));
        for (qsizetype i = 0; i < all.rowCount(); ++i) {
            QStringList fields;
            for (const QVariant& field : all.row(i))
                fields.append(field.isNull() ? QStringLiteral("NULL") : field.toString());
            rows.append(fields.join(u' '));
        }
        return rows;
    };
    EXPECT_EQ(days(), (QStringList{QStringLiteral("20240601 x 2 0"), QStringLiteral("20240602 y NULL 0")}));
    // The insert leaves revision out, so the 0 read back must come from the column's default.
    // Without one, the day would hold NULL.
    history.execute(QStringLiteral("INSERT INTO hist_days (ymd, written_at) VALUES ('20240603', 'z')"));
    EXPECT_EQ(test::firstValue(history, QStringLiteral("SELECT revision FROM hist_days WHERE ymd = '20240603'")), 0)
        << "a day written as an earlier program wrote it starts at 0";
    // The call gets a race code, not a day: hist_races links 052024030101 to 20240602, so that day
    // goes from 0 to 1 while 20240601 stays at 0.
    history::raiseRevisionOfRaceDay(history, QStringLiteral("052024030101"));
    // The first two lines are enough: the third is the day 20240603 inserted just above.
    EXPECT_EQ(days().mid(0, 2), (QStringList{QStringLiteral("20240601 x 2 0"), QStringLiteral("20240602 y NULL 1")}));
    db::Database backup;
    backup.open(path + QStringLiteral(".v5.bak"));
    EXPECT_EQ(test::firstValue(backup, QStringLiteral("PRAGMA user_version")).toInt(), 5);
    // The count of columns named revision must be 0, which toBool() gives as false. A copy taken
    // after the upgrade would count 1.
    EXPECT_FALSE(test::firstValue(backup, QStringLiteral("SELECT count(*) FROM pragma_table_info('hist_days')"
                                                         " WHERE name = 'revision'"))
                     .toBool());
}

// A history of version 1 as an older program left it, in the journal mode
// given, with enough days that copying it takes a moment.
void writeVersion1History(const QString& path, const QString& journalMode)
{
    db::Database history;
    history::openHistory(history, path);
    // WAL mode is recorded in the database file and outlasts this connection, so the processes
    // that open the file later meet it in the mode set here.
    history.execute(QStringLiteral("PRAGMA journal_mode = ") + journalMode);
    for (const char* later : {"hist_odds", "hist_marks", "hist_notes"})
        history.execute(QStringLiteral("DROP TABLE ") + QLatin1String(later));
    // One recursive statement writes the keys 00000001 to 00050000, all distinct, so a row count
    // of 50000 later proves that nothing was lost or doubled.
    history.execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000) "
                       "INSERT INTO hist_days (ymd, written_at) SELECT printf('%08d', i), 'written' FROM n"));
    history.execute(QStringLiteral("PRAGMA user_version = 1"));
}

class HistoryOpenedTogether : public ::testing::TestWithParam<const char*> {};

// The desktop and a scheduled tarbek-cli open an older history at the same
// moment: both go on with the upgraded file, which was copied once.
TEST_P(HistoryOpenedTogether, AnOlderFileIsUpgradedOnceAndBothOpenIt)
{
    // Which process gets there first differs from run to run, so the race is repeated, each time
    // in a fresh directory with an old file that still needs its upgrade.
    for (int round = 0; round < 3; ++round) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.db"));
        writeVersion1History(path, QString::fromUtf8(GetParam()));
        const auto ends = test::runTogether(2, [&] {
            db::Database history;
            history::openHistory(history, path);
            // The process id stands in for the time stamp, so the two processes write rows that
            // differ and the count of 2 below shows that both writes reached the same file.
            history.execute(QStringLiteral("INSERT INTO hist_odds VALUES ('r', 1, ?, 0, 2.5)"),
                            {QString::number(::getpid())});
        });
        for (const auto& end : ends)
            EXPECT_EQ(end.status, 0) << "round " << round;

        db::Database history;
        // openHistory would itself upgrade a file left at version 1 and hide the failure.
        history.open(path);
        EXPECT_EQ(test::firstValue(history, QStringLiteral("PRAGMA user_version")).toInt(), 6);
        EXPECT_EQ(test::firstValue(history, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_EQ(test::countRows(history, QStringLiteral("hist_days")), 50000);
        EXPECT_EQ(test::countRows(history, QStringLiteral("hist_odds")), 2);
        history.close();
        QStringList copies = QDir(dir.path()).entryList({QStringLiteral("history.db.*")}, QDir::Files | QDir::Hidden);
        copies.removeAll(QStringLiteral("history.db-wal"));
        copies.removeAll(QStringLiteral("history.db-shm"));
        // Exactly one name may remain: a second copy, or a partial one left under another suffix,
        // would make the list longer.
        EXPECT_EQ(copies, QStringList{QStringLiteral("history.db.v1.bak")}) << "round " << round;
        db::Database backup;
        backup.open(path + QStringLiteral(".v1.bak"));
        EXPECT_EQ(test::firstValue(backup, QStringLiteral("PRAGMA user_version")).toInt(), 1);
        // The backup must hold all 50000 days. A copy taken halfway, or one made after the other
        // process had upgraded the file, would fail here or at the version above.
        EXPECT_EQ(test::countRows(backup, QStringLiteral("hist_days")), 50000);
    }
}

// The two modes keep recent changes in different places. Under WAL, committed rows may still sit
// in the -wal file, so a backup that copied the main file alone could miss them.
INSTANTIATE_TEST_SUITE_P(JournalModes, HistoryOpenedTogether, ::testing::Values("DELETE", "WAL"));

// Two first starts at once: one history file, whole, that both use.
TEST(HistoryStore, TwoCreationsAtOnceLeaveOneWholeFile)
{
    for (int round = 0; round < 4; ++round) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.db"));
        const auto ends = test::runTogether(2, [&] {
            db::Database history;
            history::openHistory(history, path);
            // Each process writes its id as the day. If one had replaced the other's new file with
            // its own, one of the two rows would be gone and the count below would be 1.
            history.execute(QStringLiteral("INSERT INTO hist_days (ymd, written_at) VALUES (?, 'x')"),
                            {QString::number(::getpid())});
        });
        for (const auto& end : ends)
            EXPECT_EQ(end.status, 0) << "round " << round;
        db::Database history;
        history.open(path);
        EXPECT_EQ(test::firstValue(history, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_EQ(test::countRows(history, QStringLiteral("hist_days")), 2);
        history.close();
        // The whole directory is listed, not just names beginning with history.db, so a temporary
        // file under any name is noticed. The -wal and -shm files belong to SQLite and may be
        // present, so they are taken out first.
        QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        files.removeAll(QStringLiteral("history.db-wal"));
        files.removeAll(QStringLiteral("history.db-shm"));
        // No backup is expected either: a file that has just been created has no older state to
        // keep.
        EXPECT_EQ(files, QStringList{QStringLiteral("history.db")}) << "round " << round;
    }
}

} // namespace
