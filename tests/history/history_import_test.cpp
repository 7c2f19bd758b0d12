// The history through the program's own roads: imports of demo days, the
// recompute with the user's points, results registration, import-all and the
// report command.

#include "app/single_instance.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "demo/demo_day.h"
#include "demo/demo_results.h"
#include "history/history_store.h"
#include "history/history_writer.h"
#include "history/import_all.h"
#include "import/day_import.h"
#include "rating/make_ranking.h"
#include "results/results_registration.h"
#include "support/cli_runner.h"
#include "support/demo_days.h"
#include "support/recording_observer.h"
#include "support/temp_install.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tarbek;
using import::RecordFormat;

namespace {

// Takes demo days through the calls and commands a user would set off, on a temporary
// installation, and then looks at what the history holds. A test first places archives in the data
// folder, next imports or registers them, and last counts rows over a connection of its own. The
// race database keeps the cards of one day while the history gathers one day after another, and
// many of the checks rest on that difference.
constexpr RecordFormat kFormat = RecordFormat::KD3;

// Tests that tell days apart by their contents pass different seeds; the others are content with
// the default.
demo::DemoDay smallDay(const QDate& date, quint32 seed = 1)
{
    return test::smallDemoDay({date, seed, 3, 10});
}

class HistoryImport : public ::testing::Test {
protected:
    // Only puts the archives in the data folder; nothing is imported yet. Without results the day
    // has race cards alone, which import-all must also cope with.
    void placeDay(const demo::DemoDay& day, bool withResults = true)
    {
        QList<demo::DemoArchive> archives = demo::demoArchives(day, kFormat);
        if (withResults)
            archives.append(demo::resultsArchive(day, kFormat));
        demo::writeDemoArchives(archives, m_install.folders().dataFolder(), day.madeAt);
    }

    // The outcome alone is not enough: an import whose history write failed still returns Imported
    // and tells of it in a message, so the message list must be empty as well. A failed ASSERT
    // leaves this helper but not the calling test, which goes on to its own checks.
    void importDay(const demo::DemoDay& day)
    {
        test::RecordingObserver observer;
        ASSERT_EQ(
            import::importRaceDay(m_install.state(), demo::raceCardArchiveName(day.date, kFormat), kFormat, observer),
            import::ImportOutcome::Imported);
        ASSERT_TRUE(observer.messages.isEmpty()) << observer.messages.first().text.toStdString();
    }

    // Opens the history afresh for each question and closes it on return. It therefore sees what
    // was committed to the file and leaves no connection open while the next import writes.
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
    // Different seeds, so the two days need not have the same number of races or runners, and a
    // mix-up would show in the counts.
    const demo::DemoDay saturday = smallDay(QDate(2024, 6, 1), 11);
    const demo::DemoDay sunday = smallDay(QDate(2024, 6, 2), 12);
    placeDay(saturday);
    placeDay(sunday);

    importDay(saturday);
    EXPECT_TRUE(QFile::exists(m_install.folders().historyPath()));
    EXPECT_EQ(historyCount(QStringLiteral("SELECT count(*) FROM hist_races WHERE ymd = '20240601'")),
              saturday.raceCount());

    // Sunday takes Saturday's place in the race database. That Saturday's count is unchanged shows
    // that the history does not follow it.
    importDay(sunday);
    EXPECT_EQ(historyCount(QStringLiteral("SELECT count(*) FROM hist_races WHERE ymd = '20240601'")),
              saturday.raceCount());
    EXPECT_EQ(historyCount(QStringLiteral("SELECT count(*) FROM hist_races WHERE ymd = '20240602'")),
              sunday.raceCount());
    EXPECT_EQ(historyCount(QStringLiteral("SELECT count(*) FROM hist_runners")),
              saturday.runnerCount() + sunday.runnerCount());

