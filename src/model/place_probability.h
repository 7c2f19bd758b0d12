#pragma once

#include "model/conditional_logit.h"
#include "model/race.h"

#include <vector>

namespace tarbek::model {

// The discounted ordering: second place drawn among the rest with strengths
// p^second, third with p^third. Harville's formula is 1 and 1.
struct PlacePowers {
    double second = 1;
    double third = 1;
    FitStatus secondStatus = FitStatus::NoRaces;
    FitStatus thirdStatus = FitStatus::NoRaces;
    double secondStandardError = 0;
    double thirdStandardError = 0;
};

// The places the place bet pays: three, or two with 7 starters or fewer (and
// never more than the starters).
int paidPlaces(int starters);

// The probability of each runner finishing in the paid places, given the win
// probabilities (0 for the scratched); they sum to paidPlaces(starters).
std::vector<double> placeProbabilities(const Race& race, const std::vector<double>& winProbabilities,
                                       const PlacePowers& powers);

// Fits the two powers by maximum likelihood on the observed second and third
// places, given each race's win probabilities. Races with a dead heat for
// the place before are left out of that power's fit. A power whose fit does
// not converge keeps the value of `previous`.
PlacePowers fitPlacePowers(std::span<const Race> races, const std::vector<std::vector<double>>& winProbabilities,
                           const PlacePowers& previous = {}, const FitOptions& options = {});

} // namespace tarbek::model
