#include "model/conditional_logit.h"
#include "model/race.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace tarbek::model;

namespace {

Runner runner(std::vector<double> features, int position = 0, bool scratched = false)
{
    Runner r;
    r.features = std::move(features);
    r.position = position;
    r.scratched = scratched;
    return r;
}

// Races of mixed sizes with three features and one scratched runner each.
std::vector<Race> randomRaces(int count, unsigned seed)
{
    std::mt19937_64 random(seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::vector<Race> races;
    for (int r = 0; r < count; ++r) {
        Race race;
        const int n = 3 + r % 10;
        for (int i = 0; i < n; ++i) {
            race.runners.push_back(runner({normal(random), normal(random), normal(random)}, 0, i == n - 1));
        }
        race.runners[r % (n - 1)].position = 1;
        races.push_back(race);
    }
    return races;
}

TEST(ConditionalLogit, GradientAndHessianMatchFiniteDifferences)
{
    const std::vector<Race> races = randomRaces(40, 7);
    const std::vector<double> b = {0.3, -0.5, 0.8};
    const LogitDerivatives at = logitDerivatives(races, b);
    const double h = 1e-5;
    for (int k = 0; k < 3; ++k) {
        std::vector<double> up = b;
        std::vector<double> down = b;
        up[k] += h;
        down[k] -= h;
        const LogitDerivatives above = logitDerivatives(races, up);
        const LogitDerivatives below = logitDerivatives(races, down);
        EXPECT_NEAR(at.gradient[k], (above.logLikelihood - below.logLikelihood) / (2 * h), 1e-6) << k;
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(at.hessian[j * 3 + k], (above.gradient[j] - below.gradient[j]) / (2 * h), 1e-6) << j << k;
        }
    }
}

// Two-runner races whose only feature differs by 1: P(the first wins) is
// σ(b). The first wins 3 of 4, so the unpenalised optimum is b = log 3, and
// the information 4·σ(1 - σ) = 0.75 gives the standard error.
TEST(ConditionalLogit, NewtonFindsTheKnownOptimum)
{
    std::vector<Race> races;
    for (int r = 0; r < 4; ++r) {
        Race race;
        race.runners = {runner({1.0}, r < 3 ? 1 : 0), runner({0.0}, r < 3 ? 0 : 1)};
        races.push_back(race);
    }
    const LogitFit fit = fitConditionalLogit(races, 1, {}, {.l2Penalty = 0.0});
    ASSERT_EQ(fit.status, FitStatus::Converged);
    EXPECT_NEAR(fit.coefficients[0], std::log(3.0), 1e-9);
    EXPECT_NEAR(fit.standardErrors[0], 1.0 / std::sqrt(0.75), 1e-7);
    EXPECT_NEAR(fit.logLikelihood, 3 * std::log(0.75) + std::log(0.25), 1e-12);
    EXPECT_EQ(fit.races, 4);

    // Started from its own optimum, the fit stops at once.
    const LogitFit again = fitConditionalLogit(races, 1, fit, {.l2Penalty = 0.0});
    EXPECT_EQ(again.status, FitStatus::Converged);
    EXPECT_EQ(again.iterations, 0);
}

// Both winners of a dead heat count as wins: the race weighs as two races,
// each won by one of them.
TEST(ConditionalLogit, DeadHeatCountsBothWinners)
{
    Race deadHeat;
    deadHeat.runners = {runner({1.0, 0.2}, 1), runner({0.5, -1.0}, 1), runner({-0.3, 0.4}), runner({0.0, 0.0})};
    Race firstWins = deadHeat;
    firstWins.runners[1].position = 0;
    Race secondWins = deadHeat;
    secondWins.runners[0].position = 0;
    const std::vector<double> b = {0.7, -0.2};
    const LogitDerivatives together = logitDerivatives({deadHeat}, b);
    const LogitDerivatives apart = logitDerivatives({firstWins, secondWins}, b);
    EXPECT_NEAR(together.logLikelihood, apart.logLikelihood, 1e-12);
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(together.gradient[k], apart.gradient[k], 1e-12);
    }
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(together.hessian[k], apart.hessian[k], 1e-12);
    }
    const LogitFit fit = fitConditionalLogit(std::vector<Race>{deadHeat}, 2);
    EXPECT_EQ(fit.status, FitStatus::Converged);
}

// One race whose winner has the highest feature: without the penalty the
// likelihood grows without bound; with it the fit stays finite.
TEST(ConditionalLogit, OneRaceFitsFinitely)
{
    Race race;
    race.runners = {runner({2.0}, 1), runner({1.0}), runner({0.0}), runner({-1.0})};
    const LogitFit fit = fitConditionalLogit(std::vector<Race>{race}, 1);
    ASSERT_EQ(fit.status, FitStatus::Converged);
    ASSERT_TRUE(std::isfinite(fit.coefficients[0]));
    EXPECT_GT(fit.coefficients[0], 0.0);
    EXPECT_TRUE(std::isfinite(fit.standardErrors[0]));
    double sum = 0;
    for (double p : logitProbabilities(race, fit.coefficients)) {
        EXPECT_TRUE(std::isfinite(p));
        sum += p;
    }
    EXPECT_NEAR(sum, 1.0, 1e-12);
}

