#include "model/place_probability.h"

#include "model/vector_math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarbek::model {

namespace {

// The strengths p^power among the starters, scaled so that the strongest is
// 1: taken in logs, no strength underflows to a zero sum.
std::vector<double> strengths(const Race& race, const std::vector<double>& win, double power)
{
    std::vector<double> logs(win.size(), 0.0);
    double top = -std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < win.size(); ++i) {
        if (!race.runners[i].scratched) {
            logs[i] = power * std::log(std::max(win[i], kSmallestProbability));
            top = std::max(top, logs[i]);
        }
    }
    std::vector<double> result(win.size(), 0.0);
    for (size_t i = 0; i < win.size(); ++i) {
        if (!race.runners[i].scratched) {
            result[i] = std::exp(logs[i] - top);
        }
    }
    return result;
}

// The race of one draw of the ordering: the runners already placed are left
// out, and the runner placed in this draw is its winner.
Race drawRace(const Race& race, const std::vector<double>& win, int placed, int drawn)
{
    Race draw;
    const std::vector<double> logs = flooredLogs(win);
    for (size_t i = 0; i < race.runners.size(); ++i) {
        const Runner& runner = race.runners[i];
        if (runner.scratched || (runner.position >= 1 && runner.position <= placed)) {
            continue;
        }
        Runner one;
        one.features = {logs[i]};
        one.position = runner.position == drawn ? 1 : 0;
        draw.runners.push_back(std::move(one));
    }
    return draw;
}

int countAt(const Race& race, int position)
{
    return static_cast<int>(std::count_if(race.runners.begin(), race.runners.end(), [position](const Runner& runner) {
        return !runner.scratched && runner.position == position;
    }));
}

} // namespace

int paidPlaces(int starters)
{
    return std::min(starters, starters <= 7 ? 2 : 3);
}

std::vector<double> placeProbabilities(const Race& race, const std::vector<double>& win, const PlacePowers& powers)
{
    const int count = static_cast<int>(race.runners.size());
    std::vector<double> place(count, 0.0);
    const int paid = paidPlaces(startersOf(race));
    if (paid <= 0 || static_cast<int>(win.size()) != count) {
        return place;
    }
    std::vector<int> starters;
    for (int i = 0; i < count; ++i) {
        if (!race.runners[i].scratched) {
            starters.push_back(i);
        }
    }
    if (paid >= static_cast<int>(starters.size())) {
        for (int i : starters) {
            place[i] = 1.0;
        }
        return place;
    }
    const std::vector<double> second = strengths(race, win, powers.second);
    const std::vector<double> third = strengths(race, win, powers.third);
    double secondTotal = 0;
    double thirdTotal = 0;
    for (int i : starters) {
        secondTotal += second[i];
        thirdTotal += third[i];
    }
    // Every ordering of the paid places, enumerated: at most 18·17·16 terms.
    for (int a : starters) {
        place[a] += win[a];
        const double secondRest = secondTotal - second[a];
        for (int b : starters) {
            if (b == a) {
                continue;
            }
            const double ab = win[a] * second[b] / secondRest;
            place[b] += ab;
            if (paid < 3) {
                continue;
            }
            const double thirdRest = thirdTotal - third[a] - third[b];
            for (int c : starters) {
                if (c != a && c != b) {
                    place[c] += ab * third[c] / thirdRest;
                }
            }
        }
    }
    return place;
}

PlacePowers fitPlacePowers(std::span<const Race> races, const std::vector<std::vector<double>>& winProbabilities,
                           const PlacePowers& previous, const FitOptions& options)
{
    // Each draw is a conditional logit with the one feature log p: its
    // coefficient is the power. A draw follows a single runner in each place
    // before it, so that the runners it is drawn from are known.
    std::vector<Race> secondDraws;
    std::vector<Race> thirdDraws;
    for (size_t r = 0; r < races.size() && r < winProbabilities.size(); ++r) {
        const Race& race = races[r];
        if (winProbabilities[r].size() != race.runners.size() || countAt(race, 1) != 1) {
            continue;
        }
        if (countAt(race, 2) >= 1) {
            secondDraws.push_back(drawRace(race, winProbabilities[r], 1, 2));
        }
        if (countAt(race, 2) == 1 && countAt(race, 3) >= 1) {
            thirdDraws.push_back(drawRace(race, winProbabilities[r], 2, 3));
        }
    }
    PlacePowers powers = previous;
    LogitFit start;
    start.coefficients = {previous.second};
    start.standardErrors = {previous.secondStandardError};
    const LogitFit second = fitConditionalLogit(secondDraws, 1, start, options);
    start.coefficients = {previous.third};
    start.standardErrors = {previous.thirdStandardError};
    const LogitFit third = fitConditionalLogit(thirdDraws, 1, start, options);
    powers.secondStatus = second.status;
    powers.thirdStatus = third.status;
    if (second.converged()) {
        powers.second = second.coefficients[0];
        powers.secondStandardError = second.standardErrors[0];
    }
    if (third.converged()) {
        powers.third = third.coefficients[0];
        powers.thirdStandardError = third.standardErrors[0];
    }
    return powers;
}

} // namespace tarbek::model
