// The demo's race days for the history: results drawn from the runners' true
// strengths, payouts by the forecast odds after the pool's take, and
// `demo --days`.

#include "db/database.h"
#include "db/snapshot.h"
#include "demo/demo_day.h"
#include "demo/demo_results.h"
#include "support/cli_runner.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace tarbek;

namespace {

// Adds up all entries of one bet kind, so a kind paid more than once in a race counts in full and
// a kind with no entry gives 0. The stem must match exactly. For a kind with several winners such
// as "fuk" the sum is not the price of one ticket; the lambda in PayoutsOfARaceAgreeWithOneAnother
// takes the first entry instead.
qint64 payoutOf(const demo::DemoRaceResult& result, const char* stem)
{
    qint64 yen = 0;
    for (const demo::DemoPayout& payout : result.payouts) {
        if (payout.stem == QLatin1String(stem))
            yen += payout.yen;
    }
    return yen;
}

// Plays a bettor who buys one ticket on each runner and one on each pair in each race, then
// compares what came back with what was staked. The favourite's wins are counted over the same
// races.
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
        // A fixed seed for each day, 1 to 30, makes the same races come up in each run, so the
        // bounds below either hold every time or fail every time.
        options.seed = static_cast<quint32>(d + 1);
        const demo::DemoDay day = demo::generateDemoDay(options);
        for (int v = 0; v < static_cast<int>(day.venues.size()); ++v) {
            for (int r = 0; r < static_cast<int>(day.venues[v].races.size()); ++r) {
                const demo::DemoRace& race = day.venues[v].races[r];
                const demo::DemoRaceResult result = demo::raceResult(day, v, r);
                // A race without a finishing order is left out before anything is counted, so it
                // adds neither stakes nor a lost favourite, and front() below never meets an empty
                // order.
                if (result.order.empty())
                    continue;
                ++races;
                // With equal lowest odds min_element keeps the first of them, so one runner at
                // most is the favourite of a race.
                const auto favourite = std::min_element(race.runners.begin(), race.runners.end(),
                                                        [](const demo::DemoRunner& a, const demo::DemoRunner& b) {
                                                            return a.forecastOddsTenths < b.forecastOddsTenths;
                                                        });
                // The order holds horse numbers, not positions in the runner list, hence the
                // comparison with number.
                favouriteWins += result.order.front() == favourite->number ? 1 : 0;
                const qint64 field = static_cast<qint64>(race.runners.size());
                winTickets += field;
                winPaid += payoutOf(result, "tan");
                // Unordered pairs: 8 runners make 8 win tickets but 8 × 7 / 2 = 28 pairs.
                pairTickets += field * (field - 1) / 2;
                pairPaid += payoutOf(result, "uma");
                EXPECT_EQ(result.order.size(), race.runners.size());
            }
        }
    }
    // Stops here on too few races: the shares below would swing with luck, and with no race at all
    // they would divide by zero.
    ASSERT_GT(races, 1000);
    const double favouriteShare = static_cast<double>(favouriteWins) / races;
    EXPECT_GT(favouriteShare, 0.27);
    EXPECT_LT(favouriteShare, 0.40);
    // Payouts are for a 100 yen ticket, so the stake is tickets × 100. A race of 16 staked at 1600
    // yen that pays 1280 gives 0.8. The cast comes before the division, which in whole numbers
    // would drop the fraction.
    const double winBack = static_cast<double>(winPaid) / (winTickets * 100);
    EXPECT_GT(winBack, 0.72);
    EXPECT_LT(winBack, 0.86);
    const double pairBack = static_cast<double>(pairPaid) / (pairTickets * 100);
    // The band is wider than for the win bets: one pair out of many is paid, so the average leans
    // on fewer and larger payouts.
    EXPECT_GT(pairBack, 0.60);
    EXPECT_LT(pairBack, 0.95);
}

