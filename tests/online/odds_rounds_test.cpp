// Unattended win-odds rounds: when the run stops, and what a failed round or
// a refused login does.

#include "online/odds_rounds.h"

#include "common/japan_time.h"
#include "db/database.h"
#include "support/manual_clock.h"
#include "support/temp_install.h"

#include <gtest/gtest.h>

namespace tarbek::online {
namespace {

// The tests of oddsRoundsStop spell this day as "20261213", so the two must change together.
const QDate kDay(2026, 12, 13);

QDateTime at(int hour, int minute)
{
    return common::japanTime(kDay, QTime(hour, minute));
}

// Runs rounds that each take two minutes of the clock and end as `ends` says
// (Completed once the list is used up); returns the rounds reported.
QList<OddsRound> runRounds(test::ManualClock& clock, const QDateTime& stop, int every, QList<DownloadEnd> ends = {},
                           OddsRoundsEnd* end = nullptr)
{
    QList<OddsRound> reported;
    // The round itself moves the clock by two minutes; the waiting between rounds is left to
    // runOddsRounds, on the same clock. Each round reports one stored download, even when it then
    // ends in failure.
    const auto round = [&](const DownloadHooks& hooks) {
        clock.advance(120);
        hooks.fetched(FetchOutcome::Stored);
        // takeFirst() needs a non-empty list, hence the check; an exhausted list means the
        // remaining rounds succeed.
        return ends.isEmpty() ? DownloadEnd::Completed : ends.takeFirst();
    };
    const OddsRoundsEnd how =
        runOddsRounds(clock, stop, every, round, [&](const OddsRound& done) { reported.append(done); });
    if (end)
        *end = how;
    return reported;
}

QList<QTime> startTimes(const QList<OddsRound>& rounds)
{
    QList<QTime> times;
    for (const OddsRound& round : rounds)
        times.append(round.startedAt.time());
    return times;
}

// Rounds start at fixed distances from the first start, not from the end of the previous round:
// 9:58 ends at 10:00, yet the next starts at 10:08. After 10:18 the grid would give 10:28, past
// the stop, so the last round starts at 10:25 and ends at 10:27.
TEST(OddsRounds, RunOnTheGridOfTheFirstRoundAndOnceMoreAtTheStop)
{
    test::ManualClock clock(at(9, 58));
    OddsRoundsEnd end{};
    const QList<OddsRound> rounds = runRounds(clock, at(10, 25), 10, {}, &end);
    EXPECT_EQ(end, OddsRoundsEnd::Stopped);
    EXPECT_EQ(startTimes(rounds), (QList<QTime>{QTime(9, 58), QTime(10, 8), QTime(10, 18), QTime(10, 25)}));
    EXPECT_EQ(rounds.last().number, 4);
    EXPECT_EQ(rounds.last().stored, 1);
    EXPECT_EQ(clock.now(), at(10, 27)) << "nothing after the round at the stop";

    // Started after the stop: one round, then the run ends.
    test::ManualClock late(at(17, 0));
    EXPECT_EQ(runRounds(late, at(16, 25), 10).size(), 1);
}

TEST(OddsRounds, AFailedRoundIsReportedAndTheNextOneRuns)
{
    test::ManualClock clock(at(10, 0));
    OddsRoundsEnd end{};
    // Only the first two ends are listed, so the rounds at 10:20 and 10:30 complete. The stop lies
    // on the grid and gets one round, not two.
    const QList<OddsRound> rounds =
        runRounds(clock, at(10, 30), 10, {DownloadEnd::Completed, DownloadEnd::StoppedByMarker}, &end);
    EXPECT_EQ(end, OddsRoundsEnd::Stopped);
    ASSERT_EQ(rounds.size(), 4);
    EXPECT_EQ(rounds[1].end, DownloadEnd::StoppedByMarker);
    EXPECT_EQ(rounds[2].end, DownloadEnd::Completed);
    EXPECT_TRUE(oddsRoundSummary(rounds[1]).contains(QString::fromUtf16(u"中断")));

    // A round that throws before it can start is one failed round too.
    test::ManualClock other(at(10, 0));
    int calls = 0;
    QList<OddsRound> reported;
    // This round does not move the clock, so the starts are 10:00 and 10:10. The exception from
    // the first must be caught by runOddsRounds, or the second would never run; its text ends the
    // summary.
    runOddsRounds(
        other, at(10, 10), 10,
        [&](const DownloadHooks&) -> DownloadEnd {
            if (++calls == 1)
                throw std::runtime_error("database is locked");
            return DownloadEnd::Completed;
        },
        [&](const OddsRound& done) { reported.append(done); });
    ASSERT_EQ(reported.size(), 2);
    EXPECT_TRUE(oddsRoundSummary(reported[0]).endsWith(QStringLiteral("database is locked")));
}

// A refused login does not end the day: a new login reaches the next round.
// The exit of the run says whether the last round, at the stop, got every
// race.
TEST(OddsRounds, ARefusedLoginIsTriedAgainAndTheLastRoundDecidesTheEnd)
{
    struct Case {
        const char* name;
        QList<DownloadEnd> ends;
        int rounds;
        OddsRoundsEnd end;
    };
    const Case cases[] = {
        {"login refused, then renewed",
         {DownloadEnd::LoginRejected, DownloadEnd::LoginRejected},
         4,
         OddsRoundsEnd::Stopped},
        {"refused to the end",
         {DownloadEnd::Completed, DownloadEnd::LoginRejected, DownloadEnd::LoginRejected, DownloadEnd::LoginRejected},
         4,
         OddsRoundsEnd::StoppedShort},
        {"the last round cut short",
         {DownloadEnd::Completed, DownloadEnd::Completed, DownloadEnd::Completed, DownloadEnd::StoppedByMarker},
         4,
         OddsRoundsEnd::StoppedShort},
        {"no address ends at once", {DownloadEnd::NoAddress}, 1, OddsRoundsEnd::NoAddress},
    };
    for (const Case& c : cases) {
        test::ManualClock clock(at(10, 0));
        OddsRoundsEnd end{};
        const QList<OddsRound> rounds = runRounds(clock, at(10, 30), 10, c.ends, &end);
        EXPECT_EQ(rounds.size(), c.rounds) << c.name;
        EXPECT_EQ(end, c.end) << c.name;
    }

    // A round whose races failed is no round that got every race.
    OddsRound failed;
    failed.stored = 11;
    failed.failed = 1;
    EXPECT_FALSE(gotEveryRace(failed));
    failed.failed = 0;
    EXPECT_TRUE(gotEveryRace(failed));
}

TEST(OddsRounds, TheStopIsTheUntilTimeOrTheLastStartOfTheDay)
{
    test::TempInstall install;
    db::Database& database = install.database();
    EXPECT_FALSE(oddsRoundsStop(database, QStringLiteral("20261213"), std::nullopt)) << "no races, no start";
    int race = 0;
    // The latest start is neither first nor last in the list, so taking either end would fail. One
    // start has a leading space and one is empty, and neither may upset the result.
    for (const char* start : {"10:05", "16:25", " 9:50", "", "15:40"}) {
        // The code is the day, then 050, then a running number, giving 202612130501 for the first
        // race; the leading day ties a race to its date.
        database.execute(QStringLiteral("INSERT INTO W_DEN1 (RACECD, HASOU) VALUES (?, ?)"),
                         {QStringLiteral("20261213050%1").arg(++race), QString::fromLatin1(start)});
    }
    EXPECT_EQ(oddsRoundsStop(database, QStringLiteral("20261213"), std::nullopt), at(16, 25));
    // A given time takes precedence, even though races start after 12:00.
    EXPECT_EQ(oddsRoundsStop(database, QStringLiteral("20261213"), QTime(12, 0)), at(12, 0));
    // A year alone is not a day: there is no stop, although the inserted codes begin with the same
    // digits.
    EXPECT_FALSE(oddsRoundsStop(database, QStringLiteral("2026"), std::nullopt));
}

} // namespace
} // namespace tarbek::online
