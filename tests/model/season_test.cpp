/*
 * Judges the fitted model against synthetic seasons whose truth is known. One season is split by
 * race order, the model is fitted on the first part, and its win and place probabilities for the
 * rest are tested for calibration and compared by log loss with the market and the index alone. A
 * second test compares a refit from an earlier model with a fit from scratch, and the last checks
 * the evaluation helpers on small numbers worked by hand.
 */
#include "model/combined_model.h"
#include "model/evaluation.h"
#include "model/place_probability.h"
#include "synthetic_season.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace tarbek::model;
using tarbek::model::synthetic::SyntheticRace;
using tarbek::model::synthetic::syntheticSeason;

namespace {

// Takes the half-open range [begin, end) and drops the true win probabilities, so the fit can't
// see them.
std::vector<Race> racesOf(const std::vector<SyntheticRace>& season, size_t begin, size_t end)
{
    std::vector<Race> races;
    for (size_t r = begin; r < end; ++r) {
        races.push_back(season[r].race);
    }
    return races;
}

void expectCalibrated(const char* what, const std::vector<double>& predicted, const std::vector<bool>& happened)
{
    int checked = 0;
    for (const CalibrationBin& bin : calibrationByDeciles(predicted, happened)) {
        if (bin.count < 30) {
            continue;
        }
        ++checked;
        EXPECT_TRUE(bin.predictionWithinInterval())
            << what << " " << bin.bandLower << "–" << bin.bandUpper << ": predicted " << bin.meanPredicted
            << ", observed " << bin.observedFrequency << " of " << bin.count << " [" << bin.interval.lower << ", "
            << bin.interval.upper << "]";
    }
    // Without this floor, predictions crowded into one or two bins, or too few cases to fill them,
    // would pass unchecked.
    EXPECT_GE(checked, 4) << what;
}

// Fitted on the first part of a season whose truth is known, judged on the
// rest: the combined probabilities are calibrated for win and place, and
// beat both the market and the index alone.
TEST(SyntheticSeason, HeldOutFiguresAreCalibratedAndBeatEachSource)
{
    const std::vector<SyntheticRace> season = syntheticSeason(9000, 20240601);
    const std::vector<Race> training = racesOf(season, 0, 4000);
    const std::vector<Race> heldOut = racesOf(season, 4000, season.size());

    const CombinedModel model = fitCombinedModel(training, 2);
    ASSERT_EQ(model.first.status, FitStatus::Converged);
    ASSERT_EQ(model.second.status, FitStatus::Converged);
    ASSERT_EQ(model.place.secondStatus, FitStatus::Converged);
    ASSERT_EQ(model.place.thirdStatus, FitStatus::Converged);
    // The index feature matters, the irrelevant one does not; both stages
    // give each source a weight of its own.
    EXPECT_GT(model.first.coefficients[0], 5 * model.first.standardErrors[0]);
    EXPECT_LT(std::abs(model.first.coefficients[1]), 3 * model.first.standardErrors[1]);
    EXPECT_GT(model.second.coefficients[0], 5 * model.second.standardErrors[0]);
    EXPECT_GT(model.second.coefficients[1], 5 * model.second.standardErrors[1]);
    // Powers below 1: Harville's ordering rates favourites too high for
    // second and third.
    EXPECT_LT(model.place.second, 1.0);
    // The season is drawn with powers 0.8 and 0.65; the 0.1 leaves room for the error of the
    // estimate.
    EXPECT_LT(model.place.third, model.place.second + 0.1);

    // One entry per held-out race, in the same order as heldOut, because logLoss pairs the two by
    // position.
    std::vector<std::vector<double>> combined;
    std::vector<std::vector<double>> market;
    std::vector<std::vector<double>> index;
    std::vector<double> winPredicted;
    std::vector<bool> won;
    std::vector<double> placePredicted;
    std::vector<bool> placed;
    for (const Race& race : heldOut) {
        combined.push_back(winProbabilities(race, model));
        market.push_back(marketProbabilities(race));
        index.push_back(indexProbabilities(race, model));
        const std::vector<double> place = placeProbabilities(race, combined.back(), model.place);
        const int paid = paidPlaces(startersOf(race));
        for (size_t i = 0; i < race.runners.size(); ++i) {
            winPredicted.push_back(combined.back()[i]);
            won.push_back(race.runners[i].position == 1);
            placePredicted.push_back(place[i]);
            // Just the first three have a position here, and with seven starters or fewer the
            // third isn't paid: in a race of six, position 3 counts as not placed.
            placed.push_back(race.runners[i].position >= 1 && race.runners[i].position <= paid);
        }
    }
    expectCalibrated("win", winPredicted, won);
    expectCalibrated("place", placePredicted, placed);

    const LogLoss combinedLoss = logLoss(heldOut, combined);
    const LogLoss marketLoss = logLoss(heldOut, market);
    const LogLoss indexLoss = logLoss(heldOut, index);
    EXPECT_EQ(combinedLoss.races, static_cast<int>(heldOut.size()));
    EXPECT_LT(combinedLoss.perRace, marketLoss.perRace);
    EXPECT_LT(combinedLoss.perRace, indexLoss.perRace);
}

// Refitting from the last fit on a season with one more week converges at
// once and moves the coefficients little.
TEST(SyntheticSeason, WarmStartRefitsQuickly)
{
    const std::vector<SyntheticRace> season = syntheticSeason(3000, 77);
    const CombinedModel first = fitCombinedModel(racesOf(season, 0, 2900), 2);
    const CombinedModel cold = fitCombinedModel(racesOf(season, 0, season.size()), 2);
    // Same races as the cold fit, but started from the model of the first 2900. Both should reach
    // the same optimum, so the start may save iterations but must not shift the result.
    const CombinedModel warm = fitCombinedModel(racesOf(season, 0, season.size()), 2, first);
    ASSERT_TRUE(warm.first.converged());
    EXPECT_LE(warm.first.iterations, cold.first.iterations);
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(warm.first.coefficients[k], cold.first.coefficients[k], 1e-6);
        EXPECT_NEAR(warm.second.coefficients[k], cold.second.coefficients[k], 1e-6);
    }
    EXPECT_NEAR(warm.place.second, cold.place.second, 1e-6);
}

