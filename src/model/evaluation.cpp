/*
 * Scores win predictions against results, as a log loss per race and as a table of ten probability
 * bands setting predicted against observed frequency. The band table takes the uncertainty of each
 * band's frequency from wilsonInterval. No state is shared, and inputs are paired by index up to
 * the shorter one, so predictions must come in the same order as the races, runners or outcomes
 * they belong to.
 */
#include "model/evaluation.h"

#include <algorithm>
#include <cmath>

namespace tarbek::model {

namespace {

// A winner given probability 0 would make the loss infinite.
constexpr double kLossFloor = 1e-15;

} // namespace

LogLoss logLoss(const std::vector<Race>& races, const std::vector<std::vector<double>>& winProbabilities)
{
    LogLoss loss;
    double total = 0;
    for (size_t r = 0; r < races.size() && r < winProbabilities.size(); ++r) {
        const Race& race = races[r];
        if (winProbabilities[r].size() != race.runners.size()) {
            // Without one probability per runner the pairing is unknown, so the race enters
            // neither the sum nor loss.races.
            continue;
        }
        double raceTotal = 0;
        int winners = 0;
        for (size_t i = 0; i < race.runners.size(); ++i) {
            if (!race.runners[i].scratched && race.runners[i].position == 1) {
                raceTotal -= std::log(std::max(winProbabilities[r][i], kLossFloor));
                ++winners;
            }
        }
        if (winners > 0) {
            // Dividing by the winners keeps a dead heat at the weight of one race: winners given
            // 0.5 and 0.25 add (0.693 + 1.386) / 2 = 1.040.
            total += raceTotal / winners;
            ++loss.races;
        }
    }
    loss.perRace = loss.races > 0 ? total / loss.races : 0.0;
    return loss;
}

Interval wilsonInterval(int successes, int count, double z)
{
    // With no observations any proportion is possible, and the division by n below must not be
    // reached.
    if (count <= 0) {
        return {0.0, 1.0};
    }
    const double n = count;
    const double p = successes / n;
    const double z2 = z * z;
    // The centre is drawn from p towards one half, more so for small n. For 8 of 10 with z = 1.96,
    // p = 0.8 gives a centre of 0.717 and a half-width of 0.227, so about 0.490 to 0.943.
    const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    const double half = z / (1 + z2 / n) * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

std::vector<CalibrationBin> calibrationByDeciles(const std::vector<double>& predicted,
                                                 const std::vector<bool>& happened)
{
    constexpr int kBins = 10;
    std::vector<CalibrationBin> bins(kBins);
    std::vector<double> predictedSum(kBins, 0.0);
    std::vector<int> successes(kBins, 0);
    for (size_t i = 0; i < predicted.size() && i < happened.size(); ++i) {
        const double p = predicted[i];
        // NaN has no band, and converting it to int below would be undefined.
        if (!std::isfinite(p)) {
            continue;
        }
        // Truncation picks the band: 0.37 gives 3. A probability of exactly 1 gives 10, which the
        // clamp puts into the last band.
        const int bin = std::clamp(static_cast<int>(p * kBins), 0, kBins - 1);
        predictedSum[bin] += p;
        successes[bin] += happened[i] ? 1 : 0;
        ++bins[bin].count;
    }
    for (int b = 0; b < kBins; ++b) {
        CalibrationBin& bin = bins[b];
        bin.bandLower = static_cast<double>(b) / kBins;
        bin.bandUpper = static_cast<double>(b + 1) / kBins;
        if (bin.count > 0) {
            bin.meanPredicted = predictedSum[b] / bin.count;
            bin.observedFrequency = static_cast<double>(successes[b]) / bin.count;
        }
        // An empty band gets the full interval from 0 to 1.
        bin.interval = wilsonInterval(successes[b], bin.count);
    }
    return bins;
}

} // namespace tarbek::model
