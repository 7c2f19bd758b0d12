#pragma once

#include "model/conditional_logit.h"
#include "model/place_probability.h"
#include "model/race.h"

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

// Fits the three parts in turn, each starting from `previous`. A part that
// does not converge keeps the previous one's values and says so in its status.
CombinedModel fitCombinedModel(const std::vector<Race>& races, int featureCount, const CombinedModel& previous = {},
                               const FitOptions& options = {});

// The win probabilities of a race: both stages combined; the first stage
// alone in a race without odds; the market alone in a race without features;
// uniform over the starters with neither. Scratched runners get 0.
std::vector<double> winProbabilities(const Race& race, const CombinedModel& model);

// The first stage alone (the index's view), falling back to the market and
// then uniform as above.
std::vector<double> indexProbabilities(const Race& race, const CombinedModel& model);

} // namespace tarbek::model
