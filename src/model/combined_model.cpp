/*
 * Blends two sources of win probability, runner features and market odds, through two conditional
 * logits run in sequence. The first turns features into model probabilities; the second scores
 * each starter on the logs of the model and market probabilities. Prediction drops to one source,
 * then to uniform, according to what the race and the fitted coefficients support. Fitting follows
 * the same order, since the second stage trains on the first stage's output and the place powers
 * on the win probabilities of both. The contributions split a starter's win probability into
 * additive shares and must choose the same path as the prediction.
 */
#include "model/combined_model.h"

#include "model/vector_math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarbek::model {

namespace {

// Scratched runners may have any number of features. A race with no starters passes, so callers
// rule that case out themselves.
bool hasFeatures(const Race& race, int featureCount)
{
    if (race.featuresMissing || featureCount <= 0) {
        return false;
    }
    return std::all_of(race.runners.begin(), race.runners.end(), [featureCount](const Runner& runner) {
        return runner.scratched || static_cast<int>(runner.features.size()) == featureCount;
    });
}

std::vector<double> uniform(const Race& race)
{
    const int starters = startersOf(race);
    std::vector<double> probabilities(race.runners.size(), 0.0);
    for (size_t i = 0; i < race.runners.size(); ++i) {
        if (!race.runners[i].scratched) {
            probabilities[i] = 1.0 / starters;
        }
    }
    return probabilities;
}

// The second stage's race: each starter's features are its model and market
// log-probabilities.
Race stageTwoRace(const Race& race, const std::vector<double>& modelLogs, const std::vector<double>& market)
{
    Race combined;
    combined.runners.reserve(race.runners.size());
    const std::vector<double> marketLogs = flooredLogs(market);
    for (size_t i = 0; i < race.runners.size(); ++i) {
        const Runner& runner = race.runners[i];
        Runner two;
        two.position = runner.position;
        two.scratched = runner.scratched;
        two.odds = runner.odds;
        if (!runner.scratched) {
            two.features = {modelLogs[i], marketLogs[i]};
        }
        combined.runners.push_back(std::move(two));
    }
    return combined;
}

// The coefficient count doubles as the flag: fitCombinedModel clears the vector when there is no
// usable second stage.
bool hasSecondStage(const CombinedModel& model)
{
    return model.second.coefficients.size() == 2;
}

} // namespace

namespace {

// The model with its place powers: fitted on the races, or those of
// `previous` when the options keep them.
CombinedModel placePowersOf(std::span<const Race> races, CombinedModel model, const CombinedModel& previous,
                            const FitOptions& options, const CombinedFitOptions& combined)
{
    if (!combined.placePowers) {
        model.place = previous.place;
        return model;
    }
    std::vector<std::vector<double>> probabilities;
    probabilities.reserve(races.size());
    for (const Race& race : races) {
        // The first and second stages must already be set in `model`, as these probabilities come
        // from them; the place powers play no part here.
        probabilities.push_back(winProbabilities(race, model));
    }
    model.place = fitPlacePowers(races, probabilities, previous.place, options);
    return model;
}

} // namespace

// Dividing by the sum takes out the bookmaker's margin. Odds of 2, 2.5 and 5 give 0.5, 0.4 and
// 0.2, which sum to 1.1 and become about 0.455, 0.364 and 0.182.
std::vector<double> marketProbabilities(const Race& race)
{
    std::vector<double> probabilities(race.runners.size(), 0.0);
    double sum = 0;
    int starters = 0;
    for (size_t i = 0; i < race.runners.size(); ++i) {
        const Runner& runner = race.runners[i];
        if (runner.scratched) {
            continue;
        }
        if (!hasOdds(runner)) {
            return {};
        }
        ++starters;
        probabilities[i] = 1.0 / runner.odds;
        sum += probabilities[i];
    }
    // Written as !(sum > 0) so that a NaN sum is turned away too.
    if (starters == 0 || !(sum > 0) || !std::isfinite(sum)) {
        return {};
    }
    for (double& p : probabilities) {
        p /= sum;
    }
    return probabilities;
}

