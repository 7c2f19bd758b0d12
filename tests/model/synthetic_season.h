#pragma once

#include "model/race.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace tarbek::model::synthetic {

// A season whose truth is known. Each runner has an index feature x, an
// irrelevant feature z and a hidden form h. Its true strength is
// 0.8·x + 0.8·h; the market sees h through noise and gives x too little
// weight, so that the index and the market each carry information of their
// own. The places follow the discounted ordering with the powers below.
struct SyntheticTruth {
    double indexWeight = 0.8;
    double formWeight = 0.8;
    double marketIndexWeight = 0.3;
    double marketNoise = 0.45;
    double secondPower = 0.8;
    double thirdPower = 0.65;
    int minRunners = 5;
    int maxRunners = 18;
};

struct SyntheticRace {
    Race race;
    std::vector<double> trueWin;
};

inline std::vector<double> softmax(const std::vector<double>& scores)
{
    const double top = *std::max_element(scores.begin(), scores.end());
    std::vector<double> p(scores.size());
    double sum = 0;
    for (size_t i = 0; i < scores.size(); ++i) {
        p[i] = std::exp(scores[i] - top);
        sum += p[i];
    }
    for (double& value : p) {
        value /= sum;
    }
    return p;
}

// Draws one runner among those not yet placed, with strengths p^power.
inline int drawPlace(const std::vector<double>& p, double power, const std::vector<bool>& placed,
                     std::mt19937_64& random)
{
    std::vector<double> weights(p.size(), 0.0);
    for (size_t i = 0; i < p.size(); ++i) {
        weights[i] = placed[i] ? 0.0 : std::pow(p[i], power);
    }
    std::discrete_distribution<int> draw(weights.begin(), weights.end());
    return draw(random);
}

inline SyntheticRace syntheticRace(std::mt19937_64& random, const SyntheticTruth& truth = {})
{
    std::normal_distribution<double> normal(0.0, 1.0);
    std::uniform_int_distribution<int> size(truth.minRunners, truth.maxRunners);
    const int n = size(random);
    SyntheticRace result;
    std::vector<double> strength(n);
    std::vector<double> marketView(n);
    for (int i = 0; i < n; ++i) {
        const double x = normal(random);
        const double z = normal(random);
        const double h = normal(random);
        strength[i] = truth.indexWeight * x + truth.formWeight * h;
        marketView[i] = truth.marketIndexWeight * x + truth.formWeight * h + truth.marketNoise * normal(random);
        Runner runner;
        runner.features = {x, z};
        result.race.runners.push_back(runner);
    }
    result.trueWin = softmax(strength);
    // Odds with a 20 % take, rounded to 0.1 as the totalisator shows them.
    const std::vector<double> market = softmax(marketView);
    for (int i = 0; i < n; ++i) {
        result.race.runners[i].odds = std::max(1.0, std::round(0.8 / market[i] * 10.0) / 10.0);
    }
    std::vector<bool> placed(n, false);
    const double powers[3] = {1.0, truth.secondPower, truth.thirdPower};
    for (int place = 1; place <= 3 && place <= n; ++place) {
        const int runner = drawPlace(result.trueWin, powers[place - 1], placed, random);
        placed[runner] = true;
        result.race.runners[runner].position = place;
    }
    return result;
}

inline std::vector<SyntheticRace> syntheticSeason(int races, unsigned seed, const SyntheticTruth& truth = {})
{
    std::mt19937_64 random(seed);
    std::vector<SyntheticRace> season;
    season.reserve(races);
    for (int r = 0; r < races; ++r) {
        season.push_back(syntheticRace(random, truth));
    }
    return season;
}

} // namespace tarbek::model::synthetic
