// The history through the workflow of the user's operations: imports of demo
// days, the recompute with the user's points, results registration,
// import-all and the report command; and how the history catches up with a
// race database it missed.

#include "app/single_instance.h"
#include "common/japan_time.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "demo/demo_day.h"
#include "demo/demo_results.h"
#include "history/history_store.h"
#include "history/history_writer.h"
#include "history/odds_snapshots.h"
#include "import/day_import.h"
#include "support/cli_runner.h"
#include "support/demo_days.h"
#include "support/made_up_forecasts.h"
#include "support/manual_clock.h"
#include "support/recording_observer.h"
#include "support/temp_install.h"
#include "workflow/history_sync.h"
#include "workflow/import_all.h"
#include "workflow/import_day.h"
#include "workflow/recompute.h"
#include "workflow/register_results.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace tarbek;
using import::RecordFormat;

namespace {

// Drives whole user operations on temporary installs filled with made-up race days and compares
// the race database with the history file afterwards. Archives are written into the data folder
// first, then an import, a registration, a recompute or a command-line run picks them up by name.
// The race database holds the card of one day at a time, while the history gathers the days. A day
// whose history write fails leaves a row in tarbek_history_pending, and several tests follow that
// row until a later operation clears it. To make such a write fail, a folder is put where the
// history file belongs.
constexpr RecordFormat kFormat = RecordFormat::KD3;

// Fixes everything about a day but its date and seed, so days made for the same test differ only
// in those. Tests that place several days mostly give each its own seed, so that rows of one day
// cannot pass for those of another.
demo::DemoDay smallDay(const QDate& date, quint32 seed = 1)
{
    return test::smallDemoDay({date, seed, 3, 10});
}

// Holds one temporary install per test. The usual order is placeDay, then an import, then
// historyCount; tests that expect messages or warnings call the workflow functions directly,
// because importDay accepts none.
class HistoryImport : public ::testing::Test {
protected:
    // Writes the archives without importing anything. With withResults false the day has a race
    // card but no results archive, which is how the tests get a day that has not been run yet.
    void placeDay(const demo::DemoDay& day, bool withResults = true)
    {
        QList<demo::DemoArchive> archives = demo::demoArchives(day, kFormat);
        if (withResults)
            archives.append(demo::resultsArchive(day, kFormat));
        demo::writeDemoArchives(archives, m_install.folders().dataFolder(), day.madeAt);
    }

    // Imports a day that must go through without a message and without a note; a note would mean
    // that an earlier day had to be written into the history first. A failed ASSERT leaves only
    // this helper, so the calling test still runs on to its own checks.
    void importDay(const demo::DemoDay& day)
    {
        test::RecordingObserver observer;
        workflow::DayRun run{.clock = common::systemClock()};
        const workflow::DayImport imported = workflow::importDay(
            m_install.state(), {.archive = demo::raceCardArchiveName(day.date, kFormat), .format = kFormat}, observer,
            run);
        ASSERT_EQ(imported.imported, import::ImportOutcome::Imported);
        ASSERT_TRUE(observer.messages.isEmpty()) << observer.messages.first().text.toStdString();
        ASSERT_TRUE(imported.outcome.notes.isEmpty()) << imported.outcome.notes.first().toStdString();
    }

    // Opens the history for each call and lets it go again, so no connection of the test is left
    // open while the next operation writes. The query must yield one number in its first column.
    int historyCount(const QString& sql, const QVariantList& values = {})
    {
        db::Database history;
        history::openHistory(history, m_install.folders().historyPath());
        return test::firstValue(history, sql, values).toInt();
    }

