/*
 * Sizes win bets on several runners of one race by Kelly's rule. winStakes checks the rules, keeps
 * the runners worth backing, has simultaneousKelly work out each one's share of the bank, then
 * applies the fraction, the race cap and the rounding to whole units. A problem with the rules
 * ends the plan before anything is computed.
 */
#include "bets/kelly_stakes.h"

#include <algorithm>
#include <cmath>

namespace tarbek::bets {

namespace {

bool usable(const KellyCandidate& candidate)
{
    // Odds of exactly 1 are shut out because 1/odds would then be 1 and leave the reserve formula
    // dividing by zero.
    return std::isfinite(candidate.probability) && std::isfinite(candidate.odds) && candidate.probability > 0 &&
           candidate.probability < 1 && candidate.odds > 1;
}

bool withinUnitInterval(double value)
{
    return std::isfinite(value) && value > 0 && value <= 1;
}

QString shareAsPercent(double share)
{
    return std::isfinite(share) ? QString::number(100 * share, 'g', 4) + u'%' : QStringLiteral("NaN");
}

} // namespace

KellySolution simultaneousKelly(std::span<const KellyCandidate> candidates)
{
    std::vector<KellyCandidate> taken;
    for (const KellyCandidate& candidate : candidates) {
        if (usable(candidate))
            taken.push_back(candidate);
    }
    // The loop below stops at the first runner that fails, which is right only with the best
    // return first. Equal returns keep the caller's order.
    std::stable_sort(taken.begin(), taken.end(), [](const KellyCandidate& a, const KellyCandidate& b) {
        return a.probability * a.odds > b.probability * b.odds;
    });
    KellySolution solution;
    double probabilities = 0;
    double inverseOdds = 0;
    size_t chosen = 0;
    for (const KellyCandidate& candidate : taken) {
        if (candidate.probability * candidate.odds <= solution.reserve)
            break;
        // Backing runners whose 1/odds sum to 1 or more would leave no
        // reserve rate: a bet the pool cannot offer with its take.
        const double nextInverse = inverseOdds + 1 / candidate.odds;
        if (nextInverse >= 1)
            break;
        probabilities += candidate.probability;
        inverseOdds = nextInverse;
        // Chances 0.5 at odds 3 and 0.3 at odds 4: the first gives 0.5 / 0.6667 = 0.75, and the
        // second, returning 1.2, lowers it to 0.2 / 0.4167 = 0.48.
        solution.reserve = (1 - probabilities) / (1 - inverseOdds);
        ++chosen;
    }
    // Shares need the final reserve, hence a second pass. In the example they are 0.5 − 0.48/3 =
    // 0.34 and 0.3 − 0.48/4 = 0.18, which with the reserve make 1.
    for (size_t i = 0; i < chosen; ++i) {
        const double share = taken[i].probability - solution.reserve / taken[i].odds;
        if (share > 0)
            solution.shares.push_back(KellyShare{taken[i].horseNumber, share});
    }
    return solution;
}

QString stakeRulesProblem(const StakeRules& rules)
{
    if (rules.bank == 0)
        return QString::fromUtf16(u"資金が 0 円のため賭け金はありません");
    if (rules.bank < 0)
        return QString::fromUtf16(u"資金は 0 円より多く指定してください（%1 円）").arg(rules.bank);
    if (!withinUnitInterval(rules.fraction))
        return QString::fromUtf16(u"ケリー基準の割合は 0 より大きく 1 以下で指定してください（%1）")
            .arg(std::isfinite(rules.fraction) ? QString::number(rules.fraction) : QStringLiteral("NaN"));
    if (!withinUnitInterval(rules.raceCap))
        return QString::fromUtf16(u"1レースの賭け金の上限は資金の 0 % より大きく 100 % 以下で指定してください（%1）")
            .arg(shareAsPercent(rules.raceCap));
    if (rules.unit <= 0)
        return QString::fromUtf16(u"賭け金の単位は 1 円以上で指定してください");
    return {};
}

StakePlan winStakes(std::span<const KellyCandidate> runners, const StakeRules& rules)
{
    StakePlan plan;
    plan.problem = stakeRulesProblem(rules);
    if (!plan.problem.isEmpty())
        return plan;
    std::vector<KellyCandidate> valued;
    for (const KellyCandidate& runner : runners) {
        // Once the reserve has fallen below 1, Kelly's rule could also take a runner returning
        // less than its stake; this filter keeps such runners out.
        if (usable(runner) && runner.probability * runner.odds >= 1)
            valued.push_back(runner);
    }
    const KellySolution kelly = simultaneousKelly(valued);
    const double bank = static_cast<double>(rules.bank);
    double wanted = 0;
    for (const KellyShare& share : kelly.shares)
        wanted += rules.fraction * share.share * bank;
    const double cap = rules.raceCap * bank;
    // One scale for all stakes keeps their proportions. With a bank of 100000, a fraction of 0.25
    // and a cap of 0.10, shares 0.34 and 0.18 want 13000 against 10000, so 8500 and 4500 shrink to
    // about 6538 and 3461, then round down to 6500 and 3400.
    const double scale = wanted > cap ? cap / wanted : 1.0;
    plan.capped = wanted > cap;
    for (const KellyShare& share : kelly.shares) {
        // Each share came from valued, so a match exists. Horse numbers must be unique, since the
        // first match supplies the chance and odds.
        const auto runner = std::find_if(valued.begin(), valued.end(), [&](const KellyCandidate& candidate) {
            return candidate.horseNumber == share.horseNumber;
        });
        Stake stake;
        stake.horseNumber = share.horseNumber;
        stake.probability = runner->probability;
        stake.odds = runner->odds;
        stake.kellyShare = share.share;
        const double yen = rules.fraction * share.share * bank * scale;
        // The last bit of rounding must not cost a whole unit (3000 円 as
        // 2999.9999…).
        stake.yen = static_cast<qint64>(std::floor(yen / static_cast<double>(rules.unit) + 1e-9)) * rules.unit;
        plan.total += stake.yen;
        plan.stakes.push_back(stake);
    }
    return plan;
}

} // namespace tarbek::bets
