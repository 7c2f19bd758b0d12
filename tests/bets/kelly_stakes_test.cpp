/*
 * Checks the Kelly solver first and then the yen stakes built on it. The solver is held against
 * the closed formula for one runner, and against random nudges of its own answer in simulated
 * races, scored by a growth function written here independently of it. The staking tests then
 * apply the fraction, the race cap and the rounding to 100 yen, recomputing the expected amounts
 * from the solver's shares. Rules out of range must give a message and no stakes.
 */
#include "bets/kelly_stakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace tarbek::bets;

namespace {

// The expected log of the bank after the race, per 1 of bank, when the
// shares are staked and the rest kept: a winner among them returns
// share × odds, and every race has exactly one winner (probabilities of the
// runners not listed make up the rest).
double expectedLogGrowth(const std::vector<KellyCandidate>& runners, const std::vector<double>& shares)
{
    // The shares must sum to less than 1, or the logarithm of what is kept is undefined. For a
    // chance of 0.3 at odds 4.5 and a share of 0.1, a win leaves 0.9 + 0.45 = 1.35 and a loss 0.9,
    // so the growth is 0.3 × ln 1.35 + 0.7 × ln 0.9, about 0.016.
    double kept = 1;
    for (double share : shares)
        kept -= share;
    double growth = 0;
    double others = 1;
    for (size_t i = 0; i < runners.size(); ++i) {
        growth += runners[i].probability * std::log(kept + shares[i] * runners[i].odds);
        others -= runners[i].probability;
    }
    return growth + others * std::log(kept);
}

// Puts the solution's shares in the order of the runners, matching by horse number, because the
// solution lists only the runners it backs. The rest stay at 0. Horse numbers must be unique, or
// two runners would receive the same share.
std::vector<double> sharesFor(const std::vector<KellyCandidate>& runners, const KellySolution& solution)
{
    std::vector<double> shares(runners.size(), 0.0);
    for (const KellyShare& share : solution.shares) {
        for (size_t i = 0; i < runners.size(); ++i) {
            if (runners[i].horseNumber == share.horseNumber)
                shares[i] = share.share;
        }
    }
    return shares;
}

TEST(SimultaneousKelly, OneRunnerIsKellysOwnStake)
{
    // p − (1 − p) / (odds − 1), the classic single bet.
    const std::vector<KellyCandidate> one{{7, 0.3, 4.5}};
    const KellySolution solution = simultaneousKelly(one);
    ASSERT_EQ(solution.shares.size(), 1u);
    EXPECT_NEAR(solution.shares[0].share, 0.3 - 0.7 / 3.5, 1e-12);
}

TEST(SimultaneousKelly, NoPerturbationOfTheSolutionGrowsTheBankFaster)
{
    // Races of a market with its 20 % take, the forecast differing from it:
    // the solution is the maximum of the expected log growth over every
    // allocation that keeps something back.
    std::mt19937_64 random(7);
    std::gamma_distribution<double> strength(1.0, 1.0);
    std::lognormal_distribution<double> disagreement(0.0, 0.4);
    std::normal_distribution<double> nudge(0.0, 0.01);
    int racesWithSeveral = 0;
    for (int race = 0; race < 200; ++race) {
        // Field sizes run from 8 to 18 as the race index cycles.
        const int n = 8 + race % 11;
        std::vector<double> market(n), forecast(n);
        double marketSum = 0, forecastSum = 0;
        for (int i = 0; i < n; ++i) {
            market[i] = strength(random);
            forecast[i] = market[i] * disagreement(random);
            marketSum += market[i];
            forecastSum += forecast[i];
        }
        std::vector<KellyCandidate> runners;
        for (int i = 0; i < n; ++i)
            runners.push_back({i + 1, forecast[i] / forecastSum, 0.8 * marketSum / market[i]});
        // The odds come from the market's strengths and the chances from the disturbed ones, so
        // some runners are priced above their chance. One holding a quarter of the market pays 0.8
        // / 0.25 = 3.2.
        const KellySolution solution = simultaneousKelly(runners);
        racesWithSeveral += solution.shares.size() >= 2 ? 1 : 0;
        const std::vector<double> best = sharesFor(runners, solution);
        const double growth = expectedLogGrowth(runners, best);
        EXPECT_GE(growth, -1e-15) << "keeping everything grows by 0";
        for (int trial = 0; trial < 50; ++trial) {
            std::vector<double> other = best;
            double total = 0;
            // Nudges also reach runners with a share of 0, so backing an extra runner is tried as
            // well. Negative results are cut to 0, as a stake cannot be negative.
            for (double& share : other) {
                share = std::max(0.0, share + nudge(random));
                total += share;
            }
            if (total >= 1)
                continue;
            // Expected log growth is concave in the shares, so an allocation that no small step
            // improves is the best one overall. The margin only absorbs rounding.
            EXPECT_LE(expectedLogGrowth(runners, other), growth + 1e-12) << "race " << race;
        }
        for (const KellyShare& share : solution.shares)
            EXPECT_GT(share.share, 0);
    }
    EXPECT_GT(racesWithSeveral, 20) << "the races test the simultaneous form, not one runner at a time";
}

TEST(SimultaneousKelly, NothingWithoutAnEdge)
{
    // Every runner priced at or below its chance.
    const std::vector<KellyCandidate> fair{{1, 0.5, 1.9}, {2, 0.3, 3.0}, {3, 0.2, 4.0}};
    EXPECT_TRUE(simultaneousKelly(fair).shares.empty());
    const std::vector<KellyCandidate> broken{
        {1, std::numeric_limits<double>::quiet_NaN(), 5.0}, {2, 0.4, 0.0}, {3, 0.0, 10.0}};
    // A chance that is not a number, odds of 0 and a chance of 0 must each be passed over without
    // spoiling the result.
    EXPECT_TRUE(simultaneousKelly(broken).shares.empty());
}

TEST(WinStakes, FractionCapAndRoundingDownTo100Yen)
{
    const std::vector<KellyCandidate> runners{{3, 0.30, 4.5}, {8, 0.12, 10.0}, {1, 0.40, 2.0}};
    const StakeRules rules{.bank = 100000, .fraction = 0.25, .raceCap = 0.10};
    const StakePlan plan = winStakes(runners, rules);
    ASSERT_TRUE(plan.problem.isEmpty());
    ASSERT_EQ(plan.stakes.size(), 2u) << "1 is at 期待値 80 %";
    // Runner 1 is left out here because it should not affect the others. The full shares are about
    // 0.1098 and 0.0344, so a quarter of them on 100,000 yen is about 2,746 and 861, which round
    // down to 2,700 and 800.
    const KellySolution full = simultaneousKelly(std::vector<KellyCandidate>{runners[0], runners[1]});
    qint64 total = 0;
    for (size_t i = 0; i < plan.stakes.size(); ++i) {
        const Stake& stake = plan.stakes[i];
        EXPECT_EQ(stake.horseNumber, full.shares[i].horseNumber);
        EXPECT_EQ(stake.yen % 100, 0);
        const double wanted = 0.25 * full.shares[i].share * 100000;
        // Together with the check for whole hundreds, these two bounds leave one possible amount,
        // the wanted sum rounded down.
        EXPECT_LE(stake.yen, wanted);
        EXPECT_GT(stake.yen, wanted - 100);
        total += stake.yen;
    }
    EXPECT_EQ(plan.total, total);
    EXPECT_FALSE(plan.capped);

    // Full Kelly on a large edge wants more than a tenth of the bank.
    const StakePlan capped = winStakes(std::vector<KellyCandidate>{{5, 0.5, 4.0}}, {.bank = 100000, .fraction = 1.0});
    // Full Kelly is 0.5 − 0.5 / 3, a third of the bank or about 33,333 yen, which the default cap
    // of a tenth cuts to 10,000.
    EXPECT_TRUE(capped.capped);
    ASSERT_EQ(capped.stakes.size(), 1u);
    EXPECT_EQ(capped.stakes[0].yen, 10000);

    // A stake below the unit rounds to 0 and stays in the plan.
    const StakePlan small = winStakes(std::vector<KellyCandidate>{{2, 0.2, 5.5}}, {.bank = 1000});
    // Even the full share, 0.2 − 0.8 / 4.5, is only about 22 yen of this bank.
    ASSERT_EQ(small.stakes.size(), 1u);
    EXPECT_EQ(small.stakes[0].yen, 0);
}

TEST(WinStakes, BadRulesSayWhyAndStakeNothing)
{
    // This runner is worth 0.30 × 4.5 = 1.35, so an empty plan can only come from the rules.
    const std::vector<KellyCandidate> runners{{3, 0.30, 4.5}};
    struct Case {
        StakeRules rules;
        const char16_t* message;
    };
    // Comparisons with NaN are false, so a check that only asks whether the value is too low or
    // too high would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {{.bank = 0}, u"資金が 0 円のため賭け金はありません"},
        {{.bank = -500}, u"資金は 0 円より多く指定してください（-500 円）"},
        {{.bank = 1000, .fraction = 0}, u"ケリー基準の割合は 0 より大きく 1 以下で指定してください（0）"},
        {{.bank = 1000, .fraction = -0.25}, u"ケリー基準の割合は 0 より大きく 1 以下で指定してください（-0.25）"},
        {{.bank = 1000, .fraction = 1.5}, u"ケリー基準の割合は 0 より大きく 1 以下で指定してください（1.5）"},
        {{.bank = 1000, .fraction = nan}, u"ケリー基準の割合は 0 より大きく 1 以下で指定してください（NaN）"},
        {{.bank = 1000, .raceCap = 0},
         u"1レースの賭け金の上限は資金の 0 % より大きく 100 % 以下で指定してください（0%）"},
        {{.bank = 1000, .raceCap = 2},
         u"1レースの賭け金の上限は資金の 0 % より大きく 100 % 以下で指定してください（200%）"},
    };
    for (const Case& c : cases) {
        const StakePlan plan = winStakes(runners, c.rules);
        // The whole message is compared, including the refused value at its end. The race cap is
        // shown as a percentage, so 2 appears as 200%.
        EXPECT_EQ(plan.problem, QString::fromUtf16(c.message));
        EXPECT_TRUE(plan.stakes.empty());
        EXPECT_EQ(plan.total, 0);
    }
    EXPECT_TRUE(stakeRulesProblem({.bank = 1000, .fraction = 1.0, .raceCap = 1.0}).isEmpty()) << "1 is within";
}

} // namespace