std::vector<double> indexProbabilities(const Race& race, const CombinedModel& model)
{
    if (startersOf(race) == 0) {
        return std::vector<double>(race.runners.size(), 0.0);
    }
    // The coefficient count is checked as well because logitProbabilities answers a mismatch with
    // uniform probabilities, which would hide a usable market.
    if (hasFeatures(race, model.featureCount) &&
        static_cast<int>(model.first.coefficients.size()) == model.featureCount) {
        return logitProbabilities(race, model.first.coefficients);
    }
    std::vector<double> market = marketProbabilities(race);
    return market.empty() ? uniform(race) : market;
}

std::vector<double> winProbabilities(const Race& race, const CombinedModel& model)
{
    if (startersOf(race) == 0) {
        return std::vector<double>(race.runners.size(), 0.0);
    }
    const bool features = hasFeatures(race, model.featureCount) &&
                          static_cast<int>(model.first.coefficients.size()) == model.featureCount;
    std::vector<double> market = marketProbabilities(race);
    // The result is proportional to p_model^a · p_market^c, with a and c the second stage's
    // coefficients. With both at 1, model 0.6/0.4 and market 0.8/0.2 give 0.48 to 0.08, or about
    // 0.857/0.143.
    if (features && !market.empty() && hasSecondStage(model)) {
        const std::vector<double> modelLogs = logitLogProbabilities(race, model.first.coefficients);
        return logitProbabilities(stageTwoRace(race, modelLogs, market), model.second.coefficients);
    }
    if (features) {
        return logitProbabilities(race, model.first.coefficients);
    }
    return market.empty() ? uniform(race) : market;
}

CombinedModel fitCombinedModel(std::span<const Race> races, int featureCount, const CombinedModel& previous,
                               const FitOptions& options, const CombinedFitOptions& combined)
{
    CombinedModel model;
    model.featureCount = featureCount;
    // Coefficients for another number of features cannot serve as a start, so the fit then begins
    // from zeros.
    const LogitFit firstStart = previous.featureCount == featureCount ? previous.first : LogitFit{};
    FitOptions firstOptions = options;
    if (combined.firstStagePenalty)
        firstOptions.l2Penalty = *combined.firstStagePenalty;
    model.first = fitConditionalLogit(races, featureCount, firstStart, firstOptions);

    std::vector<Race> stageTwo;
    stageTwo.reserve(races.size());
    for (const Race& race : races) {
        if (!hasFeatures(race, featureCount)) {
            continue;
        }
        // Only races with both features and a full market can teach the second stage how to weigh
        // the two.
        const std::vector<double> market = marketProbabilities(race);
        if (!market.empty()) {
            stageTwo.push_back(stageTwoRace(race, logitLogProbabilities(race, model.first.coefficients), market));
        }
    }
    if (!combined.secondStage && hasSecondStage(previous)) {
        model.second = previous.second;
        return placePowersOf(races, model, previous, options, combined);
    }
    // Without a previous fit the second stage starts from the market alone,
    // a sensible point on the way to the optimum.
    LogitFit secondStart = previous.second;
    if (secondStart.coefficients.size() != 2) {
        secondStart.coefficients = {0.0, 1.0};
        secondStart.standardErrors = {0.0, 0.0};
    }
    model.second = fitConditionalLogit(stageTwo, 2, secondStart, options);
    // When `previous` had a second stage, a failed fit has already returned its coefficients, so
    // nothing needs clearing.
    if (!model.second.converged() && previous.second.coefficients.size() != 2) {
        // Without a good fit, now or before, there is no second stage: a race
        // with both sources then goes by the first stage alone.
        model.second.coefficients.clear();
        model.second.standardErrors.clear();
    }

    return placePowersOf(races, model, previous, options, combined);
}

