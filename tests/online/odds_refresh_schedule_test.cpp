// The window's automatic win-odds refresh without a window: when it
// downloads, what it skips while a job runs, when it ends, and what the
// status bar says after each download.

#include "online/odds_refresh_schedule.h"

#include "support/manual_clock.h"

#include <gtest/gtest.h>

#include <utility>

namespace tarbek::online {
namespace {

using Step = OddsRefreshSchedule::Step;
using TickEnd = OddsRefreshSchedule::TickEnd;

const QDate kRefreshDay(2026, 12, 13);

QDateTime onDay(int hour, int minute, int second = 0)
{
    return QDateTime(kRefreshDay, QTime(hour, minute, second));
}

struct JobSpan {
    QDateTime from;
    QDateTime to;
};

// Asks the schedule every 30 seconds of the clock, as the window's timer
// does, from the moment it is switched on until it ends (or two hours have
// passed); each download takes `downloadSeconds` of the clock. Returns what
// happened, a line per step: "HH:mm run", "HH:mm skip", "HH:mm end".
QStringList drive(test::ManualClock& clock, OddsRefreshSchedule& schedule, std::optional<QDateTime> lastRace,
                  const QList<JobSpan>& jobs = {}, int downloadSeconds = 0)
{
    QStringList steps;
    const QDateTime give = clock.now().addSecs(2 * 3600);
    schedule.start(clock.now());
    while (clock.now() < give && !schedule.hasEnded()) {
        bool jobRunning = false;
        for (const JobSpan& job : jobs)
            jobRunning = jobRunning || (clock.now() >= job.from && clock.now() < job.to);
        const QString time = clock.now().toString(QStringLiteral("HH:mm"));
        switch (schedule.poll(clock.now(), jobRunning, lastRace)) {
        case Step::Wait:
            break;
        case Step::Run:
            steps.append(time + QStringLiteral(" run"));
            clock.advance(downloadSeconds);
            schedule.ticked(clock.now(), TickEnd::Fetched);
            if (schedule.hasEnded())
                steps.append(clock.now().toString(QStringLiteral("HH:mm")) + QStringLiteral(" end"));
            break;
        case Step::Skip:
            steps.append(time + QStringLiteral(" skip"));
            break;
        case Step::Finish:
            steps.append(time + QStringLiteral(" end"));
            break;
        }
        clock.advance(30);
    }
    return steps;
}

struct ScheduleCase {
    const char* name;
    QDateTime switchedOn;
    int minutes;
    std::optional<QDateTime> lastRace;
    QList<JobSpan> jobs;
    int downloadSeconds;
    QStringList steps;
};

class ScheduleSteps : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(ScheduleSteps, FollowTheIntervalTheJobsAndTheLastRace)
{
    const ScheduleCase& c = GetParam();
    test::ManualClock clock(c.switchedOn);
    OddsRefreshSchedule schedule(c.minutes);
    EXPECT_EQ(drive(clock, schedule, c.lastRace, c.jobs, c.downloadSeconds), c.steps) << c.name;
}

QStringList lines(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list.append(QString::fromLatin1(text));
    return list;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScheduleSteps,
    ::testing::Values(
        // At once, then on the grid of the first download, and once more at
        // the start of the last race.
        ScheduleCase{"every five minutes",
                     onDay(9, 58),
                     5,
                     onDay(10, 25),
                     {},
                     0,
                     lines({"09:58 run", "10:03 run", "10:08 run", "10:13 run", "10:18 run", "10:23 run", "10:25 run",
                            "10:25 end"})},
        ScheduleCase{"every ten minutes, downloads of 80 seconds",
                     onDay(10, 0),
                     10,
                     onDay(10, 25),
                     {},
                     80,
                     lines({"10:00 run", "10:10 run", "10:20 run", "10:25 run", "10:26 end"})},
        // The moments during the job are dropped; the grid goes on after it.
        ScheduleCase{"a job from 10:04 to 10:12",
                     onDay(10, 0),
                     5,
                     onDay(10, 30),
                     {{onDay(10, 4), onDay(10, 12)}},
                     0,
                     lines({"10:00 run", "10:05 skip", "10:10 skip", "10:15 run", "10:20 run", "10:25 run", "10:30 run",
                            "10:30 end"})},
        // The moment of the off falls in the job: the next would find the
        // odds final, so the refresh ends there.
        ScheduleCase{"a job over the start of the last race",
                     onDay(10, 0),
                     5,
                     onDay(10, 12),
                     {{onDay(10, 11), onDay(10, 20)}},
                     0,
                     lines({"10:00 run", "10:05 run", "10:10 run", "10:12 skip", "10:15 end"})},
        ScheduleCase{"switched on after the last race", onDay(17, 0), 5, onDay(16, 25), {}, 0, lines({"17:00 end"})},
        ScheduleCase{"switched on at the start of the last race",
                     onDay(16, 25),
                     5,
                     onDay(16, 25),
                     {},
                     0,
                     lines({"16:25 run", "16:25 end"})},
        ScheduleCase{"no start time known", onDay(10, 0), 5, std::nullopt, {}, 0, lines({"10:00 end"})}),
    [](const ::testing::TestParamInfo<ScheduleCase>& info) { return std::to_string(info.index); });

TEST(OddsRefreshSchedule, TheIntervalStaysWithinOneToThirtyMinutes)
{
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {5, 5}, {30, 30}, {31, 30}, {-4, 1}};
    for (const auto& [asked, kept] : cases) {
        OddsRefreshSchedule schedule(asked);
        EXPECT_EQ(schedule.intervalMinutes(), kept) << asked;
        schedule.setInterval(asked, onDay(10, 0));
        EXPECT_EQ(schedule.intervalMinutes(), kept) << asked;
    }
    EXPECT_EQ(OddsRefreshSchedule().intervalMinutes(), 5);
}

TEST(OddsRefreshSchedule, ANewIntervalMovesTheNextDownloadOntoItsGrid)
{
    OddsRefreshSchedule schedule(5);
    schedule.start(onDay(10, 0));
    ASSERT_EQ(schedule.poll(onDay(10, 0), false, onDay(16, 25)), Step::Run);
    schedule.ticked(onDay(10, 0, 40), TickEnd::Fetched);
    EXPECT_EQ(schedule.nextDue(), onDay(10, 5));
    schedule.setInterval(15, onDay(10, 2));
    EXPECT_EQ(schedule.nextDue(), onDay(10, 15));
    EXPECT_FALSE(schedule.isDue(onDay(10, 14, 59)));
    EXPECT_TRUE(schedule.isDue(onDay(10, 15)));
    schedule.stop();
    EXPECT_FALSE(schedule.isDue(onDay(10, 15)));
    EXPECT_EQ(schedule.poll(onDay(10, 15), false, onDay(16, 25)), Step::Wait);
    EXPECT_FALSE(schedule.nextDue().isValid());
}

// What the status bar says after each download: the time of the last one
// that succeeded and the next; each kind of failure once, a different one at
// once, and that it cleared at the next success.
TEST(OddsRefreshSchedule, EachKindOfFailureIsToldOnceAndItsEndToo)
{
    const QString login = QString::fromUtf16(u"ログインエラー: 認証エラー");
    const QString stopped = QString::fromUtf16(u"サービス停止中: IPAT情報サービスは停止しています。");
    const auto failed = [](const QString& reason) {
        return QString::fromUtf16(u"オッズ自動更新：取得できませんでした（%1）。次回の更新で再試行します。")
            .arg(reason);
    };
    const QString resumed = QString::fromUtf16(u"オッズ自動更新：取得を再開しました。");
    struct Tick {
        QDateTime at;
        TickEnd end;
        QString failure;
        QString status;
    };
    const QList<Tick> ticks = {
        {onDay(10, 0, 12), TickEnd::Fetched, {}, QString::fromUtf16(u"最終取得 10:00:12／次回 10:05")},
        {onDay(10, 5, 3), TickEnd::Failed, login, failed(login)},
        {onDay(10, 10, 3), TickEnd::Failed, login, QString()},
        {onDay(10, 15, 3), TickEnd::Failed, stopped, failed(stopped)},
        {onDay(10, 20, 30), TickEnd::Fetched, {}, resumed + QString::fromUtf16(u"最終取得 10:20:30／次回 10:25")},
        {onDay(10, 25, 3), TickEnd::Failed, login, failed(login)},
        {onDay(10, 30, 3), TickEnd::Cancelled, {}, QString::fromUtf16(u"最終取得 10:20:30／次回 10:35")},
        {onDay(10, 35, 3), TickEnd::Failed, login, QString()},
        {onDay(10, 40, 1), TickEnd::Fetched, {}, resumed + QString::fromUtf16(u"最終取得 10:40:01／次回 10:45")},
        {onDay(10, 45, 2), TickEnd::Fetched, {}, QString::fromUtf16(u"最終取得 10:45:02／次回 10:50")},
    };
    OddsRefreshSchedule schedule(5);
    schedule.start(onDay(10, 0));
    for (const Tick& tick : ticks) {
        const QDateTime due = schedule.nextDue();
        EXPECT_EQ(due.time().second(), 0) << "on the minute grid";
        EXPECT_EQ(schedule.poll(due, false, onDay(16, 25)), Step::Run) << due.toString().toStdString();
        schedule.ticked(tick.at, tick.end, tick.failure);
        EXPECT_EQ(schedule.statusText(), tick.status) << tick.at.toString().toStdString();
        EXPECT_FALSE(schedule.hasEnded());
    }
    EXPECT_EQ(schedule.lastFetched(), onDay(10, 45, 2));

    // A skipped moment leaves the status bar to the job.
    EXPECT_EQ(schedule.poll(onDay(10, 50), true, onDay(16, 25)), Step::Skip);
    EXPECT_TRUE(schedule.statusText().isEmpty());
    EXPECT_EQ(schedule.nextDue(), onDay(10, 55));
}

TEST(OddsRefreshSchedule, TheEndSaysWhyAndKeepsTheLastDownloadInView)
{
    OddsRefreshSchedule schedule(5);
    schedule.start(onDay(16, 20));
    ASSERT_EQ(schedule.poll(onDay(16, 20), false, onDay(16, 25)), Step::Run);
    schedule.ticked(onDay(16, 20, 9), TickEnd::Fetched, {}, QString::fromUtf16(u"履歴を開けません"));
    EXPECT_EQ(schedule.statusText(), QString::fromUtf16(u"最終取得 16:20:09／次回 16:25　履歴を開けません"));
    ASSERT_EQ(schedule.poll(onDay(16, 25), false, onDay(16, 25)), Step::Run);
    schedule.ticked(onDay(16, 25, 7), TickEnd::Fetched);
    EXPECT_TRUE(schedule.hasEnded());
    EXPECT_EQ(schedule.statusText(),
              QString::fromUtf16(u"最終取得 16:25:07／最終レースが発走したため、オッズ自動更新を終了しました。"));
    EXPECT_EQ(schedule.poll(onDay(16, 30), false, onDay(16, 25)), Step::Wait);

    // A failure at the off is told with the end.
    schedule.start(onDay(16, 25));
    ASSERT_EQ(schedule.poll(onDay(16, 25), false, onDay(16, 25)), Step::Run);
    schedule.ticked(onDay(16, 25, 30), TickEnd::Failed, QStringLiteral("timeout"));
    EXPECT_EQ(schedule.statusText(),
              QString::fromUtf16(u"オッズ自動更新：取得できませんでした（timeout）。最終取得 16:25:07／"
                                 u"最終レースが発走したため、オッズ自動更新を終了しました。"));

    // No day, or a day without start times.
    schedule.start(onDay(9, 0));
    EXPECT_EQ(schedule.poll(onDay(9, 0), false, std::nullopt), Step::Finish);
    EXPECT_EQ(schedule.statusText(), QString::fromUtf16(u"最終取得 16:25:07／発走時刻が分からないため、"
                                                        u"オッズ自動更新を終了しました。"));
}

} // namespace
} // namespace tarbek::online
