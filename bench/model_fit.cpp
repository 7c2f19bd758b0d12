// Times the fit of the win and place model over ten synthetic seasons:
// 36,000 races of about 14 runners with 6 features each, with market odds.
// Prints the median of several fits from scratch and of a refit that starts
// from the last fit, as a weekly refit does.

#include "model/combined_model.h"
#include "model/race.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

using namespace tarbek::model;

namespace {

constexpr int kRaces = 36000;
constexpr int kFeatures = 6;
constexpr int kRuns = 5;
// The goal is only printed beside the medians; a slower fit does not change the exit code.
constexpr double kGoalMilliseconds = 1000;

std::vector<Race> tenSeasons()
{
    // The fixed seed gives the same races on every start. The standard distributions may draw
    // other values under another standard library, so compare results within one library.
    std::mt19937_64 random(20240601);
    std::normal_distribution<double> normal(0.0, 1.0);
    // Both ends are included, so the mean is 14 runners.
    std::uniform_int_distribution<int> size(10, 18);
    const double weights[kFeatures] = {0.6, 0.3, -0.2, 0.1, 0.0, 0.15};
    std::vector<Race> races;
    races.reserve(kRaces);
    for (int r = 0; r < kRaces; ++r) {
        Race race;
        const int n = size(random);
        std::vector<double> strength(n);
        std::vector<double> market(n);
        double strengthTotal = 0;
        double marketTotal = 0;
        for (int i = 0; i < n; ++i) {
            Runner runner;
            double score = 0;
            for (int k = 0; k < kFeatures; ++k) {
                runner.features.push_back(normal(random));
                score += weights[k] * runner.features.back();
            }
            // This term moves both the result and the market but is not stored in the features, so
            // the odds tell the model something the features cannot.
            const double hidden = normal(random);
            strength[i] = std::exp(score + 0.7 * hidden);
            market[i] = std::exp(0.5 * score + 0.7 * hidden + 0.4 * normal(random));
            strengthTotal += strength[i];
            marketTotal += market[i];
            race.runners.push_back(runner);
        }
        for (int i = 0; i < n; ++i) {
            // The odds need the total over the whole field, hence the second loop. They pay back
            // 80 % and are rounded to a tenth: a runner with a quarter of the total gets round(8 ×
            // 4) / 10 = 3.2. The floor is 1.0.
            race.runners[i].odds = std::max(1.0, std::round(8.0 * marketTotal / market[i]) / 10.0);
        }
        // Places are drawn without replacement: a placed runner's weight drops to 0 and the next
        // distribution rescales the rest, so three different runners get 1 to 3. The smallest
        // field of 10 leaves enough weights for that.
        std::vector<double> rest = strength;
        for (int place = 1; place <= 3; ++place) {
            std::discrete_distribution<int> draw(rest.begin(), rest.end());
            const int placed = draw(random);
            race.runners[placed].position = place;
            rest[placed] = 0;
        }
        races.push_back(std::move(race));
    }
    return races;
}

// Sums the time of all threads of the process, so it can exceed the elapsed time.
double processCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Takes a copy, so the caller's vector keeps its run order. The vector must not be empty; an even
// count gives the upper of the two middle values.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main()
{
    const std::vector<Race> races = tenSeasons();
    std::vector<double> cold;
    std::vector<double> warm;
    std::vector<double> coldCpu;
    CombinedModel model;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        const double cpuBefore = processCpuMilliseconds();
        timer.start();
        model = fitCombinedModel(races, kFeatures);
        cold.push_back(timer.nsecsElapsed() / 1e6);
        coldCpu.push_back(processCpuMilliseconds() - cpuBefore);
        timer.restart();
        // Starts from the fit just made of the same races, so it must follow the fit from scratch.
        const CombinedModel refit = fitCombinedModel(races, kFeatures, model);
        warm.push_back(timer.nsecsElapsed() / 1e6);
    }
    // The processor time shows the cost apart from other load on the machine.
    std::printf("Model fit, %d races x ~14 runners x %d features, %d runs: median %.0f ms from scratch "
                "(processor time %.0f ms; first stage %d iterations), %.0f ms from the last fit; "
                "goal: at most %.0f ms\n",
                kRaces, kFeatures, kRuns, median(cold), median(coldCpu), model.first.iterations, median(warm),
                kGoalMilliseconds);
    // These figures come from the last fit from scratch, with standard errors in parentheses.
    std::printf("Coefficients:");
    for (size_t k = 0; k < model.first.coefficients.size(); ++k) {
        std::printf(" %.3f (%.3f)", model.first.coefficients[k], model.first.standardErrors[k]);
    }
    std::printf("; second stage %.3f, %.3f; place powers %.3f, %.3f\n", model.second.coefficients[0],
                model.second.coefficients[1], model.place.second, model.place.third);
    return 0;
}