struct LeftOutCase {
    const char* name;
    Race race;
};

TEST(ConditionalLogit, LeavesOutRacesItCannotUse)
{
    Race noWinner;
    noWinner.runners = {runner({1.0}), runner({0.0})};
    Race oneStarter;
    oneStarter.runners = {runner({1.0}, 1), runner({0.0}, 0, true)};
    Race scratchedWinner;
    scratchedWinner.runners = {runner({1.0}, 1, true), runner({0.0}), runner({0.5})};
    Race otherLength;
    otherLength.runners = {runner({1.0, 2.0}, 1), runner({0.0, 1.0})};
    for (const LeftOutCase& c :
         {LeftOutCase{"no winner", noWinner}, LeftOutCase{"one starter", oneStarter},
          LeftOutCase{"scratched winner", scratchedWinner}, LeftOutCase{"features of another length", otherLength}}) {
        const LogitFit fit = fitConditionalLogit(std::vector<Race>{c.race}, 1);
        EXPECT_EQ(fit.status, FitStatus::NoRaces) << c.name;
        EXPECT_EQ(fit.races, 0) << c.name;
        EXPECT_EQ(fit.coefficients, std::vector<double>{0.0}) << c.name;
    }
}

// A fit that fails keeps the previous good one and says why; the
// probabilities it gives are those of the previous fit.
TEST(ConditionalLogit, FailedFitKeepsThePreviousOne)
{
    const std::vector<Race> races = randomRaces(60, 11);
    const LogitFit good = fitConditionalLogit(races, 3);
    ASSERT_EQ(good.status, FitStatus::Converged);

    std::vector<Race> shifted = randomRaces(60, 12);
    const LogitFit cut = fitConditionalLogit(shifted, 3, good, {.maxIterations = 1});
    EXPECT_EQ(cut.status, FitStatus::NotConverged);
    EXPECT_EQ(cut.coefficients, good.coefficients);
    EXPECT_EQ(cut.standardErrors, good.standardErrors);

    std::vector<Race> broken = races;
    broken[5].runners[0].features[1] = std::numeric_limits<double>::quiet_NaN();
    const LogitFit nonFinite = fitConditionalLogit(broken, 3, good);
    EXPECT_EQ(nonFinite.status, FitStatus::NonFinite);
    EXPECT_EQ(nonFinite.coefficients, good.coefficients);

    std::vector<Race> huge = races;
    huge[3].runners[1].features[0] = 1e308;
    huge[3].runners[2].features[0] = -1e308;
    const LogitFit overflow = fitConditionalLogit(huge, 3, good);
    EXPECT_NE(overflow.status, FitStatus::Converged);
    EXPECT_EQ(overflow.coefficients, good.coefficients);

    // The runner with the missing feature gets no NaN: the race falls back to
    // equal chances.
    for (double p : logitProbabilities(broken[5], nonFinite.coefficients)) {
        EXPECT_TRUE(std::isfinite(p));
    }
}

TEST(ConditionalLogit, ProbabilitiesStayFiniteForExtremeScores)
{
    Race race;
    race.runners = {runner({800.0}), runner({-800.0}), runner({0.0}, 0, true), runner({799.0})};
    const std::vector<double> p = logitProbabilities(race, {1.0});
    EXPECT_NEAR(p[0], 1.0 / (1.0 + std::exp(-1.0)), 1e-12);
    EXPECT_EQ(p[1], 0.0);
    EXPECT_EQ(p[2], 0.0);
    EXPECT_NEAR(p[0] + p[1] + p[3], 1.0, 1e-12);
    const std::vector<double> logs = logitLogProbabilities(race, {1.0});
    EXPECT_NEAR(logs[1], -1600.0 - std::log1p(std::exp(-1.0)), 1e-9);
    EXPECT_TRUE(std::isinf(logs[2]));
}

// The contributions against the race's mean explain the odds between two
// starters: their difference in score is the difference of their sums.
TEST(ConditionalLogit, FeatureContributionsExplainTheProbabilities)
{
    Race race;
    race.runners = {runner({1.0, 2.0}), runner({3.0, 0.0}), runner({9.0, 9.0}, 0, true), runner({2.0, 1.0})};
    const std::vector<double> b = {0.5, -0.25};
    const std::vector<std::vector<double>> contributions = featureContributions(race, b);
    ASSERT_EQ(contributions.size(), 4u);
    EXPECT_EQ(contributions[0], (std::vector<double>{-0.5, -0.25}));
    EXPECT_EQ(contributions[1], (std::vector<double>{0.5, 0.25}));
    EXPECT_TRUE(contributions[2].empty());
    EXPECT_EQ(contributions[3], (std::vector<double>{0.0, 0.0}));
    const std::vector<double> p = logitProbabilities(race, b);
    const double sum0 = contributions[0][0] + contributions[0][1];
    const double sum1 = contributions[1][0] + contributions[1][1];
    EXPECT_NEAR(std::log(p[1] / p[0]), sum1 - sum0, 1e-12);

    EXPECT_TRUE(featureContributions(race, {1.0})[0].empty());
}

} // namespace