std::vector<std::vector<double>> combinedContributions(const Race& race, const CombinedModel& model)
{
    const size_t count = race.runners.size();
    std::vector<std::vector<double>> shares(count);
    const bool features = hasFeatures(race, model.featureCount) &&
                          static_cast<int>(model.first.coefficients.size()) == model.featureCount;
    if (!features || startersOf(race) == 0)
        return shares;
    const std::vector<double> market = marketProbabilities(race);
    const bool combined = !market.empty() && hasSecondStage(model);
    const double modelWeight = combined ? model.second.coefficients[0] : 1.0;

    // The shares against the race's mean score: b_k·(x_k − mean x_k), times
    // the model's weight, and the market's c·(log p − mean log p).
    std::vector<std::vector<double>> first = featureContributions(race, model.first.coefficients);
    std::vector<double> marketShare;
    if (combined) {
        const std::vector<double> logs = flooredLogs(market);
        double mean = 0;
        for (size_t i = 0; i < count; ++i)
            mean += race.runners[i].scratched ? 0.0 : logs[i];
        mean /= startersOf(race);
        marketShare.assign(count, 0.0);
        for (size_t i = 0; i < count; ++i) {
            if (!race.runners[i].scratched)
                marketShare[i] = model.second.coefficients[1] * (logs[i] - mean);
        }
    }
    // Every share is centred on the starters, so the scores sum to zero over the race. The sums of
    // squares and products below therefore need no mean subtracted, and their missing division by
    // the count cancels in the ratio.
    std::vector<double> score(count, 0.0);
    for (size_t i = 0; i < count; ++i) {
        if (race.runners[i].scratched)
            continue;
        shares[i] = first[i];
        for (double& share : shares[i])
            share *= modelWeight;
        if (combined)
            shares[i].push_back(marketShare[i]);
        for (double share : shares[i])
            score[i] += share;
    }

    // log(starters · p_i) = score_i − log(mean of exp(score)): the second
    // term, the same for every runner, is taken from share k in proportion to
    // its covariance with the score, which add up to the score's variance.
    const int starters = startersOf(race);
    // Subtracting the top score keeps each exp at or below 1, so large scores cannot overflow;
    // `spread` adds it back.
    double top = -std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < count; ++i) {
        if (!race.runners[i].scratched)
            top = std::max(top, score[i]);
    }
    double sumExp = 0;
    double variance = 0;
    for (size_t i = 0; i < count; ++i) {
        if (race.runners[i].scratched)
            continue;
        sumExp += std::exp(score[i] - top);
        variance += score[i] * score[i];
    }
    const double spread = top + std::log(sumExp / starters);
    // With equal scores, or a single starter, each share total is already log(1) = 0, and going on
    // would divide by zero.
    if (!(variance > 1e-300) || !std::isfinite(spread))
        return shares;
    const size_t shareCount = static_cast<size_t>(model.featureCount) + (combined ? 1 : 0);
    std::vector<double> covariance(shareCount, 0.0);
    for (size_t i = 0; i < count; ++i) {
        if (race.runners[i].scratched)
            continue;
        for (size_t k = 0; k < shareCount; ++k)
            covariance[k] += shares[i][k] * score[i];
    }
    // Two starters with shares 0.75 and 0.25 against -0.75 and -0.25 score 1 and -1, so spread is
    // about 0.434. The covariances 1.5 and 0.5 over variance 2 split it 0.325 and 0.108. The first
    // starter keeps about 0.425 and 0.142, adding up to 0.566, which is log(2 · 0.881).
    for (size_t i = 0; i < count; ++i) {
        if (race.runners[i].scratched)
            continue;
        for (size_t k = 0; k < shareCount; ++k)
            shares[i][k] -= spread * covariance[k] / variance;
    }
    return shares;
}

} // namespace tarbek::model