// The index and the market each know something of their own, as in real
// racing: the best rated runner and the favourite both win far more than
// their share of the field, and neither always; where the two disagree, the
// best rated runner wins more often than its odds say (the market judges
// ability less well than the ratings), and the form of the day, which the
// market knows and the ratings do not, shows in the favourites and in the
// winners.
TEST(DemoResults, TheRatingsAndTheMarketEachKnowSomethingOfTheirOwn)
{
    int races = 0;
    // Sum of 1 / field size, the wins a blind pick would expect. One race of 8 and one of 16 give
    // 0.125 + 0.0625, a mean share of 0.094, and 2.5 times that asks for more than 0.234 below.
    double fieldShare = 0;
    int favouriteWins = 0;
    int bestRatedWins = 0;
    int disagreements = 0;
    int bestRatedOutsiderWins = 0;
    double bestRatedOutsiderChance = 0;
    double favouriteForm = 0;
    double winnerForm = 0;
    for (int d = 0; d < 20; ++d) {
        demo::DemoDayOptions options;
        options.date = QDate(2024, 6, 2).addDays(-7 * d);
        options.maxPastRuns = 1;
        options.seed = static_cast<quint32>(d + 100);
        const demo::DemoDay day = demo::generateDemoDay(options);
        for (int v = 0; v < static_cast<int>(day.venues.size()); ++v) {
            for (int r = 0; r < static_cast<int>(day.venues[v].races.size()); ++r) {
                const demo::DemoRace& race = day.venues[v].races[r];
                const demo::DemoRaceResult result = demo::raceResult(day, v, r);
                // Only the first runner's rating is looked at, while the search for the best rated
                // dereferences each one. This relies on a race having ratings for all its runners
                // or for none.
                if (result.order.empty() || !race.runners.front().rating)
                    continue;
                ++races;
                const auto& runners = race.runners;
                const double field = static_cast<double>(runners.size());
                fieldShare += 1.0 / field;
                const auto favourite = std::min_element(runners.begin(), runners.end(), [](auto& a, auto& b) {
                    return a.forecastOddsTenths < b.forecastOddsTenths;
                });
                const auto bestRated = std::max_element(runners.begin(), runners.end(),
                                                        [](auto& a, auto& b) { return *a.rating < *b.rating; });
                // Finds the winner by position, which holds only while the runners stand in number
                // order from 1. It must stay a reference into the list: the next lines compare
                // addresses, and a copy would never equal the favourite or the best rated.
                const demo::DemoRunner& winner = runners[static_cast<size_t>(result.order.front() - 1)];
                favouriteWins += &winner == &*favourite ? 1 : 0;
                bestRatedWins += &winner == &*bestRated ? 1 : 0;
                // Where both are the same horse, its wins cannot tell the ratings from the market,
                // so only the other races enter this comparison.
                if (bestRated != favourite) {
                    // Turns odds into chances that add up to 1 over the field. With odds in tenths
                    // of 20, 40 and 40 the sum is 0.05 + 0.025 + 0.025 = 0.1, and a runner at 40
                    // has a chance of 0.025 / 0.1 = 0.25. The unit cancels out, and so does any
                    // margin that shortens all odds by the same factor.
                    double inverseOdds = 0;
                    for (const demo::DemoRunner& runner : runners)
                        inverseOdds += 1.0 / runner.forecastOddsTenths;
                    ++disagreements;
                    bestRatedOutsiderWins += &winner == &*bestRated ? 1 : 0;
                    bestRatedOutsiderChance += 1.0 / bestRated->forecastOddsTenths / inverseOdds;
                }
                // Form is measured against the race's own mean, so a field that is in good form as
                // a whole adds nothing. A favourite at 1.2 in a field with a mean of 0.4 adds 0.8.
                double meanForm = 0;
                for (const demo::DemoRunner& runner : runners)
                    meanForm += runner.form / field;
                favouriteForm += favourite->form - meanForm;
                winnerForm += winner.form - meanForm;
            }
        }
    }
    ASSERT_GT(races, 500);
    const double favouriteShare = double(favouriteWins) / races;
    const double bestRatedShare = double(bestRatedWins) / races;
    const double share = fieldShare / races;
    EXPECT_GT(favouriteShare, 2.5 * share) << favouriteShare << " against " << share;
    EXPECT_LT(favouriteShare, 0.45);
    EXPECT_GT(bestRatedShare, 2.5 * share) << bestRatedShare << " against " << share;
    EXPECT_LT(bestRatedShare, 0.45);
    ASSERT_GT(disagreements, 100);
    // Compares wins with the wins the odds promised, both summed over the disagreements: if the
    // chances add up to 20, more than 24 wins are needed.
    EXPECT_GT(bestRatedOutsiderWins, 1.2 * bestRatedOutsiderChance)
        << bestRatedOutsiderWins << " wins of " << disagreements << " against " << bestRatedOutsiderChance;
    EXPECT_GT(favouriteForm / races, 0.3);
    EXPECT_GT(winnerForm / races, 0.15);
}

