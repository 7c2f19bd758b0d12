// The demo's race days for the history: results drawn from the forecast odds
// with payouts after the pool's take, and `demo --days`.

#include "demo/demo_day.h"
#include "demo/demo_results.h"
#include "support/cli_runner.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace tarbek;

namespace {

qint64 payoutOf(const demo::DemoRaceResult& result, const char* stem)
{
    qint64 yen = 0;
    for (const demo::DemoPayout& payout : result.payouts) {
        if (payout.stem == QLatin1String(stem))
            yen += payout.yen;
    }
    return yen;
}

TEST(DemoResults, FavouritesWinAThirdAndARandomBettorGetsBackWhatTheTakeLeaves)
{
    int races = 0;
    int favouriteWins = 0;
    qint64 winTickets = 0;
    qint64 winPaid = 0;
    qint64 pairTickets = 0;
    qint64 pairPaid = 0;
    for (int d = 0; d < 30; ++d) {
        demo::DemoDayOptions options;
        options.date = QDate(2024, 6, 2).addDays(-7 * d);
        options.maxPastRuns = 0;
        options.seed = static_cast<quint32>(d + 1);
        const demo::DemoDay day = demo::generateDemoDay(options);
        for (int v = 0; v < static_cast<int>(day.venues.size()); ++v) {
            for (int r = 0; r < static_cast<int>(day.venues[v].races.size()); ++r) {
                const demo::DemoRace& race = day.venues[v].races[r];
                const demo::DemoRaceResult result = demo::raceResult(day, v, r);
                if (result.order.empty())
                    continue;
                ++races;
                const auto favourite = std::min_element(race.runners.begin(), race.runners.end(),
                                                        [](const demo::DemoRunner& a, const demo::DemoRunner& b) {
                                                            return a.forecastOddsTenths < b.forecastOddsTenths;
                                                        });
                favouriteWins += result.order.front() == favourite->number ? 1 : 0;
                const qint64 field = static_cast<qint64>(race.runners.size());
                winTickets += field;
                winPaid += payoutOf(result, "tan");
                pairTickets += field * (field - 1) / 2;
                pairPaid += payoutOf(result, "uma");
                EXPECT_EQ(result.order.size(), race.runners.size());
            }
        }
    }
    ASSERT_GT(races, 1000);
    const double favouriteShare = static_cast<double>(favouriteWins) / races;
    EXPECT_GT(favouriteShare, 0.27);
    EXPECT_LT(favouriteShare, 0.40);
    const double winBack = static_cast<double>(winPaid) / (winTickets * 100);
    EXPECT_GT(winBack, 0.72);
    EXPECT_LT(winBack, 0.86);
    const double pairBack = static_cast<double>(pairPaid) / (pairTickets * 100);
    EXPECT_GT(pairBack, 0.60);
    EXPECT_LT(pairBack, 0.95);
}

TEST(DemoResults, TheSameDayDrawsTheSameResults)
{
    demo::DemoDayOptions options;
    options.racesPerVenue = 2;
    const demo::DemoDay day = demo::generateDemoDay(options);
    EXPECT_EQ(demo::raceResult(day, 0, 1).order, demo::raceResult(day, 0, 1).order);
    EXPECT_EQ(demo::resultsFile(day, import::RecordFormat::KD3).bytes,
              demo::resultsFile(day, import::RecordFormat::KD3).bytes);
    options.seed = 2;
    EXPECT_NE(demo::resultsFile(demo::generateDemoDay(options), import::RecordFormat::KD3).bytes,
              demo::resultsFile(day, import::RecordFormat::KD3).bytes);
}

TEST(DemoDays, WritesConsecutiveWeekendDaysWithTheirResults)
{
    QTemporaryDir folder;
    const test::CliRun run = test::runCli(folder.path(), {QStringLiteral("demo"), QStringLiteral("20240602"),
                                                          QStringLiteral("--days"), QStringLiteral("3")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("kd3_hb240526.LZH\nkd3_jb240526.LZH\nkd3_hb240601.LZH\nkd3_jb240601.LZH\n"
                                      "kd3_hb240602.LZH\nkd3_jb240602.LZH\n"));
    for (const char* results : {"kd3_ib240526.LZH", "kd3_ib240601.LZH", "kd3_ib240602.LZH"})
        EXPECT_TRUE(run.err.contains(QLatin1String(results))) << results;

    for (const char* bad : {"0", "x", "401"}) {
        EXPECT_EQ(
            test::runCli(folder.path(), {QStringLiteral("demo"), QStringLiteral("--days"), QLatin1String(bad)}).status,
            2)
            << bad;
    }
}

} // namespace
