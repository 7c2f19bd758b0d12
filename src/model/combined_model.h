#pragma once

#include "model/conditional_logit.h"
#include "model/place_probability.h"
#include "model/race.h"

#include <optional>
#include <span>
#include <vector>

namespace tarbek::model {

// The market's probabilities: 1/odds normalised over the starters. Empty when
// a starter has no odds, as the race then has no market to go by.
std::vector<double> marketProbabilities(const Race& race);

// The fundamental model (first stage), its combination with the market
// (second stage: weights of log p_model and log p_market) and the place
// powers.
struct CombinedModel {
    int featureCount = 0;
    LogitFit first;
    LogitFit second;
    PlacePowers place;
};

// What a fit of the combined model does beyond FitOptions.
struct CombinedFitOptions {
    // The first stage's L2 penalty; the second stage and the place powers
    // keep that of FitOptions.
    std::optional<double> firstStagePenalty;
    // Off: the second stage of `previous` is kept as it is (when it has one).
    bool secondStage = true;
    // Off: the place powers of `previous` are kept as they are.
    bool placePowers = true;
};

// Fits the three parts in turn, each starting from `previous`. A part that
// does not converge keeps the previous one's values and says so in its status.
CombinedModel fitCombinedModel(std::span<const Race> races, int featureCount, const CombinedModel& previous = {},
                               const FitOptions& options = {}, const CombinedFitOptions& combined = {});

// The win probabilities of a race: both stages combined; the first stage
// alone in a race without odds; the market alone in a race without features;
// uniform over the starters with neither. Scratched runners get 0.
std::vector<double> winProbabilities(const Race& race, const CombinedModel& model);

// The first stage alone (the index's view), falling back to the market and
// then uniform as above.
std::vector<double> indexProbabilities(const Race& race, const CombinedModel& model);

// Why each starter got its win probability, in the log of its ratio to the
// race's average (1 / starters): one share per feature of the first stage,
// weighed as the second stage weighs the model, then the market's share when
// the race went by it. A runner's shares add up to log(starters · p): they
// are above 0 together exactly when its probability is above the average.
// The race's spread itself lowers every runner's score against the mean
// score; that part is taken from each share in proportion to the share's
// part in the spread. Empty for the scratched, and for every runner of a
// race that goes by the market alone or uniform.
std::vector<std::vector<double>> combinedContributions(const Race& race, const CombinedModel& model);

} // namespace tarbek::model