// The payouts of a race as a fan would check them: a ticket that needs more of
// the race never pays less than one that needs less of it, and every payout
// is at least 100 yen in steps of 10.
TEST(DemoResults, PayoutsOfARaceAgreeWithOneAnother)
{
    int races = 0;
    int trioRaisedToTheQuinella = 0;
    for (int d = 0; d < 12; ++d) {
        demo::DemoDayOptions options;
        options.date = QDate(2024, 6, 2).addDays(-7 * d);
        options.maxPastRuns = 0;
        options.seed = static_cast<quint32>(d + 1);
        const demo::DemoDay day = demo::generateDemoDay(options);
        for (int v = 0; v < static_cast<int>(day.venues.size()); ++v) {
            for (int r = 0; r < static_cast<int>(day.venues[v].races.size()); ++r) {
                const demo::DemoRaceResult result = demo::raceResult(day, v, r);
                if (result.order.empty())
                    continue;
                ++races;
                const QString where = day.venues[v].races[r].raceCode;
                // Takes the first entry of a kind, since place and wide have several. A missing
                // kind is recorded as a failure and the test goes on with 0, so the comparisons
                // below may fail as well for that race. Both returns must have the same type for
                // the lambda to compile, hence qint64(0).
                const auto first = [&](const char* stem) {
                    for (const demo::DemoPayout& payout : result.payouts) {
                        if (payout.stem == QLatin1String(stem))
                            return payout.yen;
                    }
                    ADD_FAILURE() << stem << " missing in " << where.toStdString();
                    return qint64(0);
                };
                const qint64 win = first("tan");
                const qint64 place = first("fuk"); // the winner's, first of the place payouts
                const qint64 quinella = first("uma");
                const qint64 wide = first("wid"); // of the first two, first of the wide payouts
                const qint64 exacta = first("ut");
                const qint64 trio = first("f3");
                const qint64 trifecta = first("t3");
                // A horse that wins is also placed, and a pair that fills the first two places
                // also wins the wide, so the easier ticket may not pay more.
                EXPECT_LE(place, win) << where.toStdString();
                EXPECT_LE(wide, quinella) << where.toStdString();
                EXPECT_GE(exacta, quinella) << where.toStdString();
                // This one does not follow from the chances alone: a trio on 1, 2 and 3 also wins
                // when they finish 1, 3, 2, where the quinella on 1 and 2 loses. Races where the
                // two payouts are equal are counted below.
                EXPECT_GE(trio, quinella) << where.toStdString();
                // The trifecta asks for the trio's three horses in exact order, and for the
                // exacta's two plus the right third, so it is held against both.
                EXPECT_GE(trifecta, trio) << where.toStdString();
                EXPECT_GE(trifecta, exacta) << where.toStdString();
                trioRaisedToTheQuinella += trio == quinella ? 1 : 0;
                for (const demo::DemoPayout& payout : result.payouts) {
                    EXPECT_GE(payout.yen, 100) << payout.stem.toStdString() << " " << where.toStdString();
                    EXPECT_EQ(payout.yen % 10, 0) << payout.stem.toStdString() << " " << where.toStdString();
                }
                // The entries stand in the order the file holds them: the
                // winner's place payout first, the wide of the first two first.
                const auto& order = result.order;
                // Only the first place entry is compared, as the later ones belong to other
                // horses. The loop would pass silently without such an entry, but the lookup above
                // has already failed then. A single horse is written without padding, "3" and not
                // "03".
                for (const demo::DemoPayout& payout : result.payouts) {
                    if (payout.stem == u"fuk") {
                        EXPECT_EQ(payout.combination, QString::number(order[0])) << where.toStdString();
                        break;
                    }
                }
                for (const demo::DemoPayout& payout : result.payouts) {
                    if (payout.stem == u"wid") {
                        // A wide ticket has no order, so the lower number comes first, each with
                        // two digits: a finish of 11, 3 is written "0311".
                        const QString a = QStringLiteral("%1").arg(std::min(order[0], order[1]), 2, 10, QChar('0'));
                        const QString b = QStringLiteral("%1").arg(std::max(order[0], order[1]), 2, 10, QChar('0'));
                        EXPECT_EQ(payout.combination, a + b) << where.toStdString();
                        break;
                    }
                }
            }
        }
    }
    EXPECT_GT(races, 400);
    // The rule is needed: a trio whose favourite came third is likelier than
    // the quinella of the two outsiders before it.
    EXPECT_GT(trioRaisedToTheQuinella, 0);
}