    test::TempInstall m_install;
};

TEST_F(HistoryImport, ASecondDayKeepsTheFirstAndADayImportedAgainReplacesIt)
{
    const demo::DemoDay saturday = smallDay(QDate(2024, 6, 1), 11);
    const demo::DemoDay sunday = smallDay(QDate(2024, 6, 2), 12);
    placeDay(saturday);
    placeDay(sunday);

    importDay(saturday);
    // Has to stand before the first historyCount: openHistory creates a missing file, and the
    // check would then prove nothing about the import.
    EXPECT_TRUE(QFile::exists(m_install.folders().historyPath()));
    EXPECT_EQ(historyCount(QStringLiteral("SELECT count(*) FROM hist_races WHERE ymd = '20240601'")),
              saturday.raceCount());

    // The second import replaces the card in the race database; the Saturday count after it shows
    // that the history does not follow suit.
    importDay(sunday);
    EXPECT_EQ(historyCount(QStringLiteral("SELECT count(*) FROM hist_races WHERE ymd = '20240601'")),
              saturday.raceCount());
    EXPECT_EQ(historyCount(QStringLiteral("SELECT count(*) FROM hist_races WHERE ymd = '20240602'")),
              sunday.raceCount());
    EXPECT_EQ(historyCount(QStringLiteral("SELECT count(*) FROM hist_runners")),
              saturday.runnerCount() + sunday.runnerCount());

    // Saturday is imported again after Sunday, so the day to be replaced is not the one written
    // last. Duplicated rows would show in the totals below, which must stay at two days.
    importDay(saturday);
    EXPECT_EQ(historyCount(QStringLiteral("SELECT count(*) FROM hist_days")), 2);
    EXPECT_EQ(historyCount(QStringLiteral("SELECT count(*) FROM hist_races")),
              saturday.raceCount() + sunday.raceCount());
    EXPECT_EQ(historyCount(QStringLiteral("SELECT count(*) FROM hist_runners")),
              saturday.runnerCount() + sunday.runnerCount());
}

TEST_F(HistoryImport, ResultsRegistrationWritesTheResults)
{
    const demo::DemoDay day = smallDay(QDate(2024, 6, 2));
    placeDay(day);
    importDay(day);
    // The results archive already lies in the data folder, yet the import alone leaves
    // hist_results empty; only the registration may fill it.
    EXPECT_EQ(historyCount(QStringLiteral("SELECT count(*) FROM hist_results")), 0);

    test::RecordingObserver observer;
    ASSERT_EQ(workflow::registerResults(m_install.state(), demo::resultsArchiveName(day.date, kFormat), kFormat,
                                        observer, common::systemClock())
                  .registered,
              results::RegistrationOutcome::Registered);
    // The one message allowed is the completion message of the registration. A failed history
    // write would add a second one.
    ASSERT_EQ(observer.messages.size(), 1) << observer.messages.last().text.toStdString();
    // Every race the results file paid.
    const int paid =
        test::firstValue(m_install.database(),
                         QStringLiteral("SELECT count(*) FROM K_seiseki WHERE CAST(tanhaito1 AS INTEGER) > 0"))
            .toInt();
    // Keeps the two comparisons below from passing as 0 = 0 when the results file paid no race at
    // all.
    EXPECT_GT(paid, 0);
    EXPECT_EQ(historyCount(QStringLiteral("SELECT count(*) FROM hist_results")), paid);
    // Counts races and not payout rows, so a race with more than one payout for this bet still
    // counts once.
    EXPECT_EQ(historyCount(QStringLiteral("SELECT count(DISTINCT race_id) FROM hist_payouts WHERE bet = 1")), paid);
}

TEST_F(HistoryImport, RecomputeWithUserPointsWritesTheNewCardOrder)
{
    const demo::DemoDay day = smallDay(QDate(2024, 6, 2));
    placeDay(day);
    importDay(day);
    db::Database& raceDb = m_install.database();

    // A big point for the horse the card shows last in the first race.
    const db::Snapshot last = raceDb.query(
        QStringLiteral(
            "SELECT UMACD, umaban FROM W_DEN2 WHERE RACECD = ? ORDER BY \"総合率\" DESC, umaban DESC LIMIT 1"),
        {day.venues[0].races[0].raceCode});
    ASSERT_FALSE(last.isEmpty());
    const QString horse = last.value(QStringLiteral("UMACD")).toString();
    const int number = last.value(QStringLiteral("umaban")).toInt();
    // The points are attached to the horse's UMACD, not to its number in the race. The 500 has to
    // come back as points1 of the runner in the history.
    raceDb.execute(QStringLiteral("INSERT INTO MY_data VALUES (1, ?, 'x', 1, 500)"), {horse});
    common::SilentProgressObserver silent;
    // The recompute itself writes the day into the history; the test makes no separate call for it
    // and reads the new ranks straight afterwards.
    const std::optional<workflow::Outcome> recomputed =
        workflow::recompute(m_install.state(), true, silent, common::systemClock());
    ASSERT_TRUE(recomputed);
    EXPECT_TRUE(recomputed->warnings.isEmpty());

    db::Database history;
    history::openHistory(history, m_install.folders().historyPath());
    // Runners are stored under race_id, a key of the history itself, so the race code of the card
    // is reached through hist_races.
    const db::Snapshot runner =
        history.query(QStringLiteral("SELECT ru.card_rank, ru.points1 FROM hist_runners AS ru JOIN hist_races AS ra"
                                     " ON ra.race_id = ru.race_id WHERE ra.racecd = ? AND ru.umaban = ?"),
                      {day.venues[0].races[0].raceCode, number});
    // The two checks below read the first row, so exactly one runner must have matched.
    ASSERT_EQ(runner.rowCount(), 1);
    EXPECT_EQ(runner.value(QStringLiteral("card_rank")).toInt(), 1);
    EXPECT_EQ(runner.value(QStringLiteral("points1")).toInt(), 500);

    // Every stored card rank is the runner's place in the card's order.
    const db::Snapshot card = raceDb.query(
        QStringLiteral("SELECT RACECD, umaban FROM \"Q_出馬表\" ORDER BY RACECD, \"総合率\" DESC, umaban"));
    // Rebuilds the ranks from the card's own order: highest 総合率 first and, between equal rates,
    // the lower number first.
    QString race;
    int place = 0;
    for (qsizetype i = 0; i < card.rowCount(); ++i) {
        const QString code = card.row(i).at(0).toString();
        // Counts on within a race and starts again at 1 when the code changes: codes A, A, B give
        // places 1, 2, 1. The empty start value of race makes the first row begin at 1 too.
        place = code == race ? place + 1 : 1;
        // Must follow the line above, which still needs the code of the previous row.
        race = code;
        const QVariant stored =
            test::firstValue(history,
                             QStringLiteral("SELECT ru.card_rank FROM hist_runners AS ru JOIN hist_races AS ra"
                                            " ON ra.race_id = ru.race_id WHERE ra.racecd = ? AND ru.umaban = ?"),
                             {code, card.row(i).at(1)});
        // Places start at 1, so a rank stored as NULL, which converts to 0, fails here as well.
        EXPECT_EQ(stored.toInt(), place) << code.toStdString();
    }
}

TEST_F(HistoryImport, AFailedHistoryWriteIsReportedAndTheImportStands)
{
    const demo::DemoDay day = smallDay(QDate(2024, 6, 2));
    placeDay(day);
    // A folder where the history file should be: it cannot be opened.
    ASSERT_TRUE(QDir().mkpath(m_install.folders().historyPath()));
    // The import is called directly and not through importDay, since that helper would take the
    // expected warning for an error.
    test::RecordingObserver observer;
    workflow::DayRun run{.clock = common::systemClock()};
    ASSERT_EQ(workflow::importDay(m_install.state(),
                                  {.archive = demo::raceCardArchiveName(day.date, kFormat), .format = kFormat},
                                  observer, run)
                  .imported,
              import::ImportOutcome::Imported);
    // Exactly one message: the import succeeds, and the failed history write is told once, as a
    // warning and not as an error.
    ASSERT_EQ(observer.messages.size(), 1);
    EXPECT_EQ(observer.messages[0].icon, common::MessageIcon::Warning);
    EXPECT_EQ(observer.messages[0].title, history::historyFailureTitle());
    // All races of the day are in the race database, so the failure of the history did not undo
    // the import.
    EXPECT_EQ(test::countRows(m_install.database(), QStringLiteral("W_DEN1")), day.raceCount());
}

// The day whose history write failed is marked in the race database; the
// next operation writes it first and says so, and its own write then follows.
TEST_F(HistoryImport, AHistoryThatMissedADayCatchesUpAtTheNextOperation)
{
    const demo::DemoDay day = smallDay(QDate(2024, 6, 2));
    placeDay(day);
    // Stays in place through the import and the registration, so that both fail to reach the
    // history, and is removed before the recompute.
    ASSERT_TRUE(QDir().mkpath(m_install.folders().historyPath()));
    test::RecordingObserver observer;
    workflow::DayRun run{.clock = common::systemClock()};
    ASSERT_EQ(workflow::importDay(m_install.state(),
                                  {.archive = demo::raceCardArchiveName(day.date, kFormat), .format = kFormat},
                                  observer, run)
                  .imported,
              import::ImportOutcome::Imported);
    // The mark lives in the race database, because the history is the very file that cannot be
    // written.
    EXPECT_EQ(test::countRows(m_install.database(), QStringLiteral("tarbek_history_pending")), 1);

    // The results cannot be written either: they are marked too.
    const QString results = demo::resultsArchiveName(day.date, kFormat);
    EXPECT_EQ(workflow::registerResults(m_install.state(), results, kFormat, observer, common::systemClock())
                  .outcome.warnings.size(),
              2)
        << "the catch-up and the registration's own write both failed";
    // The day's mark from the import is still there, and the registration has added its own beside
    // it.
    EXPECT_EQ(test::countRows(m_install.database(), QStringLiteral("tarbek_history_pending")), 2);

    // From here on the history can be opened again. Nothing is imported anew: what the recompute
    // catches up has to come from the race database.
    ASSERT_TRUE(QDir(m_install.folders().historyPath()).removeRecursively());
    common::SilentProgressObserver silent;
    const std::optional<workflow::Outcome> recomputed =
        workflow::recompute(m_install.state(), false, silent, common::systemClock());
    ASSERT_TRUE(recomputed);
    EXPECT_TRUE(recomputed->warnings.isEmpty()) << recomputed->warnings.join(u'\n').toStdString();
    // One note, although two marks were pending: the catch-up is told per day, and both marks
    // belong to the same day.
    ASSERT_EQ(recomputed->notes.size(), 1) << recomputed->notes.join(u'\n').toStdString();
    EXPECT_TRUE(recomputed->notes[0].contains(QStringLiteral("2024/06/02"))) << recomputed->notes[0].toStdString();
    EXPECT_EQ(historyCount(QStringLiteral("SELECT count(*) FROM hist_races WHERE ymd = '20240602'")), day.raceCount());
    EXPECT_GT(historyCount(QStringLiteral("SELECT count(*) FROM hist_results")), 0)
        << "the day's write took the registered results with it";
    // The day's write carried the results as well, so both marks go, not only the one of the
    // import.
    EXPECT_EQ(test::countRows(m_install.database(), QStringLiteral("tarbek_history_pending")), 0);
}

// Importing a day again (一括読込 on Monday) keeps the morning's forecast as
// the first point of every series, before the day's live downloads, and the
// runners' last live odds.
TEST_F(HistoryImport, ADayImportedAgainKeepsItsForecastPointAndLastLiveOdds)
{
    const demo::DemoDay day = smallDay(QDate(2024, 6, 1));
    // No results archive is placed, since only the odds matter here.
    placeDay(day, false);
    const QString archive = demo::raceCardArchiveName(day.date, kFormat);
    test::RecordingObserver observer;
    // This moment is expected again as that of the forecast point, after the import on Monday has
    // run with a later clock.
    const QDateTime morning = common::japanTime(QDate(2024, 6, 1), QTime(8, 0));
    test::ManualClock morningClock(morning);
    workflow::DayRun inTheMorning{.clock = morningClock};
    ASSERT_EQ(workflow::importDay(m_install.state(), {.archive = archive, .format = kFormat}, observer, inTheMorning)
                  .imported,
              import::ImportOutcome::Imported);

    // A live download at ten: the first race's odds, kept as a snapshot.
    db::Database& raceDb = m_install.database();
    const QString raceCode = day.venues[0].races[0].raceCode;
    const QDateTime ten(QDate(2024, 6, 1), QTime(10, 0));
    // Stands in for a download: each runner of the first race gets the same odds of 7.5, a value
    // that can be recognised and counted in the history later.
    raceDb.execute(QStringLiteral("INSERT INTO K_odds (RACECD, ymd, basyo, rno, umaban, kaisu, odds)"
                                  " SELECT RACECD, ?, ?, 1, umaban, 1, 7.5 FROM W_DEN2 WHERE RACECD = ?"),
                   {QStringLiteral("20240601"), day.venues[0].name, raceCode});
    {
        db::Database history;
        history::openHistory(history, m_install.folders().historyPath());
        // Copies the odds just inserted into the history as one snapshot at ten o'clock. The block
        // then closes this connection before the day is written through another one.
        history::appendOddsSnapshot(history, raceDb, raceCode, ten);
    }
    // Carries the live odds from the race database into hist_runners. The snapshot above stores
    // only points of the series, so without this write there would be no last live odds for the
    // second import to keep.
    ASSERT_TRUE(workflow::writeDayToHistory(m_install.state(), common::systemClock()).written());
    // Makes sure of the starting point: as many runners hold 7.5 as the first race has, so the
    // check at the end cannot pass by chance.
    ASSERT_EQ(historyCount(QStringLiteral("SELECT count(*) FROM hist_runners WHERE live_odds = 7.5")),
              historyCount(QStringLiteral("SELECT count(*) FROM hist_runners AS r JOIN hist_races AS h"
                                          " ON h.race_id = r.race_id WHERE h.racecd = ?"),
                           {raceCode}));

    // Two days later than the first import. If the second import stamped the forecast anew, its
    // point would move from 8:00 on Saturday to this moment and fall behind the live one.
    const QDateTime monday(QDate(2024, 6, 3), QTime(9, 0));
    test::ManualClock mondayClock(monday);
    workflow::DayRun onMonday{.clock = mondayClock};
    ASSERT_EQ(
        workflow::importDay(m_install.state(), {.archive = archive, .format = kFormat}, observer, onMonday).imported,
        import::ImportOutcome::Imported);

    db::Database history;
    history::openHistory(history, m_install.folders().historyPath());
    const QMap<int, QList<history::OddsPoint>> series = history::oddsSeries(history, raceCode);
    // An empty map would let the loop below pass without checking a runner.
    ASSERT_FALSE(series.isEmpty());
    for (const QList<history::OddsPoint>& points : series) {
        // Two points and not three: the second import neither adds another forecast point nor
        // drops the live one.
        ASSERT_EQ(points.size(), 2);
        EXPECT_TRUE(points[0].forecast);
        EXPECT_EQ(points[0].at, morning);
        EXPECT_EQ(points[1].at, ten);
    }
    EXPECT_EQ(historyCount(QStringLiteral("SELECT count(*) FROM hist_runners AS r JOIN hist_races AS h"
                                          " ON h.race_id = r.race_id WHERE h.racecd = ? AND r.live_odds = 7.5"),
                           {raceCode}),
              series.size())
        << "the re-import kept the last live odds";
}

// The damaged day lies between two good ones, so the test shows both that the days before it stand
// and that the run goes on to those after it.
TEST_F(HistoryImport, ImportAllTakesEveryDayOldestFirstAndSkipsADamagedOne)
{
    const demo::DemoDay first = smallDay(QDate(2024, 6, 1), 21);
    const demo::DemoDay second = smallDay(QDate(2024, 6, 2), 22);
    const demo::DemoDay third = smallDay(QDate(2024, 6, 8), 23);
    placeDay(first);
    // The second day has no results archive, which is why two registrations are expected below and
    // not three.
    placeDay(second, false);
    placeDay(third);
    // The second day's race-card archive is cut short.
    const QString damaged = m_install.folders().dataFolder() + demo::raceCardArchiveName(second.date, kFormat);
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Cutting the file to a third of its length leaves an archive that is there, and is counted as
    // a day, but cannot be unpacked.
    ASSERT_TRUE(file.resize(file.size() / 3));
    // Closed before the import opens the same file.
    file.close();

    QStringList started;
    QStringList problems;
    workflow::ImportAllHooks hooks;
    // The hook is also called without an archive name; only calls with a name mark the start of a
    // day.
    hooks.progress = [&](int, int, const QString& archive) {
        if (!archive.isEmpty())
            started.append(archive);
    };
    hooks.problem = [&](const QString& archive, const QString&) { problems.append(archive); };
    const workflow::ImportAllSummary summary =
        workflow::importAllArchives(m_install.state(), hooks, common::systemClock());

    EXPECT_EQ(started, (QStringList{demo::raceCardArchiveName(first.date, kFormat),
                                    demo::raceCardArchiveName(second.date, kFormat),
                                    demo::raceCardArchiveName(third.date, kFormat)}));
    // Three race cards are found: two are imported and the damaged one is skipped, so imported and
    // skipped add up to days.
    EXPECT_EQ(summary.days, 3);
    EXPECT_EQ(summary.imported, 2);
    EXPECT_EQ(summary.results, 2);
    EXPECT_EQ(summary.skipped, 1);
    EXPECT_EQ(problems, QStringList{demo::raceCardArchiveName(second.date, kFormat)});
    EXPECT_EQ(historyCount(QStringLiteral("SELECT count(*) FROM hist_days")), 2);
    // K_seiseki keeps the results of all registered days, unlike the card tables, so its paid
    // races can be compared with the whole history.
    EXPECT_EQ(historyCount(QStringLiteral("SELECT count(*) FROM hist_results")),
              test::firstValue(m_install.database(),
                               QStringLiteral("SELECT count(*) FROM K_seiseki WHERE CAST(tanhaito1 AS INTEGER) > 0"))
                  .toInt());
    // The newest day stays in the race database.
    EXPECT_EQ(test::firstValue(m_install.database(), QStringLiteral("SELECT kaisaibi FROM T_kaisaibiM")).toString(),
              QStringLiteral("20240608"));
    // Every day written into the history has lost its marks, the last one too.
    EXPECT_EQ(test::countRows(m_install.database(), QStringLiteral("tarbek_history_pending")), 0);
}

// Import-all writes its days through another road than the import of one day
// (no compaction before each, the archives unpacked ahead on a second
// thread): the day it leaves must be stored exactly as the day imported on
// its own, in the race database and in the history.
TEST_F(HistoryImport, ADayWithinImportAllIsStoredAsTheSameDayImportedAlone)
{
    // Three days with seeds of their own: a row left over from an earlier day would differ from
    // the newest day's rows and show in the comparison.
    const QList<demo::DemoDay> days{smallDay(QDate(2024, 6, 1), 3), smallDay(QDate(2024, 6, 2), 4),
                                    smallDay(QDate(2024, 6, 8), 5)};
    for (const demo::DemoDay& day : days)
        placeDay(day);
    ASSERT_EQ(workflow::importAllArchives(m_install.state(), {}, common::systemClock()).imported, 3);

    // A second install that sees only the newest day, as the measure for what import-all leaves in
    // the first.
    test::TempInstall alone;
    const demo::DemoDay& newest = days.last();
    demo::writeDemoArchives(demo::demoArchives(newest, kFormat) + QList{demo::resultsArchive(newest, kFormat)},
                            alone.folders().dataFolder(), newest.madeAt);
    test::RecordingObserver observer;
    // The results are registered before the card is imported, the order in which import-all takes
    // a day. The day's history write then finds them and stores the payouts compared further down.
    ASSERT_EQ(workflow::registerResults(alone.state(), demo::resultsArchiveName(newest.date, kFormat), kFormat,
                                        observer, common::systemClock())
                  .registered,
              results::RegistrationOutcome::Registered);
    workflow::DayRun run{.clock = common::systemClock()};
    ASSERT_EQ(workflow::importDay(alone.state(),
                                  {.archive = demo::raceCardArchiveName(newest.date, kFormat), .format = kFormat},
                                  observer, run)
                  .imported,
              import::ImportOutcome::Imported);

    for (const char* table : {"T_kaisaiti", "T_kaisaibiM", "W_DEN1", "W_DEN2", "W_SEI2調教", "W_UMA", "W_SEI2",
                              "K_odds", "K_oddsUma", "K_oddsUmaYoso", "K_oddsUmaTan", "K_odds3Uma"}) {
        // The names are quoted because one of them contains Japanese characters. Rows are compared
        // sorted, so the order in which they were inserted does not count.
        const QString sql = QStringLiteral("SELECT * FROM \"%1\"").arg(QString::fromUtf8(table));
        const QStringList withinImportAll = test::sortedRows(m_install.database(), sql);
        // Two empty tables would match without proving anything, so the tables of the card, W_,
        // must hold rows. The others may be empty, as no odds were downloaded here.
        EXPECT_FALSE(withinImportAll.isEmpty() && QByteArray(table).startsWith("W_")) << table;
        EXPECT_EQ(withinImportAll, test::sortedRows(alone.database(), sql)) << table;
    }
    const QString newestDate = newest.date.toString(QStringLiteral("yyyyMMdd"));
    // The first install holds results of three days and the second of one, so only the newest day
    // is picked from the first.
    EXPECT_EQ(test::sortedRows(m_install.database(),
                               QStringLiteral("SELECT * FROM K_seiseki WHERE ymd = '%1'").arg(newestDate)),
              test::sortedRows(alone.database(), QStringLiteral("SELECT * FROM K_seiseki")));

    db::Database historyAll;
    history::openHistory(historyAll, m_install.folders().historyPath());
    db::Database historyAlone;
    history::openHistory(historyAlone, alone.folders().historyPath());
    // Names each runner by race code and number and leaves out race_id, a key that belongs to each
    // history file and need not agree between the two.
    const QString runners =
        QStringLiteral("SELECT ra.racecd, ru.umaban, ru.total_rate, ru.card_rank, ru.ninki_rank, ru.rt_rank,"
                       " ru.wp_rank, ru.forecast_odds FROM hist_runners AS ru JOIN hist_races AS ra"
                       " ON ra.race_id = ru.race_id WHERE ra.ymd = '%1'")
            .arg(newestDate);
    // Fixes the number of rows first, so that the comparison after it cannot succeed on two empty
    // lists.
    EXPECT_EQ(test::sortedRows(historyAll, runners).size(), newest.runnerCount());
    EXPECT_EQ(test::sortedRows(historyAll, runners), test::sortedRows(historyAlone, runners));
    const QString payouts = QStringLiteral("SELECT ra.racecd, p.bet, p.combination, p.payout FROM hist_payouts AS p"
                                           " JOIN hist_races AS ra ON ra.race_id = p.race_id WHERE ra.ymd = '%1'")
                                .arg(newestDate);
    EXPECT_EQ(test::sortedRows(historyAll, payouts), test::sortedRows(historyAlone, payouts));
    // Nothing of the unpacking ahead is left in the work folder.
    EXPECT_EQ(QDir(m_install.folders().workFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
}

// What did not stop a day (a record file or a results file missing) is a
// warning of the run, reported as its message said it; the registration's
// completion message is not among them.
TEST_F(HistoryImport, ImportAllCountsTheProblemsOfADayAsWarnings)
{
    // The first day is built by hand below so that its archives can be altered; the second stays
    // whole and must add no warning.
    const demo::DemoDay first = smallDay(QDate(2024, 6, 1), 31);
    const demo::DemoDay second = smallDay(QDate(2024, 6, 2), 32);
    placeDay(second);
    QList<demo::DemoArchive> archives = demo::demoArchives(first, kFormat);
    archives.append(demo::resultsArchive(first, kFormat));
    for (demo::DemoArchive& archive : archives) {
        // The horse file left out, the results file under another name.
        archive.members.removeIf([](const demo::DemoFile& member) { return member.name == u"kol_uma.kd3"; });
        // The archive itself is sound and found under its name; only the file inside it cannot be
        // found. This is a different case from the damaged archive, which costs the whole day.
        if (archive.name == demo::resultsArchiveName(first.date, kFormat))
            archive.members.first().name = QStringLiteral("readme.txt");
    }
    demo::writeDemoArchives(archives, m_install.folders().dataFolder(), first.madeAt);

    QStringList problems;
    workflow::ImportAllHooks hooks;
    // Joins archive and text into one line, so the comparison below checks which archive each
    // problem is charged to.
    hooks.problem = [&](const QString& archive, const QString& problem) {
        problems.append(archive + QStringLiteral(" | ") + problem);
    };
    const workflow::ImportAllSummary summary =
        workflow::importAllArchives(m_install.state(), hooks, common::systemClock());

    // Both days count as imported and none as skipped, although each archive of the first day
    // lacks a file: a missing file costs a warning, not the day.
    EXPECT_EQ(summary.imported, 2);
    EXPECT_EQ(summary.results, 2);
    EXPECT_EQ(summary.skipped, 0);
    EXPECT_EQ(summary.warnings, 2);
    // The order is part of the expectation: the results archive of a day is handled before its
    // race card.
    EXPECT_EQ(problems,
              (QStringList{demo::resultsArchiveName(first.date, kFormat) +
                               QString::fromUtf16(u" | 確認メッセージ: 成績（kol_sei1.kd3）が見つかりません。"),
                           demo::raceCardArchiveName(first.date, kFormat) +
                               QString::fromUtf16(u" | 確認メッセージ: 出馬表（kol_uma.kd3）が見つかりません。")}));
}

// Every end of a run is told: all days done; stopped by 中止 after the day in
// hand; ended by an error that escaped a day (here from the screen's progress
// hook) with the day and the reason, the days before it standing.
TEST_F(HistoryImport, EveryEndOfImportAllIsToldWithItsDay)
{
    // Three days, so that a run can end in the middle with a day before and a day after the one
    // where it stops.
    const QList<demo::DemoDay> days{smallDay(QDate(2024, 6, 1), 51), smallDay(QDate(2024, 6, 2), 52),
                                    smallDay(QDate(2024, 6, 8), 53)};
    const QString first = demo::raceCardArchiveName(days.at(0).date, kFormat);
    const QString second = demo::raceCardArchiveName(days.at(1).date, kFormat);
    const QString third = demo::raceCardArchiveName(days.at(2).date, kFormat);
    enum class End { Done, Cancelled, Failed };
    // One way for the run to end and what the summary must then say. An empty failedArchive means
    // that no error ended the run; told is the complete end text.
    struct Case {
        End end;
        int imported;
        QString lastArchive;
        QString failedArchive;
        QString told;
    };
    // The results count is 0 in every text because only race-card archives are written for these
    // days.
    const QString line2 = QString::fromUtf16(u"出馬表 3 日中 2 日を読込み、成績 0 件を登録しました。");
    const QString line1 = QString::fromUtf16(u"出馬表 3 日中 1 日を読込み、成績 0 件を登録しました。");
    const Case cases[] = {
        {End::Done, 3, third, {}, QString::fromUtf16(u"出馬表 3 日中 3 日を読込み、成績 0 件を登録しました。")},
        {End::Cancelled,
         2,
         second,
         {},
         line2 +
             QString::fromUtf16(u"\n中止したため、残りの日は読み込んでいません。（%1 の後で止めました）").arg(second)},
        {End::Failed, 1, first, second,
         line1 + QString::fromUtf16(
                     u"\n%1 の読込中にエラーが発生したため、読込を止めました。\n理由：ディスクがいっぱいです")
                     .arg(second)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.end));
        // Each case gets an install of its own, since the history of the case before would spoil
        // the count of days.
        test::TempInstall install;
        for (const demo::DemoDay& day : days)
            demo::writeDemoArchives(demo::demoArchives(day, kFormat), install.folders().dataFolder(), day.madeAt);
        // Counts the days begun; the cancelled hook below decides by it.
        int started = 0;
        workflow::ImportAllHooks hooks;
        // Throws as the second day is announced, outside the import of that day's data. The first
        // day is then the last one imported, and the second is the one named as failed.
        hooks.progress = [&](int, int, const QString& archive) {
            if (archive.isEmpty())
                return;
            ++started;
            if (c.end == End::Failed && archive == second)
                throw std::runtime_error("ディスクがいっぱいです");
        };
        // Turns true once the second day has begun. That day is still finished, so two days are
        // imported and the third is not started.
        hooks.cancelled = [&] { return c.end == End::Cancelled && started == 2; };
        const workflow::ImportAllSummary summary =
            workflow::importAllArchives(install.state(), hooks, common::systemClock());
        EXPECT_EQ(summary.imported, c.imported);
        EXPECT_EQ(summary.lastArchive, c.lastArchive);
        EXPECT_EQ(summary.failedArchive, c.failedArchive);
        EXPECT_EQ(summary.cancelled, c.end == End::Cancelled);
        EXPECT_EQ(summary.failed(), c.end == End::Failed);
        // Compared as standard strings so that a mismatch prints readable text.
        EXPECT_EQ(workflow::importAllEndText(summary).toStdString(), c.told.toStdString());
        // The days before the end stand, in the history too.
        db::Database history;
        history::openHistory(history, install.folders().historyPath());
        EXPECT_EQ(test::firstValue(history, QStringLiteral("SELECT count(*) FROM hist_days")).toInt(), c.imported);
        // The exception must not leave a transaction open in the race database, or the next
        // operation would start inside it.
        EXPECT_FALSE(install.database().inTransaction());
    }
}

// Every moment an import stores comes from the clock it was given: the
// forecast odds' first point and the day's write into the history, for a day
// imported on its own and within import-all.
TEST(ImportClock, AnImportStampsWhatItStoresWithItsClock)
{
    const demo::DemoDay day = smallDay(QDate(2024, 6, 1), 41);
    // Years away from both the demo day and the present, so a moment taken from the system clock
    // or from the day's own date cannot match by accident.
    const QDateTime fixed = common::japanTime(QDate(2030, 1, 2), QTime(3, 4, 5));
    test::ManualClock clock(fixed);
    // Pairs each way of importing with a name for the failure trace. Both reduce their result to a
    // bool, so the same checks can follow either of them.
    const struct {
        const char* road;
        std::function<bool(app::AppState&)> import;
    } roads[] = {
        {"a day on its own",
         [&](app::AppState& installation) {
             test::RecordingObserver observer;
             workflow::DayRun run{.clock = clock};
             return workflow::importDay(installation,
                                        {.archive = demo::raceCardArchiveName(day.date, kFormat), .format = kFormat},
                                        observer, run)
                 .outcome.done();
         }},
        {"import-all",
         [&](app::AppState& installation) {
             return workflow::importAllArchives(installation, {}, clock).imported == 1;
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        // A fresh install for each road: the second would otherwise find the day, with its
        // forecast point, already stored by the first.
        test::TempInstall install;
        demo::writeDemoArchives(demo::demoArchives(day, kFormat), install.folders().dataFolder(), day.madeAt);
        ASSERT_TRUE(road.import(install.state()));
        db::Database history;
        history::openHistory(history, install.folders().historyPath());
        // The stored text carries the offset of Japan, +09:00, so it does not depend on the time
        // zone of the machine.
        EXPECT_EQ(test::firstValue(history, QStringLiteral("SELECT written_at FROM hist_days")).toString(),
                  QStringLiteral("2030-01-02T03:04:05+09:00"));
        const QMap<int, QList<history::OddsPoint>> series =
            history::oddsSeries(history, day.venues[0].races[0].raceCode);
        ASSERT_FALSE(series.isEmpty());
        for (const QList<history::OddsPoint>& points : series) {
            // Only the forecast point exists, because nothing was downloaded between the import
            // and this check.
            ASSERT_EQ(points.size(), 1);
            EXPECT_TRUE(points[0].forecast);
            EXPECT_EQ(points[0].at, fixed);
        }
    }
}

TEST_F(HistoryImport, ImportAllStopsWhenCancelled)
{
    placeDay(smallDay(QDate(2024, 6, 1)));
    placeDay(smallDay(QDate(2024, 6, 2)));
    int asked = 0;
    workflow::ImportAllHooks hooks;
    // Answers no to the first question and yes to the second: asked becomes 1, and 1 > 1 is false;
    // then 2, and 2 > 1 is true. With one question before each day, the first day is imported and
    // the second is not begun.
    hooks.cancelled = [&asked] { return ++asked > 1; };
    const workflow::ImportAllSummary summary =
        workflow::importAllArchives(m_install.state(), hooks, common::systemClock());
    EXPECT_TRUE(summary.cancelled);
    EXPECT_EQ(summary.imported, 1);
    EXPECT_EQ(historyCount(QStringLiteral("SELECT count(*) FROM hist_days")), 1);
    EXPECT_EQ(test::countRows(m_install.database(), QStringLiteral("tarbek_history_pending")), 0)
        << "the marks of the day written before the stop";
}

// Goes through the command line from start to end: import-all fills the history that the report
// then reads, so the order of the two runs matters.
TEST_F(HistoryImport, CliImportAllThenReport)
{
    const demo::DemoDay day = smallDay(QDate(2024, 6, 2));
    placeDay(day);
    const QString folder = m_install.path();
    const test::CliRun all = test::runCli(folder, {QStringLiteral("import-all")});
    ASSERT_EQ(all.status, 0) << all.err.toStdString();
    EXPECT_TRUE(all.out.contains(QString::fromUtf16(u"成績 1 件を登録しました"))) << all.out.toStdString();

    // This name is only the pattern: the report writes a file per table and puts the table's name
    // before the extension.
    const QString csv = folder + QStringLiteral("/report.csv");
    const test::CliRun report =
        test::runCli(folder, {QStringLiteral("report"), QStringLiteral("--by"), QStringLiteral("ninki"),
                              QStringLiteral("--csv"), csv, QStringLiteral("--encoding"), QStringLiteral("cp932")});
    ASSERT_EQ(report.status, 0) << report.err.toStdString();
    EXPECT_TRUE(report.out.contains(QString::fromUtf16(u"予想人気"))) << report.out.toStdString();
    EXPECT_TRUE(report.out.contains(QString::fromUtf16(u"開催日数: 1"))) << report.out.toStdString();
    // One file per table, named after the one given: the ranks' first.
    QFile file(folder + QStringLiteral("/report-ranks.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // 予 in CP932, with no byte order mark before it.
    EXPECT_TRUE(file.readAll().startsWith("\x97\x5c"));

    // An unknown grouping must end with status 2, the status expected for a wrong call, and not
    // with an empty report and status 0.
    const test::CliRun bad =
        test::runCli(folder, {QStringLiteral("report"), QStringLiteral("--by"), QStringLiteral("bogus")});
    EXPECT_EQ(bad.status, 2);
}

// The groupings by the stored forecast on the command line: the table's
// caption, its lines and what it left out.
TEST_F(HistoryImport, CliReportByExpectedValueAndWinProbability)
{
    placeDay(smallDay(QDate(2024, 6, 2)));
    const QString folder = m_install.path();
    ASSERT_EQ(test::runCli(folder, {QStringLiteral("import-all")}).status, 0);
    {
        // The block closes the connection before the report opens the same file.
        db::Database history;
        history::openHistory(history, m_install.folders().historyPath());
        // Gives the runners stored forecasts to group by. The texts expected below say that no
        // horse was left out, which holds only if every counted runner has a win probability and
        // odds.
        test::storeMadeUpForecasts(history);
    }
    // For each grouping, the texts its report must contain: the caption and the line of horses
    // left out, and for ev a line of the table too.
    const struct {
        const char* by;
        QStringList expected;
    } cases[] = {
        {"ev",
         {QString::fromUtf16(u"期待値"), QString::fromUtf16(u"～100%  "),
          QString::fromUtf16(u"期待値がなく除外した馬: 勝率なし 0頭  オッズなし 0頭")}},
        {"winprob", {QString::fromUtf16(u"勝率順位"), QString::fromUtf16(u"勝率がなく除外した馬: 0頭")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.by);
        const test::CliRun report =
            test::runCli(folder, {QStringLiteral("report"), QStringLiteral("--by"), QString::fromLatin1(c.by)});
        ASSERT_EQ(report.status, 0) << report.err.toStdString();
        for (const QString& text : c.expected)
            EXPECT_TRUE(report.out.contains(text)) << text.toStdString() << "\n" << report.out.toStdString();
    }
}

TEST_F(HistoryImport, ImportAllRefusesWhileTheDesktopIsOpen)
{
    placeDay(smallDay(QDate(2024, 6, 2)));
    // Takes the same lock on the folder that an open window would hold. It lives to the end of the
    // test, so it covers the whole command-line run.
    app::SingleInstanceLock desktop(m_install.path());
    ASSERT_EQ(desktop.tryAcquire(), app::SingleInstanceLock::Outcome::Acquired);
    const test::CliRun run = test::runCli(m_install.path(), {QStringLiteral("import-all")});
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(run.err.contains(QString::fromUtf16(u"起動中"))) << run.err.toStdString();
    // Asks for the file and does not open the history, because opening would create it. Its
    // absence shows that the run was refused before it wrote anything.
    EXPECT_FALSE(QFile::exists(m_install.folders().historyPath()));
}

// A reader of the history (the report, the watch list) first writes a day
// that an earlier operation could not write, so that it counts the day; while
// the window holds the folder, the window writes it and the reader says so.
TEST_F(HistoryImport, AReaderOfTheHistoryWritesAPendingDayFirstUnlessTheWindowHoldsTheFolder)
{
    const demo::DemoDay day = smallDay(QDate(2024, 6, 2));
    // Without results the day's races can only appear in the report as left out, and that count
    // tells whether the day is in the history.
    placeDay(day, false);
    // The history cannot be written at the import: the day stays marked.
    ASSERT_TRUE(QDir().mkpath(m_install.folders().historyPath()));
    test::RecordingObserver observer;
    workflow::DayRun run{.clock = common::systemClock()};
    ASSERT_EQ(workflow::importDay(m_install.state(),
                                  {.archive = demo::raceCardArchiveName(day.date, kFormat), .format = kFormat},
                                  observer, run)
                  .imported,
              import::ImportOutcome::Imported);
    ASSERT_TRUE(QDir(m_install.folders().historyPath()).removeRecursively());
    // The starting point of both halves: the history can be written again, but the day is still
    // marked.
    ASSERT_EQ(test::countRows(m_install.database(), QStringLiteral("tarbek_history_pending")), 1);

    {
        // Stands for the open window. The lock ends with this block, so the command-line runs
        // after it are free to write the day themselves.
        app::SingleInstanceLock window(m_install.path());
        ASSERT_EQ(window.tryAcquire(), app::SingleInstanceLock::Outcome::Acquired);
        const test::CliRun held = test::runCli(m_install.path(), {QStringLiteral("report")});
        // The report still succeeds while the folder is held; what it could not write is told on
        // the error stream and stays out of the report.
        ASSERT_EQ(held.status, 0) << held.err.toStdString();
        EXPECT_TRUE(held.err.contains(QString::fromUtf16(u"まだ書き込まれていない日があります: 2024/06/02")))
            << held.err.toStdString();
        EXPECT_TRUE(held.err.contains(QString::fromUtf16(u"ウィンドウが書き込みます"))) << held.err.toStdString();
        // The count is 0 and not the day's races: a day that is not in the history is not even
        // counted as lacking results.
        EXPECT_TRUE(held.out.contains(QString::fromUtf16(u"成績なしで除外したレース: 0"))) << held.out.toStdString();
        // The mark has to survive, or the window would never learn that the day is still to be
        // written.
        EXPECT_EQ(test::countRows(m_install.database(), QStringLiteral("tarbek_history_pending")), 1);
    }

    // The order matters: the watch list runs first, writes the day and names it on the error
    // stream. The report then finds the day in the history and counts its races as lacking
    // results.
    for (const QString& command : {QStringLiteral("watch"), QStringLiteral("report")}) {
        SCOPED_TRACE(command.toStdString());
        const test::CliRun read = test::runCli(m_install.path(), {command});
        ASSERT_EQ(read.status, 0) << read.err.toStdString();
        EXPECT_EQ(test::countRows(m_install.database(), QStringLiteral("tarbek_history_pending")), 0);
        // The day has no results yet: its races are counted as such.
        if (command == QLatin1String("report"))
            EXPECT_TRUE(read.out.contains(QString::fromUtf16(u"成績なしで除外したレース: %1").arg(day.raceCount())))
                << read.out.toStdString();
        else
            EXPECT_TRUE(read.err.contains(QStringLiteral("2024/06/02"))) << "the watch list wrote the day";
    }
    // The day is there once: the second reader did not write its races again.
    EXPECT_EQ(historyCount(QStringLiteral("SELECT count(*) FROM hist_races WHERE ymd = '20240602'")), day.raceCount());
}

} // namespace
