/*
 * Tells whether a runner's price can be used and how many runners take part in a race.
 */
#include "model/race.h"

#include <cmath>

namespace tarbek::model {

bool hasOdds(const Runner& runner)
{
    // NaN would already fail the comparison; the finite test is needed for infinite odds.
    return std::isfinite(runner.odds) && runner.odds > 0;
}

int startersOf(const Race& race)
{
    int starters = 0;
    for (const Runner& runner : race.runners) {
        starters += runner.scratched ? 0 : 1;
    }
    return starters;
}

} // namespace tarbek::model