    // An older day after a newer one. Equal totals mean that its rows were replaced: adding would
    // raise them, and clearing the history first would lose Sunday.
    importDay(saturday);
    EXPECT_EQ(historyCount(QStringLiteral("SELECT count(*) FROM hist_days")), 2);
    EXPECT_EQ(historyCount(QStringLiteral("SELECT count(*) FROM hist_races")),
              saturday.raceCount() + sunday.raceCount());
    EXPECT_EQ(historyCount(QStringLiteral("SELECT count(*) FROM hist_runners")),
              saturday.runnerCount() + sunday.runnerCount());
    // The race database holds the one day; the compaction never touched the history.
    EXPECT_FALSE(QFile::exists(m_install.folders().tempDbPath()));
}

TEST_F(HistoryImport, ResultsRegistrationWritesTheResults)
{
    const demo::DemoDay day = smallDay(QDate(2024, 6, 2));
    placeDay(day);
    importDay(day);
    // The results archive already lies in the data folder, yet importing the card does not
    // register it. This zero also makes sure that the rows counted below come from the
    // registration.
    EXPECT_EQ(historyCount(QStringLiteral("SELECT count(*) FROM hist_results")), 0);

    test::RecordingObserver observer;
    ASSERT_EQ(
        results::registerResults(m_install.state(), demo::resultsArchiveName(day.date, kFormat), kFormat, observer),
        results::RegistrationOutcome::Registered);
    // Registration reports success in a message too, so one message is expected here where a plain
    // import has none.
    ASSERT_EQ(observer.messages.size(), 1) << observer.messages.last().text.toStdString();
    // Every race the results file paid.
    const int paid =
        test::firstValue(m_install.database(),
                         QStringLiteral("SELECT count(*) FROM K_seiseki WHERE CAST(tanhaito1 AS INTEGER) > 0"))
            .toInt();
    // Without this, a results file that paid nothing would let the two comparisons below pass as 0
    // = 0.
    EXPECT_GT(paid, 0);
    EXPECT_EQ(historyCount(QStringLiteral("SELECT count(*) FROM hist_results")), paid);
    // Counts races, not payout rows, so a race with several payouts of the same bet still counts
    // once.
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
    // Points are keyed by the horse's code, while the history is asked by race and horse number,
    // hence the two values read above. The 500 must turn up again as points1.
    raceDb.execute(QStringLiteral("INSERT INTO MY_data VALUES (1, ?, 'x', 1, 500)"), {horse});
    common::SilentProgressObserver silent;
    // The recompute changes the race database alone. The history learns of it through recordDay,
    // so the two calls must come in this order. recordDay returns the text of a failure, and an
    // empty one means that the day was written.
    ASSERT_TRUE(rating::MakeRanking(raceDb, rating::RankingMode::Recompute, true, silent));
    ASSERT_TRUE(history::recordDay(m_install.folders(), raceDb).isEmpty());

    db::Database history;
    history::openHistory(history, m_install.folders().historyPath());
    const db::Snapshot runner =
        history.query(QStringLiteral("SELECT ru.card_rank, ru.points1 FROM hist_runners AS ru JOIN hist_races AS ra"
                                     " ON ra.race_id = ru.race_id WHERE ra.racecd = ? AND ru.umaban = ?"),
                      {day.venues[0].races[0].raceCode, number});
    ASSERT_EQ(runner.rowCount(), 1);
    EXPECT_EQ(runner.value(QStringLiteral("card_rank")).toInt(), 1);
    EXPECT_EQ(runner.value(QStringLiteral("points1")).toInt(), 500);

    // Every stored card rank is the runner's place in the card's order.
    const db::Snapshot card = raceDb.query(
        QStringLiteral("SELECT RACECD, umaban FROM \"Q_出馬表\" ORDER BY RACECD, \"総合率\" DESC, umaban"));
    QString race;
    int place = 0;
    // Counts places while walking the sorted card: the same race code adds one, a new code starts
    // again at 1. This relies on the query sorting by race first; equal rates go by the lower
    // horse number.
    for (qsizetype i = 0; i < card.rowCount(); ++i) {
        const QString code = card.row(i).at(0).toString();
        place = code == race ? place + 1 : 1;
        race = code;
        const QVariant stored =
            test::firstValue(history,
                             QStringLiteral("SELECT ru.card_rank FROM hist_runners AS ru JOIN hist_races AS ra"
                                            " ON ra.race_id = ru.race_id WHERE ra.racecd = ? AND ru.umaban = ?"),
                             {code, card.row(i).at(1)});
        EXPECT_EQ(stored.toInt(), place) << code.toStdString();
    }
}

TEST_F(HistoryImport, AFailedHistoryWriteIsReportedAndTheImportStands)
{
    // The history is a by-product of the import, so a failure there must not cost the user the
    // imported day.
    const demo::DemoDay day = smallDay(QDate(2024, 6, 2));
    placeDay(day);
    // A folder where the history file should be: it cannot be opened.
    ASSERT_TRUE(QDir().mkpath(m_install.folders().historyPath()));
    test::RecordingObserver observer;
    // Calls the import directly, because importDay insists on there being no messages and this
    // test expects one.
    ASSERT_EQ(import::importRaceDay(m_install.state(), demo::raceCardArchiveName(day.date, kFormat), kFormat, observer),
              import::ImportOutcome::Imported);
    ASSERT_EQ(observer.messages.size(), 1);
    EXPECT_EQ(observer.messages[0].icon, common::MessageIcon::Warning);
    EXPECT_EQ(observer.messages[0].title, history::historyFailureTitle());
    // The card tables are complete, so the failed history write did not undo the import.
    EXPECT_EQ(test::countRows(m_install.database(), QStringLiteral("W_DEN1")), day.raceCount());
}

// Three days with three different lots: complete, damaged and without results, and complete again
// after the damaged one, which shows that the run carries on.
TEST_F(HistoryImport, ImportAllTakesEveryDayOldestFirstAndSkipsADamagedOne)
{
    const demo::DemoDay first = smallDay(QDate(2024, 6, 1), 21);
    const demo::DemoDay second = smallDay(QDate(2024, 6, 2), 22);
    const demo::DemoDay third = smallDay(QDate(2024, 6, 8), 23);
    placeDay(first);
    placeDay(second, false);
    placeDay(third);
    // The second day's race-card archive is cut short.
    const QString damaged = m_install.folders().dataFolder() + demo::raceCardArchiveName(second.date, kFormat);
    // Cut to a third of its size and closed before the run, so that the importer reads the short
    // file from disk.
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(file.size() / 3));
    file.close();

