#pragma once

#include "model/race.h"

#include <span>
#include <vector>

namespace tarbek::model {

enum class FitStatus {
    Converged,
    // The iterations ran out before the fit settled.
    NotConverged,
    // A likelihood, gradient or step was not a finite number.
    NonFinite,
    // No race had two starters and a winner among them.
    NoRaces,
};

// A fit of the conditional logit P(i wins) = exp(b·x_i) / Σ_j exp(b·x_j)
// over each race's starters.
struct LogitFit {
    std::vector<double> coefficients;
    std::vector<double> standardErrors;
    // The log-likelihood without the penalty, at the coefficients.
    double logLikelihood = 0;
    int races = 0;
    int iterations = 0;
    FitStatus status = FitStatus::NoRaces;

    bool converged() const { return status == FitStatus::Converged; }
};

struct FitOptions {
    // The L2 penalty λ/2·|b|² keeps a fit on a few races finite.
    double l2Penalty = 0.01;
    int maxIterations = 50;
    // The fit stops when half the Newton decrement (the gain the next step
    // expects) falls below this times 1 + |penalised log-likelihood|.
    double tolerance = 1e-10;
};

// Fits the coefficients by penalised maximum likelihood (Newton–Raphson with
// step halving), starting from `start` when it has featureCount
// coefficients. Each winner of a dead heat counts as a win. Races with fewer
// than two starters, no winner among them, features missing or features of
// another length are left out. A fit that does not converge returns its status with the
// coefficients and standard errors of `start` (zeros without one).
LogitFit fitConditionalLogit(std::span<const Race> races, int featureCount, const LogitFit& start = {},
                             const FitOptions& options = {});

// The win probabilities of a race's runners: 0 for the scratched, the rest
// summing to 1. Uniform when the coefficients do not match the features.
std::vector<double> logitProbabilities(const Race& race, const std::vector<double>& coefficients);

// The log of those probabilities, finite however small (scratched: -inf).
std::vector<double> logitLogProbabilities(const Race& race, const std::vector<double>& coefficients);

// Why each starter got its probability: per feature, b_k·(x_k - the race's
// mean of x_k over the starters). A runner's contributions add up to its
// score less the race's mean score. Empty for the scratched, and for every
// runner when the coefficients do not match the features.
std::vector<std::vector<double>> featureContributions(const Race& race, const std::vector<double>& coefficients);

// The unpenalised log-likelihood with its gradient and Hessian (row-major),
// over the races the fit uses.
struct LogitDerivatives {
    double logLikelihood = 0;
    std::vector<double> gradient;
    std::vector<double> hessian;
};
LogitDerivatives logitDerivatives(const std::vector<Race>& races, const std::vector<double>& coefficients);

} // namespace tarbek::model
