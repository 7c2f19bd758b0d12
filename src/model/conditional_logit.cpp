#include "model/conditional_logit.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarbek::model {

namespace {

using Matrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
using Vector = Eigen::VectorXd;

// The races the fit uses, packed once: the starters' features as the rows of
// one matrix, each race a run of rows.
struct Packed {
    Matrix features;
    std::vector<int> raceStart; // one more entry than races: the end
    std::vector<int> winners;   // per race: the number of winners
    Vector winnerFeatureSum;    // Σ over every winner of its features
};

bool usable(const Race& race, int featureCount, int& starters, int& winners)
{
    starters = 0;
    winners = 0;
    if (race.featuresMissing) {
        return false;
    }
    for (const Runner& runner : race.runners) {
        if (runner.scratched) {
            continue;
        }
        if (static_cast<int>(runner.features.size()) != featureCount) {
            return false;
        }
        ++starters;
        winners += runner.position == 1 ? 1 : 0;
    }
    return starters >= 2 && winners >= 1;
}

Packed pack(std::span<const Race> races, int featureCount)
{
    Packed packed;
    int rows = 0;
    std::vector<const Race*> used;
    for (const Race& race : races) {
        int starters = 0;
        int winners = 0;
        if (usable(race, featureCount, starters, winners)) {
            used.push_back(&race);
            rows += starters;
        }
    }
    packed.features.resize(rows, featureCount);
    packed.winnerFeatureSum = Vector::Zero(featureCount);
    int row = 0;
    for (const Race* race : used) {
        packed.raceStart.push_back(row);
        int winners = 0;
        for (const Runner& runner : race->runners) {
            if (runner.scratched) {
                continue;
            }
            for (int k = 0; k < featureCount; ++k) {
                packed.features(row, k) = runner.features[k];
            }
            if (runner.position == 1) {
                ++winners;
                packed.winnerFeatureSum += packed.features.row(row).transpose();
            }
            ++row;
        }
        packed.winners.push_back(winners);
    }
    packed.raceStart.push_back(row);
    return packed;
}

// Each score less the highest of its race, so that every exp is at most 1.
Vector shiftedScores(const Packed& packed, const Vector& scores)
{
    Vector shifted(scores.size());
    const int races = static_cast<int>(packed.winners.size());
    for (int r = 0; r < races; ++r) {
        const int begin = packed.raceStart[r];
        const int end = packed.raceStart[r + 1];
        double top = -std::numeric_limits<double>::infinity();
        for (int i = begin; i < end; ++i) {
            top = std::max(top, scores[i]);
        }
        for (int i = begin; i < end; ++i) {
            shifted[i] = scores[i] - top;
        }
    }
    return shifted;
}

// The exps of a whole fit at once, through Eigen's own vectorised exp: the
// library's scalar exp, called once a runner, is many times slower here
// (its calls from this code pay a register-state penalty on some CPUs).
Vector expOf(const Vector& values)
{
    return values.array().exp().matrix();
}

// The log-likelihood at scores u = X·b: Σ over winners of u_w - log Σ exp(u).
// Σ u_w is the winners' feature sum times b, added by the caller.
double logNormalisers(const Packed& packed, const Vector& scores)
{
    const Vector shifted = shiftedScores(packed, scores);
    const Vector weights = expOf(shifted);
    double total = 0;
    const int races = static_cast<int>(packed.winners.size());
    for (int r = 0; r < races; ++r) {
        const int begin = packed.raceStart[r];
        const int end = packed.raceStart[r + 1];
        double sum = 0;
        for (int i = begin; i < end; ++i) {
            sum += weights[i];
        }
        // The race's top score is its score less its shifted one.
        total += packed.winners[r] * (scores[begin] - shifted[begin] + std::log(sum));
    }
    return total;
}

double logLikelihoodAt(const Packed& packed, const Vector& coefficients)
{
    const Vector scores = packed.features * coefficients;
    return packed.winnerFeatureSum.dot(coefficients) - logNormalisers(packed, scores);
}

// The unpenalised log-likelihood, gradient and Hessian. The Hessian is
// -(Σ_r W_r Σ_i p_i x_i x_iᵀ - Σ_r W_r x̄_r x̄_rᵀ), formed as two matrix
// products over all races at once rather than a small product per race.
double derivativesAt(const Packed& packed, const Vector& coefficients, Vector& gradient, Matrix& hessian)
{
    const int featureCount = static_cast<int>(coefficients.size());
    const int races = static_cast<int>(packed.winners.size());
    const Vector scores = packed.features * coefficients;
    const Vector shifted = shiftedScores(packed, scores);
    Vector weights = expOf(shifted);
    Matrix means(races, featureCount);
    Vector raceWinners(races);
    double normalisers = 0;
    for (int r = 0; r < races; ++r) {
        const int begin = packed.raceStart[r];
        const int end = packed.raceStart[r + 1];
        double sum = 0;
        for (int i = begin; i < end; ++i) {
            sum += weights[i];
        }
        normalisers += packed.winners[r] * (scores[begin] - shifted[begin] + std::log(sum));
        const double scale = packed.winners[r] / sum;
        means.row(r).setZero();
        for (int i = begin; i < end; ++i) {
            weights[i] *= scale; // now W_r p_i
            means.row(r) += weights[i] * packed.features.row(i);
        }
        means.row(r) /= packed.winners[r]; // x̄_r
        raceWinners[r] = packed.winners[r];
    }
    gradient = packed.winnerFeatureSum - packed.features.transpose() * weights;
    hessian.noalias() = means.transpose() * raceWinners.asDiagonal() * means;
    hessian.noalias() -= packed.features.transpose() * weights.asDiagonal() * packed.features;
    return packed.winnerFeatureSum.dot(coefficients) - normalisers;
}

bool finite(const Vector& values)
{
    return values.allFinite();
}

} // namespace

