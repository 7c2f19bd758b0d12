#pragma once

#include <QString>
#include <QtGlobal>

#include <span>
#include <vector>

namespace tarbek::bets {

// A runner one may back to win: the forecast's 勝率 and the odds offered
// (the return per 1 staked, stake included, as JRA shows them).
struct KellyCandidate {
    int horseNumber = 0;
    double probability = 0;
    double odds = 0;
};

// Kelly's stakes for several runners of one race at once, as shares of the
// bank (Smoczynski and Tomkins 2010): the runners are taken by expected
// return p·odds, best first, while it exceeds the reserve rate
// R = (1 − Σp) / (1 − Σ1/odds) of those taken; each gets p − R / odds, and R
// is the share kept. Backing them so maximises the expected log of the bank
// after the race. Only runners with a chance and odds above 1 are weighed.
struct KellyShare {
    int horseNumber = 0;
    double share = 0;
};
struct KellySolution {
    std::vector<KellyShare> shares; // best expected return first
    double reserve = 1;
};
KellySolution simultaneousKelly(std::span<const KellyCandidate> candidates);

// How the stakes are sized: a fraction of Kelly's (¼ by default: the full
// stake, with a forecast that errs, grows the bank more slowly and swings
// it far more), rounded down to whole units of 100 円, the race's stakes
// together at most a share of the bank.
struct StakeRules {
    qint64 bank = 0; // 資金, yen
    double fraction = 0.25;
    double raceCap = 0.10;
    qint64 unit = 100;
};

// Why the rules size no stakes (a bank of 0 or below, a fraction or a cap
// outside (0, 1]), in the words the user reads; empty when they are fine.
QString stakeRulesProblem(const StakeRules& rules);

struct Stake {
    int horseNumber = 0;
    double probability = 0;
    double odds = 0;
    double kellyShare = 0; // full Kelly's share of the bank
    qint64 yen = 0;        // after the fraction, the cap and the rounding
};

// The 単勝 stakes of a race: Kelly's solution over the runners at 期待値
// ≥ 100 %, scaled by the fraction; when they come to more than the cap of
// the bank, all are scaled down alike to it; each rounded down to the unit.
// Runners Kelly chooses but whose stake rounds to 0 stay in the plan with 0.
struct StakePlan {
    std::vector<Stake> stakes; // best expected return first
    qint64 total = 0;
    bool capped = false;
    QString problem; // see stakeRulesProblem; no stakes then
};
StakePlan winStakes(std::span<const KellyCandidate> runners, const StakeRules& rules);

} // namespace tarbek::bets
