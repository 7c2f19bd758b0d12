#pragma once

#include "model/race.h"

#include <vector>

namespace tarbek::model {

// -mean log P(winner) per race, over the races with a winner among their
// starters (a dead heat counts its winners' mean).
struct LogLoss {
    double perRace = 0;
    int races = 0;
};
LogLoss logLoss(const std::vector<Race>& races, const std::vector<std::vector<double>>& winProbabilities);

struct Interval {
    double lower = 0;
    double upper = 0;
};
// The Wilson score interval of a binomial proportion (z = 1.96: 95 %).
Interval wilsonInterval(int successes, int count, double z = 1.96);

// One band of predicted probability: [bandLower, bandUpper).
struct CalibrationBin {
    double bandLower = 0;
    double bandUpper = 0;
    double meanPredicted = 0;
    double observedFrequency = 0;
    int count = 0;
    Interval interval;

    bool predictionWithinInterval() const { return meanPredicted >= interval.lower && meanPredicted <= interval.upper; }
};

// Calibration by deciles of predicted probability (0–10 %, …, 90–100 %):
// ten bins, empty ones with a count of 0.
std::vector<CalibrationBin> calibrationByDeciles(const std::vector<double>& predicted,
                                                 const std::vector<bool>& happened);

} // namespace tarbek::model