TEST(Evaluation, WilsonIntervalAndLogLoss)
{
    const Interval half = wilsonInterval(50, 100);
    EXPECT_NEAR(half.lower, 0.4038, 1e-4);
    EXPECT_NEAR(half.upper, 0.5962, 1e-4);
    const Interval none = wilsonInterval(0, 30);
    // With no hits the lower end is exactly 0 and the upper is z²/(n + z²) = 3.8416 / 33.8416 at z
    // = 1.96.
    EXPECT_EQ(none.lower, 0.0);
    EXPECT_NEAR(none.upper, 0.1135, 1e-4);

    Race race;
    race.runners.resize(3);
    race.runners[0].position = 1;
    race.runners[1].position = 1;
    Race noWinner;
    noWinner.runners.resize(2);
    // The dead heat averages the losses of its two winners, (0.693 + 1.386) / 2 = 1.040. The race
    // without a winner is left out of the count and the mean.
    const LogLoss loss = logLoss({race, noWinner}, {{0.5, 0.25, 0.25}, {0.5, 0.5}});
    EXPECT_EQ(loss.races, 1);
    EXPECT_NEAR(loss.perRace, -(std::log(0.5) + std::log(0.25)) / 2, 1e-12);

    const std::vector<CalibrationBin> bins = calibrationByDeciles({0.05, 0.15, 0.95, 1.0}, {false, true, true, true});
    ASSERT_EQ(bins.size(), 10u);
    EXPECT_EQ(bins[0].count, 1);
    EXPECT_EQ(bins[1].observedFrequency, 1.0);
    // A prediction of exactly 1.0 belongs to the last bin, though 1.0 × 10 would give index 10; it
    // joins 0.95, and the mean is 0.975.
    EXPECT_EQ(bins[9].count, 2);
    EXPECT_NEAR(bins[9].meanPredicted, 0.975, 1e-12);
}

} // namespace
