#pragma once

#include <vector>

namespace tarbek::model {

// One runner as the model sees it: its features, how it finished and the
// market's price.
struct Runner {
    std::vector<double> features;
    // 1, 2 or 3; 0 for any other place or no result. Two runners may share a
    // place (a dead heat).
    int position = 0;
    // A scratched runner takes no part: it gets probability 0.
    bool scratched = false;
    // The win odds; 0 or NaN when there are none ("*").
    double odds = 0;
};

struct Race {
    std::vector<Runner> runners;
    // A newcomer race has no index: its probabilities come from the market.
    bool featuresMissing = false;
};

// The smallest probability whose log the second stage and the place powers
// take: a runner the model all but rules out keeps a finite feature.
inline constexpr double kSmallestProbability = 1e-300;

// Whether the runner has usable odds.
bool hasOdds(const Runner& runner);

// The runners that take part (not scratched).
int startersOf(const Race& race);

} // namespace tarbek::model