    QStringList started;
    QStringList problems;
    // The cancelled hook stays unset here, and the cancel test sets nothing else, so import-all
    // has to accept hooks that are missing.
    history::ImportAllHooks hooks;
    // Progress is also reported with an empty archive name, which is no day being started and is
    // left out of the list.
    hooks.progress = [&](int, int, const QString& archive) {
        if (!archive.isEmpty())
            started.append(archive);
    };
    hooks.problem = [&](const QString& archive, const QString&) { problems.append(archive); };
    const history::ImportAllSummary summary = history::importAllArchives(m_install.state(), hooks);

    // The damaged archive is in the list as well: a day is announced before it is known whether it
    // can be read.
    EXPECT_EQ(started, (QStringList{demo::raceCardArchiveName(first.date, kFormat),
                                    demo::raceCardArchiveName(second.date, kFormat),
                                    demo::raceCardArchiveName(third.date, kFormat)}));
    // The days found are the imported and the skipped together, 2 + 1 = 3. The results are 2
    // because the damaged day was placed without any.
    EXPECT_EQ(summary.days, 3);
    EXPECT_EQ(summary.imported, 2);
    EXPECT_EQ(summary.results, 2);
    EXPECT_EQ(summary.skipped, 1);
    EXPECT_EQ(problems, QStringList{demo::raceCardArchiveName(second.date, kFormat)});
    EXPECT_EQ(historyCount(QStringLiteral("SELECT count(*) FROM hist_days")), 2);
    // Although the race database keeps the cards of one day, its results table still has those of
    // both imported days, so its paid races can be compared with the whole history.
    EXPECT_EQ(historyCount(QStringLiteral("SELECT count(*) FROM hist_results")),
              test::firstValue(m_install.database(),
                               QStringLiteral("SELECT count(*) FROM K_seiseki WHERE CAST(tanhaito1 AS INTEGER) > 0"))
                  .toInt());
    // The newest day stays in the race database.
    EXPECT_EQ(test::firstValue(m_install.database(), QStringLiteral("SELECT kaisaibi FROM T_kaisaibiM")).toString(),
              QStringLiteral("20240608"));
}