LogitFit fitConditionalLogit(std::span<const Race> races, int featureCount, const LogitFit& start,
                             const FitOptions& options)
{
    LogitFit fallback = start;
    if (static_cast<int>(fallback.coefficients.size()) != featureCount) {
        fallback.coefficients.assign(featureCount, 0.0);
        fallback.standardErrors.assign(featureCount, 0.0);
    }
    const Packed packed = pack(races, featureCount);
    LogitFit result = fallback;
    result.races = static_cast<int>(packed.winners.size());
    result.iterations = 0;
    if (result.races == 0 || featureCount <= 0) {
        result.status = FitStatus::NoRaces;
        return result;
    }

    const double penalty = options.l2Penalty;
    Vector coefficients = Eigen::Map<const Vector>(fallback.coefficients.data(), featureCount);
    Vector gradient(featureCount);
    Matrix hessian(featureCount, featureCount);
    Eigen::LDLT<Matrix> solver;
    FitStatus status = FitStatus::NotConverged;
    double logLikelihood = 0;
    for (int iteration = 0;; ++iteration) {
        logLikelihood = derivativesAt(packed, coefficients, gradient, hessian);
        const double objective = logLikelihood - 0.5 * penalty * coefficients.squaredNorm();
        gradient -= penalty * coefficients;
        // The negative Hessian of the penalised objective: positive definite.
        Matrix information = -hessian;
        information.diagonal().array() += penalty;
        if (!std::isfinite(objective) || !finite(gradient) || !information.allFinite()) {
            status = FitStatus::NonFinite;
            break;
        }
        solver.compute(information);
        const Vector step = solver.solve(gradient);
        if (solver.info() != Eigen::Success || !finite(step)) {
            status = FitStatus::NonFinite;
            break;
        }
        // Half the Newton decrement: the objective's expected gain from the step.
        // Once that is below the tolerance, the last step is well inside the
        // quadratic region: it is taken without a check, and makes the
        // coefficients exact to about the square of their last change.
        if (0.5 * gradient.dot(step) < options.tolerance * (1 + std::abs(objective))) {
            coefficients += step;
            status = FitStatus::Converged;
            result.iterations = iteration;
            break;
        }
        if (iteration >= options.maxIterations) {
            result.iterations = iteration;
            break;
        }
        // Step halving: a full Newton step may overshoot far from the optimum.
        bool improved = false;
        double length = 1;
        for (int halving = 0; halving < 40; ++halving, length *= 0.5) {
            const Vector trial = coefficients + length * step;
            const double trialObjective = logLikelihoodAt(packed, trial) - 0.5 * penalty * trial.squaredNorm();
            // A gain below the rounding of a sum over many races is no loss.
            if (std::isfinite(trialObjective) && trialObjective >= objective - 1e-14 * std::abs(objective)) {
                coefficients = trial;
                improved = true;
                break;
            }
        }
        if (!improved) {
            result.iterations = iteration + 1;
            break;
        }
    }
    if (status != FitStatus::Converged) {
        fallback.races = result.races;
        fallback.iterations = result.iterations;
        fallback.status = status;
        return fallback;
    }
    logLikelihood = derivativesAt(packed, coefficients, gradient, hessian);
    Matrix information = -hessian;
    information.diagonal().array() += penalty;
    solver.compute(information);
    const Matrix covariance = solver.solve(Matrix::Identity(featureCount, featureCount));
    if (solver.info() != Eigen::Success || !covariance.allFinite() || !std::isfinite(logLikelihood)) {
        fallback.races = result.races;
        fallback.iterations = result.iterations;
        fallback.status = FitStatus::NonFinite;
        return fallback;
    }
    result.coefficients.assign(coefficients.data(), coefficients.data() + featureCount);
    result.standardErrors.resize(featureCount);
    for (int k = 0; k < featureCount; ++k) {
        result.standardErrors[k] = std::sqrt(std::max(0.0, covariance(k, k)));
    }
    result.logLikelihood = logLikelihood;
    result.status = FitStatus::Converged;
    return result;
}

