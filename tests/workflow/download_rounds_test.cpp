// The downloads as the user's operations: each win-odds round keeps every
// race's odds in the history as a snapshot, opening the history anew each
// round, and keeps a failure to do so in view to the end of the download.

#include "workflow/download_rounds.h"

#include "common/cp932.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "history/history_store.h"
#include "history/odds_snapshots.h"
#include "online/ipat_client.h"
#include "online/odds_page_builder.h"
#include "support/http_test_server.h"
#include "support/manual_clock.h"
#include "support/recording_observer.h"
#include "support/temp_install.h"

#include <QDir>

#include <gtest/gtest.h>

namespace tarbek::workflow {
namespace {

using namespace std::chrono_literals;
using online::DownloadEnd;
using online::testing_pages::oddsPage;

// Runs downloads against a local HTTP server that answers with queued pages, under a clock the
// test moves by hand, and checks the returned round, the texts shown on the way and the rows left
// in the databases. Pages are queued before a round starts, one for each race it is expected to
// request. Install, client and clock live through the whole test, so a second round meets the odds
// and the history the first one left. The history is read back through a connection of its own.
const QString kVenue = QStringLiteral("東京");
const QString kPrefix = QStringLiteral("2026121305");

// Pads the race number to two digits behind the prefix: race 1 becomes 202612130501, race 12
// becomes 202612130512. The code keys the card rows and the history alike, and its last two
// characters fill the RACE column.
QString raceCode(int race)
{
    return kPrefix + QStringLiteral("%1").arg(race, 2, 10, QLatin1Char('0'));
}

// A day of twelve races at one venue, races 3 to 12 already final, so that a
// round fetches races 1 and 2.
class DownloadRoundsTest : public testing::Test {
protected:
    // Seeds the race database by hand in place of an import. TOSU is 6 in each row, matching the
    // six runners on the pages that serveRaces queues.
    DownloadRoundsTest() : m_clock(QDateTime(QDate(2026, 12, 13), QTime(10, 0)))
    {
        // Bounds the wait for an answer, so that a request left unanswered ends after five seconds
        // instead of hanging the test.
        m_client.setTimeout(5s);
        auto& db = m_install.database();
        db.execute(QStringLiteral("INSERT INTO T_kaisaibiM (seq, kaisaibi) VALUES (1, '20261213')"));
        db.execute(QStringLiteral("INSERT INTO T_kaisaiti (kno, kaisaiti, kai, RACECD) VALUES (?, ?, ?, ?)"),
                   {1, kVenue, QStringLiteral("52631"), kPrefix});
        for (int race = 1; race <= 12; ++race) {
            // Besides the race's code and number, only oddstan differs between the rows: NULL for
            // races 1 and 2, 1 from race 3 on.
            db.execute(QStringLiteral("INSERT INTO W_DEN1 (RACECD, basyo, RACE, ne, ga, hi, TOSU, oddstan) "
                                      "VALUES (?, ?, ?, 2026, 12, 13, 6, ?)"),
                       {raceCode(race), kVenue, raceCode(race).right(2), race > 2 ? QVariant(1) : QVariant()});
        }
    }

    // Plays the part of the front end for one round: it records what would be shown and agrees to
    // every question, so no round stops for want of an answer.
    DownloadRound round()
    {
        online::DownloadHooks hooks;
        // The lists belong to the fixture and keep growing from round to round; a test that
        // compares a whole list has to clear it first.
        hooks.setStatus = [this](const QString& text) { m_statuses.append(text); };
        hooks.showMessage = [this](const QString& text, const QString& title, common::MessageIcon) {
            m_messages.append(title + u'|' + text);
        };
        hooks.askContinue = [](const QString&, const QString&) { return true; };
        // The clock goes in by pointer, so advancing m_clock between two rounds changes the moment
        // under which the next snapshot is stored.
        const DownloadSetup setup{m_client, m_server.url(), QStringLiteral("TOKEN"), &m_clock};
        return downloadWinOdds(m_install.state(), setup, hooks);
    }

    // Queues one page for race 1 and one for race 2. A round uses both up, so each further round
    // needs another call.
    void serveRaces(double offset = 0.5)
    {
        m_server.enqueue(common::encodeCp932(oddsPage(6, {}, offset)));
        m_server.enqueue(common::encodeCp932(oddsPage(6, {}, offset)));
    }

    // Returns race odds by runner number, in the order of their moments. Asking for a runner
    // without a series gives an empty list, which is why the tests check sizes before they index.
    QMap<int, QList<history::OddsPoint>> series(int race)
    {
        db::Database history;
        history::openHistory(history, m_install.folders().historyPath());
        return history::oddsSeries(history, raceCode(race));
    }