TEST_F(HistoryImport, ImportAllStopsWhenCancelled)
{
    placeDay(smallDay(QDate(2024, 6, 1)));
    placeDay(smallDay(QDate(2024, 6, 2)));
    int asked = 0;
    history::ImportAllHooks hooks;
    // Answers no the first time and yes from the second on. One day gets through and the run stops
    // between days, not in the middle of one.
    hooks.cancelled = [&asked] { return ++asked > 1; };
    const history::ImportAllSummary summary = history::importAllArchives(m_install.state(), hooks);
    EXPECT_TRUE(summary.cancelled);
    EXPECT_EQ(summary.imported, 1);
}

// Runs the two commands one after the other on the same folder; the report can find the day only
// in what import-all left on disk.
TEST_F(HistoryImport, CliImportAllThenReport)
{
    const demo::DemoDay day = smallDay(QDate(2024, 6, 2));
    placeDay(day);
    const QString folder = m_install.path();
    const test::CliRun all = test::runCli(folder, {QStringLiteral("import-all")});
    ASSERT_EQ(all.status, 0) << all.err.toStdString();
    EXPECT_TRUE(all.out.contains(QString::fromUtf16(u"成績 1 件を登録しました"))) << all.out.toStdString();

    const QString csv = folder + QStringLiteral("/report.csv");
    // The encoding is named explicitly because the bytes of the file are checked below, where
    // UTF-8 would begin differently.
    const test::CliRun report =
        test::runCli(folder, {QStringLiteral("report"), QStringLiteral("--by"), QStringLiteral("ninki"),
                              QStringLiteral("--csv"), csv, QStringLiteral("--encoding"), QStringLiteral("cp932")});
    ASSERT_EQ(report.status, 0) << report.err.toStdString();
    EXPECT_TRUE(report.out.contains(QString::fromUtf16(u"人気順位"))) << report.out.toStdString();
    EXPECT_TRUE(report.out.contains(QString::fromUtf16(u"開催日数: 1"))) << report.out.toStdString();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // 人 in CP932, with no byte order mark before it.
    EXPECT_TRUE(file.readAll().startsWith("\x90\x6c"));

    // The command does not take this grouping name, and status 2 tells that apart from a report
    // that ran.
    const test::CliRun bad =
        test::runCli(folder, {QStringLiteral("report"), QStringLiteral("--by"), QStringLiteral("odds")});
    EXPECT_EQ(bad.status, 2);
}

TEST_F(HistoryImport, ImportAllRefusesWhileTheDesktopIsOpen)
{
    placeDay(smallDay(QDate(2024, 6, 2)));
    // Stands in for the open desktop by taking its lock on the same folder. The lock object lives
    // to the end of the test, so it is still held while the command runs.
    app::SingleInstanceLock desktop(m_install.path());
    ASSERT_EQ(desktop.tryAcquire(), app::SingleInstanceLock::Outcome::Acquired);
    const test::CliRun run = test::runCli(m_install.path(), {QStringLiteral("import-all")});
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(run.err.contains(QString::fromUtf16(u"起動中"))) << run.err.toStdString();
    // The refusal comes before the history is created, so a run turned away leaves no half-made
    // file behind.
    EXPECT_FALSE(QFile::exists(m_install.folders().historyPath()));
}

} // namespace
