// The window's automatic win-odds refresh without a window: when it
// downloads, what it holds while a dialog is open or a job runs, when it
// ends, and what the status bar says after each step.

#include "online/odds_refresh_schedule.h"

#include "common/japan_time.h"
#include "support/manual_clock.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>

namespace tarbek::online {
namespace {

using Step = OddsRefreshSchedule::Step;
using TickEnd = OddsRefreshSchedule::TickEnd;
using Obstacle = OddsRefreshSchedule::Obstacle;

const Obstacle kFree;
const Obstacle kDialog{Obstacle::Kind::Dialog, {}};

const QDate kRefreshDay(2026, 12, 13);

// On Japan's clock, as the window's clock and the post times are.
QDateTime onDay(int hour, int minute, int second = 0)
{
    return common::japanTime(kRefreshDay, QTime(hour, minute, second));
}

// A span of the clock in which a job runs (or a dialog is open).
struct JobSpan {
    QDateTime from;
    QDateTime to;
    Obstacle::Kind kind = Obstacle::Kind::Job;
};

// Asks the schedule every 30 seconds of the clock, as the window's timer
// does, from the moment it is switched on until it ends (or two hours have
// passed); each download takes `downloadSeconds` of the clock. Returns what
// happened, a line per step: "HH:mm run", "HH:mm end", and "HH:mm hold"
// when the status bar is told that the refresh waits.
QStringList drive(test::ManualClock& clock, OddsRefreshSchedule& schedule, std::optional<QDateTime> lastRace,
                  const QList<JobSpan>& jobs = {}, int downloadSeconds = 0)
{
    QStringList steps;
    const QDateTime give = clock.now().addSecs(2 * 3600);
    schedule.start(clock.now());
    while (clock.now() < give && !schedule.hasEnded()) {
        Obstacle obstacle;
        for (const JobSpan& job : jobs) {
            if (clock.now() >= job.from && clock.now() < job.to)
                obstacle = {job.kind, QStringLiteral("job")};
        }
        const QString time = clock.now().toString(QStringLiteral("HH:mm"));
        switch (schedule.poll(clock.now(), obstacle, lastRace)) {
        case Step::Wait:
            break;
        case Step::Run:
            steps.append(time + QStringLiteral(" run"));
            clock.advance(downloadSeconds);
            schedule.ticked(clock.now(), TickEnd::Fetched);
            if (schedule.hasEnded())
                steps.append(clock.now().toString(QStringLiteral("HH:mm")) + QStringLiteral(" end"));
            break;
        case Step::Hold:
            if (!schedule.statusText().isEmpty())
                steps.append(time + QStringLiteral(" hold"));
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

void PrintTo(const ScheduleCase& c, std::ostream* out)
{
    *out << c.name;
}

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
        // The moment in the job waits for its end and runs then; the grid
        // goes on as it was.
        ScheduleCase{"a job from 10:04 to 10:12",
                     onDay(10, 0),
                     5,
                     onDay(10, 30),
                     {{onDay(10, 4), onDay(10, 12)}},
                     0,
                     lines({"10:00 run", "10:05 hold", "10:12 run", "10:15 run", "10:20 run", "10:25 run", "10:30 run",
                            "10:30 end"})},
        // A job, then the message box it ends with: told again, since the
        // status bar shows the job's last text.
        ScheduleCase{"a job from 10:04, its message box open until 10:17",
                     onDay(10, 0),
                     5,
                     onDay(10, 30),
                     {{onDay(10, 4), onDay(10, 8)}, {onDay(10, 8), onDay(10, 17), Obstacle::Kind::Dialog}},
                     0,
                     lines({"10:00 run", "10:05 hold", "10:08 hold", "10:17 run", "10:20 run", "10:25 run", "10:30 run",
                            "10:30 end"})},
        // The moment of the off falls in the job: it runs when the job has
        // ended, with the odds the race went off at, and is the last.
        ScheduleCase{"a job over the start of the last race",
                     onDay(10, 0),
                     5,
                     onDay(10, 12),
                     {{onDay(10, 11), onDay(10, 20)}},
                     0,
                     lines({"10:00 run", "10:05 run", "10:10 run", "10:12 hold", "10:20 run", "10:20 end"})},
        // An earlier moment held past the off is the last one too: no
        // second download for the off right after it.
        ScheduleCase{"a dialog from 10:09 to 10:14, the last race at 10:12",
                     onDay(10, 0),
                     5,
                     onDay(10, 12),
                     {{onDay(10, 9), onDay(10, 14), Obstacle::Kind::Dialog}},
                     0,
                     lines({"10:00 run", "10:05 run", "10:10 hold", "10:14 run", "10:14 end"})},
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
    ASSERT_EQ(schedule.poll(onDay(10, 0), kFree, onDay(16, 25)), Step::Run);
    schedule.ticked(onDay(10, 0, 40), TickEnd::Fetched);
    EXPECT_EQ(schedule.nextDue(), onDay(10, 5));
    schedule.setInterval(15, onDay(10, 2));
    EXPECT_EQ(schedule.nextDue(), onDay(10, 15));
    EXPECT_FALSE(schedule.isDue(onDay(10, 14, 59)));
    EXPECT_TRUE(schedule.isDue(onDay(10, 15)));
    schedule.stop();
    EXPECT_FALSE(schedule.isDue(onDay(10, 15)));
    EXPECT_EQ(schedule.poll(onDay(10, 15), kFree, onDay(16, 25)), Step::Wait);
    EXPECT_FALSE(schedule.nextDue().isValid());
}

// Ticked at 09:58:37: "次回 10:03" is the moment itself, not 10:03:37.
TEST(OddsRefreshSchedule, TheMomentsFallAtTheStartOfTheMinuteTheStatusNames)
{
    OddsRefreshSchedule schedule(5);
    schedule.start(onDay(9, 58, 37));
    ASSERT_EQ(schedule.poll(onDay(9, 58, 37), kFree, onDay(16, 25)), Step::Run);
    schedule.ticked(onDay(9, 58, 49), TickEnd::Fetched);
    EXPECT_EQ(schedule.statusText(), QString::fromUtf16(u"最終取得 09:58:49／次回 10:03"));
    EXPECT_EQ(schedule.nextDue(), onDay(10, 3));
    EXPECT_FALSE(schedule.isDue(onDay(10, 2, 59)));
    ASSERT_EQ(schedule.poll(onDay(10, 3, 1), kFree, onDay(16, 25)), Step::Run);
    schedule.ticked(onDay(10, 3, 9), TickEnd::Fetched);
    EXPECT_EQ(schedule.nextDue(), onDay(10, 8));
    schedule.setInterval(7, onDay(10, 4));
    EXPECT_EQ(schedule.nextDue(), onDay(10, 10));
}

// What the status bar says after each download: the time of the last one
// that succeeded and the next; each kind of failure once, a different one at
// once, and that it cleared at the next success; a login refused with the
// way out; a download that asked for nothing with the old time.
TEST(OddsRefreshSchedule, EachKindOfFailureIsToldOnceAndItsEndToo)
{
    const QString login = QString::fromUtf16(u"ログインエラー: 認証エラー");
    const QString stopped = QString::fromUtf16(u"サービス停止中: IPAT情報サービスは停止しています。");
    const auto failed = [](const QString& reason) {
        return QString::fromUtf16(u"オッズ自動更新：取得できませんでした（%1）。次回の更新で再試行します。")
            .arg(reason);
    };
    const QString resumed = QString::fromUtf16(u"オッズ自動更新：取得を再開しました。");
    const QString nothing = QString::fromUtf16(u"オッズ自動更新：取得するレースがありませんでした。");
    const QString rejected =
        QString::fromUtf16(u"オッズ自動更新：ログインが無効になりました。「ログイン」を押すか、tarbek-cli login "
                           u"を実行してください。次回の更新で再試行します。");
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
        {onDay(10, 50, 1), TickEnd::NothingToFetch, {}, nothing + QString::fromUtf16(u"最終取得 10:45:02／次回 10:55")},
        {onDay(10, 55, 4), TickEnd::LoginRejected, {}, rejected},
        {onDay(11, 0, 4), TickEnd::LoginRejected, {}, QString()},
        {onDay(11, 5, 4), TickEnd::Failed, login, failed(login)},
        {onDay(11, 10, 4), TickEnd::LoginRejected, {}, rejected},
        {onDay(11, 15, 4), TickEnd::Fetched, {}, resumed + QString::fromUtf16(u"最終取得 11:15:04／次回 11:20")},
    };
    OddsRefreshSchedule schedule(5);
    schedule.start(onDay(10, 0));
    for (const Tick& tick : ticks) {
        const QDateTime due = schedule.nextDue();
        EXPECT_EQ(due.time().second(), 0) << "on the minute grid";
        EXPECT_EQ(schedule.poll(due, kFree, onDay(16, 25)), Step::Run) << due.toString().toStdString();
        schedule.ticked(tick.at, tick.end, tick.failure);
        EXPECT_EQ(schedule.statusText(), tick.status) << tick.at.toString().toStdString();
        EXPECT_FALSE(schedule.hasEnded());
    }
    EXPECT_EQ(schedule.lastFetched(), onDay(11, 15, 4));
}

// A moment that comes while a job runs or a dialog is open stays due: the
// status bar is told once what it waits for, again when that changes, and
// the moment runs once nothing is in the way, on the grid it came from.
TEST(OddsRefreshSchedule, AHeldMomentRunsOnceFreeAndSaysWhatItWaitsFor)
{
    const Obstacle recompute{Obstacle::Kind::Job, QString::fromUtf16(u"指数の再計算")};
    const QString waitingForJob = QString::fromUtf16(u"オッズ自動更新：「指数の再計算」が終わるのを待っています。");
    const QString waitingForDialog = QString::fromUtf16(u"オッズ自動更新：ダイアログが閉じるのを待っています。");
    struct Poll {
        QDateTime at;
        Obstacle obstacle;
        Step step;
        QString status;
    };
    const QList<Poll> polls = {
        {onDay(10, 4, 59), recompute, Step::Wait, QString()}, {onDay(10, 5), recompute, Step::Hold, waitingForJob},
        {onDay(10, 5, 1), recompute, Step::Hold, QString()},  {onDay(10, 9, 40), kDialog, Step::Hold, waitingForDialog},
        {onDay(10, 12, 0), kDialog, Step::Hold, QString()},   {onDay(10, 13, 21), kFree, Step::Run, QString()},
    };
    OddsRefreshSchedule schedule(5);
    schedule.start(onDay(10, 0));
    ASSERT_EQ(schedule.poll(onDay(10, 0), kFree, onDay(16, 25)), Step::Run);
    schedule.ticked(onDay(10, 0, 20), TickEnd::Fetched);
    for (const Poll& poll : polls) {
        EXPECT_EQ(schedule.poll(poll.at, poll.obstacle, onDay(16, 25)), poll.step) << poll.at.toString().toStdString();
        EXPECT_EQ(schedule.statusText(), poll.status) << poll.at.toString().toStdString();
    }
    schedule.ticked(onDay(10, 13, 30), TickEnd::Fetched);
    EXPECT_EQ(schedule.statusText(), QString::fromUtf16(u"最終取得 10:13:30／次回 10:15"));

    // The next wait is told again.
    EXPECT_EQ(schedule.poll(onDay(10, 15), recompute, onDay(16, 25)), Step::Hold);
    EXPECT_EQ(schedule.statusText(), waitingForJob);
}

TEST(OddsRefreshSchedule, TheEndSaysWhyAndKeepsTheLastDownloadInView)
{
    OddsRefreshSchedule schedule(5);
    schedule.start(onDay(16, 20));
    ASSERT_EQ(schedule.poll(onDay(16, 20), kFree, onDay(16, 25)), Step::Run);
    schedule.ticked(onDay(16, 20, 9), TickEnd::Fetched, {}, QString::fromUtf16(u"履歴を開けません"));
    EXPECT_EQ(schedule.statusText(), QString::fromUtf16(u"最終取得 16:20:09／次回 16:25　履歴を開けません"));
    ASSERT_EQ(schedule.poll(onDay(16, 25), kFree, onDay(16, 25)), Step::Run);
    schedule.ticked(onDay(16, 25, 7), TickEnd::Fetched);
    EXPECT_TRUE(schedule.hasEnded());
    EXPECT_EQ(schedule.statusText(),
              QString::fromUtf16(u"最終取得 16:25:07／最終レースが発走したため、オッズ自動更新を終了しました。"));
    EXPECT_EQ(schedule.poll(onDay(16, 30), kFree, onDay(16, 25)), Step::Wait);

    // A failure at the off is told with the end.
    schedule.start(onDay(16, 25));
    ASSERT_EQ(schedule.poll(onDay(16, 25), kFree, onDay(16, 25)), Step::Run);
    schedule.ticked(onDay(16, 25, 30), TickEnd::Failed, QStringLiteral("timeout"));
    EXPECT_EQ(schedule.statusText(),
              QString::fromUtf16(u"オッズ自動更新：取得できませんでした（timeout）。最終取得 16:25:07／"
                                 u"最終レースが発走したため、オッズ自動更新を終了しました。"));

    // No day, or a day without start times.
    schedule.start(onDay(9, 0));
    EXPECT_EQ(schedule.poll(onDay(9, 0), kFree, std::nullopt), Step::Finish);
    EXPECT_EQ(schedule.statusText(), QString::fromUtf16(u"最終取得 16:25:07／発走時刻が分からないため、"
                                                        u"オッズ自動更新を終了しました。"));
}

} // namespace
} // namespace tarbek::online