std::vector<double> logitLogProbabilities(const Race& race, const std::vector<double>& coefficients)
{
    const int count = static_cast<int>(race.runners.size());
    std::vector<double> logs(count, -std::numeric_limits<double>::infinity());
    std::vector<double> scores(count, 0.0);
    int starters = 0;
    bool matching = true;
    for (int i = 0; i < count; ++i) {
        const Runner& runner = race.runners[i];
        if (runner.scratched) {
            continue;
        }
        ++starters;
        if (runner.features.size() != coefficients.size()) {
            matching = false;
            continue;
        }
        double score = 0;
        for (size_t k = 0; k < coefficients.size(); ++k) {
            score += coefficients[k] * runner.features[k];
        }
        scores[i] = score;
        matching = matching && std::isfinite(score);
    }
    if (starters == 0) {
        return logs;
    }
    if (!matching) {
        std::fill(scores.begin(), scores.end(), 0.0);
    }
    double top = -std::numeric_limits<double>::infinity();
    for (int i = 0; i < count; ++i) {
        if (!race.runners[i].scratched) {
            top = std::max(top, scores[i]);
        }
    }
    std::vector<double> shifted;
    shifted.reserve(static_cast<size_t>(starters));
    for (int i = 0; i < count; ++i) {
        if (!race.runners[i].scratched) {
            shifted.push_back(scores[i] - top);
        }
    }
    const double sum =
        Eigen::Map<const Vector>(shifted.data(), static_cast<Eigen::Index>(shifted.size())).array().exp().sum();
    const double normaliser = top + std::log(sum);
    for (int i = 0; i < count; ++i) {
        if (!race.runners[i].scratched) {
            logs[i] = scores[i] - normaliser;
        }
    }
    return logs;
}

std::vector<double> logitProbabilities(const Race& race, const std::vector<double>& coefficients)
{
    const std::vector<double> logs = logitLogProbabilities(race, coefficients);
    std::vector<double> probabilities(logs.size());
    Eigen::Map<Vector>(probabilities.data(), static_cast<Eigen::Index>(probabilities.size())) =
        Eigen::Map<const Vector>(logs.data(), static_cast<Eigen::Index>(logs.size())).array().exp().matrix();
    // The vectorised exp stops at the smallest normal number; below it (and
    // for the scratched, at -inf) the exact value, which underflows to 0.
    for (size_t i = 0; i < logs.size(); ++i) {
        if (logs[i] < -700) {
            probabilities[i] = std::exp(logs[i]);
        }
    }
    return probabilities;
}

std::vector<std::vector<double>> featureContributions(const Race& race, const std::vector<double>& coefficients)
{
    std::vector<std::vector<double>> contributions(race.runners.size());
    const size_t featureCount = coefficients.size();
    std::vector<double> means(featureCount, 0.0);
    int starters = 0;
    for (const Runner& runner : race.runners) {
        if (runner.scratched) {
            continue;
        }
        if (runner.features.size() != featureCount) {
            return contributions;
        }
        ++starters;
        for (size_t k = 0; k < featureCount; ++k) {
            means[k] += runner.features[k];
        }
    }
    if (starters == 0) {
        return contributions;
    }
    for (double& mean : means) {
        mean /= starters;
    }
    for (size_t i = 0; i < race.runners.size(); ++i) {
        const Runner& runner = race.runners[i];
        if (runner.scratched) {
            continue;
        }
        contributions[i].resize(featureCount);
        for (size_t k = 0; k < featureCount; ++k) {
            contributions[i][k] = coefficients[k] * (runner.features[k] - means[k]);
        }
    }
    return contributions;
}

LogitDerivatives logitDerivatives(const std::vector<Race>& races, const std::vector<double>& coefficients)
{
    const int featureCount = static_cast<int>(coefficients.size());
    const Packed packed = pack(races, featureCount);
    LogitDerivatives result;
    if (packed.winners.empty()) {
        result.gradient.assign(featureCount, 0.0);
        result.hessian.assign(featureCount * featureCount, 0.0);
        return result;
    }
    const Vector b = Eigen::Map<const Vector>(coefficients.data(), featureCount);
    Vector gradient(featureCount);
    Matrix hessian(featureCount, featureCount);
    result.logLikelihood = derivativesAt(packed, b, gradient, hessian);
    result.gradient.assign(gradient.data(), gradient.data() + featureCount);
    result.hessian.assign(hessian.data(), hessian.data() + featureCount * featureCount);
    return result;
}

} // namespace tarbek::model