    test::TempInstall m_install;
    test::HttpTestServer m_server;
    online::IpatClient m_client;
    test::ManualClock m_clock;
    QStringList m_statuses;
    QStringList m_messages;
};

TEST_F(DownloadRoundsTest, EachRoundKeepsEveryRaceFetchedAsASnapshotOfItsMoment)
{
    serveRaces();
    const DownloadRound first = round();
    ASSERT_EQ(first.end, DownloadEnd::Completed);
    EXPECT_EQ(first.date, QStringLiteral("20261213"));
    EXPECT_TRUE(first.snapshotFailures.isEmpty());
    EXPECT_TRUE(first.outcome.redrawRace);
    // The 600 seconds take the clock from 10:00 to 10:10, the time expected of the second point.
    m_clock.advance(600);
    serveRaces(0.2);
    ASSERT_EQ(round().end, DownloadEnd::Completed);

    // Runner 3 is served its number plus the offset: 3 + 0.5 = 3.5 in the first round and 3 + 0.2
    // = 3.2 in the second.
    const QList<history::OddsPoint> third = series(2).value(3);
    ASSERT_EQ(third.size(), 2);
    EXPECT_EQ(third[0].at.time(), QTime(10, 0));
    EXPECT_DOUBLE_EQ(third[0].odds, 3.5);
    EXPECT_EQ(third[1].at.time(), QTime(10, 10));
    EXPECT_DOUBLE_EQ(third[1].odds, 3.2);
    EXPECT_EQ(series(1).value(2).first().odds, 0) << "the scratched runner's 0 is kept";
}

// A snapshot that fails is its race's alone (all its runners or none), the
// odds stay stored, and the failure stays on the status line however many
// "Ｒ完了" follow it.
TEST_F(DownloadRoundsTest, ASnapshotFailureKeepsTheOddsAndStaysInView)
{
    {
        db::Database history;
        history::openHistory(history, m_install.folders().historyPath());
        // The trigger can only be created after openHistory has made the hist_odds table. It fires
        // at runner 4 and not at runner 1, so that rows of the same race are already inserted when
        // the failure comes and their rollback can be seen.
        history.execute(QStringLiteral("CREATE TRIGGER injected_failure BEFORE INSERT ON hist_odds"
                                       " WHEN NEW.racecd = '%1' AND NEW.umaban = 4"
                                       " BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
                            .arg(raceCode(1)));
    }
    serveRaces();
    const DownloadRound done = round();

    ASSERT_EQ(done.end, DownloadEnd::Completed);
    ASSERT_EQ(done.snapshotFailures.size(), 1);
    EXPECT_TRUE(done.snapshotFailures[0].contains(raceCode(1))) << done.snapshotFailures[0].toStdString();
    EXPECT_TRUE(done.snapshotFailures[0].contains(QStringLiteral("injected failure")));
    EXPECT_EQ(done.outcome.warnings, done.snapshotFailures);
    EXPECT_TRUE(series(1).isEmpty()) << "runners 1 to 3 were rolled back";
    EXPECT_EQ(series(2).size(), 6);
    // Two races of six runners make 12 rows: race 1 keeps its odds in the race database although
    // its snapshot was lost.
    EXPECT_EQ(
        test::firstValue(m_install.database(), QStringLiteral("SELECT count(*) FROM K_odds WHERE kaisu = 1")).toInt(),
        12);
    // Finds the first status that is the failure text alone. It must not be -1, because the loop
    // below starts indexing there.
    const qsizetype failedAt = m_statuses.indexOf(done.snapshotFailures[0]);
    ASSERT_GE(failedAt, 0) << m_statuses.join(u'\n').toStdString();
    for (qsizetype i = failedAt; i < m_statuses.size(); ++i)
        EXPECT_TRUE(m_statuses[i].contains(QStringLiteral("injected failure"))) << m_statuses[i].toStdString();
    EXPECT_TRUE(m_statuses.filter(QString::fromUtf16(u"東京2Ｒ完了")).first().contains(QStringLiteral("injected")));
}

// A history that cannot be opened costs the snapshots of that round only: the
// next round opens it again.
TEST_F(DownloadRoundsTest, AHistoryThatCannotBeOpenedIsTriedAgainNextRound)
{
    // A folder at the path of the history file makes SQLite fail to open it, while the race
    // database stays usable.
    ASSERT_TRUE(QDir().mkpath(m_install.folders().historyPath()));
    serveRaces();
    const DownloadRound blocked = round();
    ASSERT_EQ(blocked.end, DownloadEnd::Completed);
    ASSERT_EQ(blocked.snapshotFailures.size(), 1);
    EXPECT_TRUE(blocked.snapshotFailures[0].startsWith(QString::fromUtf16(u"履歴を開けないため")));
    EXPECT_TRUE(m_statuses.last().contains(blocked.snapshotFailures[0])) << m_statuses.last().toStdString();

    ASSERT_TRUE(QDir(m_install.folders().historyPath()).removeRecursively());
    m_clock.advance(600);
    serveRaces();
    const DownloadRound next = round();
    EXPECT_TRUE(next.snapshotFailures.isEmpty());
    // Six runners have a series although the first round stored none, so these points come from
    // the second round.
    EXPECT_EQ(series(1).size(), 6);
}

TEST_F(DownloadRoundsTest, WithoutAnImportedDayNothingIsFetched)
{
    // Without this row there is no current day, although the W_DEN1 rows of the races are still
    // there.
    m_install.database().execute(QStringLiteral("DELETE FROM T_kaisaibiM"));
    const DownloadRound nothing = round();
    // The end is an optional that stays empty here: a round that never began has no way of ending.
    EXPECT_FALSE(nothing.end);
    EXPECT_TRUE(m_server.requests().isEmpty());
    EXPECT_EQ(noDayText(), QString::fromUtf16(u"出馬表読込を行ってください。"));
    EXPECT_EQ(nothing.outcome.status, Outcome::Status::NothingToDo);
    EXPECT_EQ(nothing.outcome.reason, noDayText());
}

// How a round ended comes back as values, so that no front end has to read
// it from the texts it was shown: a race that failed is a problem of a round
// that goes on, a service marker refuses the rest with its message.
TEST_F(DownloadRoundsTest, FailedRacesAndMarkersAreValuesOfTheOutcome)
{
    // The page for race 1 announces nine runners and lists no odds, while the card has six. The
    // page for race 2 is sound, which shows that the round goes on past the failed race.
    m_server.enqueue(common::encodeCp932(QStringLiteral("<p>出走頭数：9頭</p>")));
    m_server.enqueue(common::encodeCp932(oddsPage(6)));
    const DownloadRound failed = round();
    EXPECT_EQ(failed.end, DownloadEnd::Completed);
    EXPECT_EQ(failed.outcome.status, Outcome::Status::Done);
    ASSERT_EQ(failed.outcome.problems.size(), 1);
    EXPECT_TRUE(failed.outcome.problems[0].startsWith(QString::fromUtf16(u"ｴﾗｰ, 番号: 1004 解説: ")))
        << failed.outcome.problems[0].toStdString();
    EXPECT_TRUE(m_statuses.contains(failed.outcome.problems[0]));

    // Drops the messages of the first round, so that the comparison below sees exactly the one
    // message of the stopped round.
    m_messages.clear();
    // One page is enough: the marker ends the round at its first race, and race 2 is not
    // requested.
    m_server.enqueue(common::encodeCp932(QStringLiteral("<h1>Internal Server Error</h1>")));
    const DownloadRound stopped = round();
    EXPECT_EQ(stopped.end, DownloadEnd::StoppedByMarker);
    EXPECT_EQ(stopped.outcome.status, Outcome::Status::Refused);
    EXPECT_TRUE(stopped.outcome.problems.isEmpty());
    EXPECT_EQ(QStringList{stopped.reasonTitle + u'|' + stopped.outcome.reason}, m_messages);
    EXPECT_EQ(stopped.outcome.reason, QString::fromUtf16(u"IPAT情報サービスは停止しています。"));

    // An empty address ends the download before anything is sent. The hooks are left empty as
    // well, so the returned outcome is the only place where the reason can be read.
    const DownloadSetup nowhere{m_client, QString(), QStringLiteral("TOKEN"), &m_clock};
    const DownloadRound unsent = downloadPayouts(m_install.state(), nowhere, {});
    EXPECT_EQ(unsent.end, DownloadEnd::NoAddress);
    EXPECT_EQ(unsent.outcome.status, Outcome::Status::Refused);
    EXPECT_TRUE(unsent.outcome.reason.startsWith(QString::fromUtf16(u"ｴﾗｰ, 番号: 1001 解説: ")))
        << unsent.outcome.reason.toStdString();
    EXPECT_TRUE(unsent.reasonTitle.isEmpty());
}

} // namespace
} // namespace tarbek::workflow