// The demo days as `import-all` takes them: the card's best runner by 総合率
// and the favourite each win far more than their share of the field, and
// neither always.
TEST(DemoDays, TheCardsBestRunnerAndTheFavouriteWinMoreThanTheirShare)
{
    // Both commands work in this folder, and the order matters: the import reads what the demo run
    // left there. Each must succeed before the next step means anything.
    QTemporaryDir folder;
    const test::CliRun demoRun =
        test::runCli(folder.path(), {QStringLiteral("demo"), QStringLiteral("--days"), QStringLiteral("6")});
    ASSERT_EQ(demoRun.status, 0) << demoRun.err.toStdString();
    const test::CliRun importRun =
        test::runCli(folder.path(), {QStringLiteral("--quiet"), QStringLiteral("import-all")});
    ASSERT_EQ(importRun.status, 0) << importRun.err.toStdString();

    // Declared after the folder, so it is destroyed first and the database is closed before the
    // folder is deleted.
    db::Database history;
    history.open(folder.filePath(QStringLiteral("history.db")), db::Database::Access::ReadOnly);
    // One row for all races. EXISTS gives 1 or 0 per race, so a shared first rank still counts
    // once, and the cast lets a winner stored as "03" match horse 3. The WHERE clause keeps races
    // with at least one rated runner, which also means the count under 1.0 is never zero.
    const db::Snapshot rows = history.query(QStringLiteral(
        "SELECT count(*) AS races,"
        " sum(EXISTS (SELECT 1 FROM hist_runners AS r WHERE r.race_id = s.race_id AND r.card_rank = 1"
        "  AND r.umaban = CAST(s.first AS INTEGER))) AS best_wins,"
        " sum(EXISTS (SELECT 1 FROM hist_runners AS r WHERE r.race_id = s.race_id AND r.ninki_rank = 1"
        "  AND r.umaban = CAST(s.first AS INTEGER))) AS favourite_wins,"
        " sum(1.0 / (SELECT count(*) FROM hist_runners AS r WHERE r.race_id = s.race_id)) AS field_share"
        " FROM hist_results AS s"
        " WHERE EXISTS (SELECT 1 FROM hist_runners AS r WHERE r.race_id = s.race_id AND r.total_rate IS NOT NULL)"));
    const double races = rows.value(QStringLiteral("races")).toDouble();
    // Checked before the divisions: with no matching race the count is 0 and the sums are NULL.
    ASSERT_GT(races, 150);
    const double best = rows.value(QStringLiteral("best_wins")).toDouble() / races;
    const double favourite = rows.value(QStringLiteral("favourite_wins")).toDouble() / races;
    const double share = rows.value(QStringLiteral("field_share")).toDouble() / races;
    EXPECT_GT(best, 2 * share) << best << " against " << share;
    EXPECT_GT(favourite, 2 * share) << favourite << " against " << share;
    EXPECT_LT(best, 0.5);
    EXPECT_LT(favourite, 0.5);
}

TEST(DemoResults, TheSameDayDrawsTheSameResults)
{
    demo::DemoDayOptions options;
    options.racesPerVenue = 2;
    const demo::DemoDay day = demo::generateDemoDay(options);
    // Index 1 is the second race, the last one with two races per venue. Drawing it twice from one
    // day shows that a call leaves nothing behind that changes the next.
    EXPECT_EQ(demo::raceResult(day, 0, 1).order, demo::raceResult(day, 0, 1).order);
    EXPECT_EQ(demo::resultsFile(day, import::RecordFormat::KD3).bytes,
              demo::resultsFile(day, import::RecordFormat::KD3).bytes);
    // The day above was already generated and keeps its seed, so the two files compared differ in
    // the seed alone.
    options.seed = 2;
    EXPECT_NE(demo::resultsFile(demo::generateDemoDay(options), import::RecordFormat::KD3).bytes,
              demo::resultsFile(day, import::RecordFormat::KD3).bytes);
}

// The date given is the last day, and the count goes back over weekends: Sunday 2 June, Saturday 1
// June, then Sunday 26 May, skipping the weekdays between.
TEST(DemoDays, WritesConsecutiveWeekendDaysWithTheirResults)
{
    QTemporaryDir folder;
    const test::CliRun run = test::runCli(folder.path(), {QStringLiteral("demo"), QStringLiteral("20240602"),
                                                          QStringLiteral("--days"), QStringLiteral("3")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // Standard output is compared whole, oldest day first with two files per day. The results
    // files are looked for in the error stream, and their names on standard output would fail this
    // line.
    EXPECT_EQ(run.out, QStringLiteral("kd3_hb240526.LZH\nkd3_jb240526.LZH\nkd3_hb240601.LZH\nkd3_jb240601.LZH\n"
                                      "kd3_hb240602.LZH\nkd3_jb240602.LZH\n"));
    for (const char* results : {"kd3_ib240526.LZH", "kd3_ib240601.LZH", "kd3_ib240602.LZH"})
        EXPECT_TRUE(run.err.contains(QLatin1String(results))) << results;

    // Zero, a word and a count that is too large must each end with status 2 exactly, so a failure
    // with another status does not pass.
    for (const char* bad : {"0", "x", "401"}) {
        EXPECT_EQ(
            test::runCli(folder.path(), {QStringLiteral("demo"), QStringLiteral("--days"), QLatin1String(bad)}).status,
            2)
            << bad;
    }
}

} // namespace
