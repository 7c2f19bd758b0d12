#pragma once

#include "forecast/race_figures.h"
#include "synthetic_season.h"

#include <QDate>
#include <QString>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace tarbek::model::synthetic {

// Race days whose truth is known, with the figures the history holds of a
// runner: its rating and past speed figures, and the figures the index
// derives from the market (人気順位, 基準指数 with its popularity bonus).
// Each runner has an ability a, which the rating and the speed figures show
// through noise, and a form h that only the market sees, through noise of its
// own. Its true strength is a + formWeight·h. The market prices what it sees
// with a confidence of its own: above 1 it makes the favourites shorter than
// the truth, below 1 longer.
struct FiguresTruth {
    double formWeight = 0.6;
    double marketAbility = 0.8;
    double marketNoise = 0.45;
    double marketConfidence = 1.0;
    // The morning's forecast odds are the market with more noise.
    double forecastNoise = 0.35;
    double ratingNoise = 0.8;
    double speedNoise = 1.0;
    // A runner without a rating (the file's "400").
    double withoutRating = 0.1;
    double secondPower = 0.8;
    double thirdPower = 0.65;
    int minRunners = 8;
    int maxRunners = 18;
    int racesPerDay = 36;
};

struct FiguresSeason {
    std::vector<forecast::RaceFigures> races; // in date order
    std::vector<std::vector<double>> trueWin; // by race, in runner order
    std::vector<int> dayOfRace;               // 0, 1, 2 … the race day of each race
};

namespace detail {

inline double oddsOf(double probability)
{
    // A 20 % take, rounded to 0.1 as the totalisator shows them.
    return std::max(1.0, std::round(0.8 / probability * 10.0) / 10.0);
}

// 1-based ranks of `keys`, lowest first.
inline std::vector<int> ranksOf(const std::vector<double>& keys)
{
    std::vector<size_t> order(keys.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&keys](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<int> ranks(keys.size());
    for (size_t i = 0; i < order.size(); ++i)
        ranks[order[i]] = static_cast<int>(i) + 1;
    return ranks;
}

inline std::vector<double> powered(const std::vector<double>& scores, double power)
{
    std::vector<double> scaled = scores;
    for (double& score : scaled)
        score *= power;
    return softmax(scaled);
}

} // namespace detail

inline forecast::RaceFigures figuresRace(std::mt19937_64& random, const FiguresTruth& truth,
                                         std::vector<double>& trueWin)
{
    std::normal_distribution<double> normal(0.0, 1.0);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    const int n = std::uniform_int_distribution<int>(truth.minRunners, truth.maxRunners)(random);
    std::vector<double> strength(n), marketView(n), morningView(n);
    forecast::RaceFigures race;
    race.runners.resize(static_cast<size_t>(n));
    std::vector<double> jockey(n), timeBehind(n);
    for (int i = 0; i < n; ++i) {
        const double ability = normal(random);
        const double form = normal(random);
        strength[i] = ability + truth.formWeight * form;
        marketView[i] = truth.marketAbility * ability + truth.formWeight * form + truth.marketNoise * normal(random);
        morningView[i] = marketView[i] + truth.forecastNoise * normal(random);
        forecast::RunnerFigures& runner = race.runners[static_cast<size_t>(i)];
        runner.horseNumber = i + 1;
        runner.rating = uniform(random) < truth.withoutRating
                            ? 400.0
                            : std::round(70.0 + 12.0 * (ability + truth.ratingNoise * normal(random)));
        const int runs = uniform(random) < 0.1 ? 0 : std::uniform_int_distribution<int>(1, 5)(random);
        double sum = 0;
        for (int r = 0; r < runs; ++r) {
            const double figure = std::round(10.0 * (50.0 + 7.0 * (ability + truth.speedNoise * normal(random)))) / 10;
            sum += figure;
            if (r == 0)
                runner.lastSpeed = figure;
            if (!runner.bestSpeed || figure > *runner.bestSpeed)
                runner.bestSpeed = figure;
        }
        if (runs > 0)
            runner.meanSpeed = sum / runs;
        runner.speedRuns = runs;
        jockey[i] = std::clamp(std::round(50.0 + 15.0 * (0.3 * ability + normal(random))), -1.0, 100.0);
        timeBehind[i] = std::clamp(std::round(5.0 - 2.0 * ability + 3.0 * normal(random)), 0.0, 30.0);
    }
    trueWin = softmax(strength);
    const std::vector<double> market = detail::powered(marketView, truth.marketConfidence);
    const std::vector<double> morning = detail::powered(morningView, truth.marketConfidence);
    std::vector<double> forecastOdds(n), negativeRating(n);
    for (int i = 0; i < n; ++i) {
        forecast::RunnerFigures& runner = race.runners[static_cast<size_t>(i)];
        runner.liveOdds = detail::oddsOf(market[i]);
        runner.forecastOdds = detail::oddsOf(morning[i]);
        forecastOdds[i] = runner.forecastOdds - 1e-6 * *runner.rating; // the higher rating first among equal odds
        negativeRating[i] = -*runner.rating + 1e-6 * runner.forecastOdds;
    }
    // The index's figures as the ranking computes them: the rating's and the
    // popularity's ranks, the base index with its popularity bonus.
    const std::vector<int> popularity = detail::ranksOf(forecastOdds);
    const std::vector<int> ratingRank = detail::ranksOf(negativeRating);
    for (int i = 0; i < n; ++i) {
        forecast::RunnerFigures& runner = race.runners[static_cast<size_t>(i)];
        const double rating = *runner.rating;
        runner.popularityRank = popularity[i];
        runner.ratingRank = ratingRank[i];
        double base = rating + jockey[i] - timeBehind[i];
        if (popularity[i] == 1 && runner.forecastOdds < 8)
            base += 250;
        else if (popularity[i] <= 3 && runner.forecastOdds < 8)
            base += 200;
        if (popularity[i] <= 3 && ratingRank[i] >= 9)
            base -= 200;
        if (ratingRank[i] >= 8)
            base += 10;
        runner.baseIndex = base / 10;
    }

    std::vector<bool> placed(n, false);
    const double powers[3] = {1.0, truth.secondPower, truth.thirdPower};
    for (int place = 1; place <= 3 && place <= n; ++place) {
        const int runner = drawPlace(trueWin, powers[place - 1], placed, random);
        placed[runner] = true;
        race.runners[static_cast<size_t>(runner)].position = place;
    }
    return race;
}

// `days` race days on Saturdays and Sundays from 2024-01-06 on.
inline FiguresSeason figuresSeason(int days, unsigned seed, const FiguresTruth& truth = {})
{
    std::mt19937_64 random(seed);
    FiguresSeason season;
    for (int day = 0; day < days; ++day) {
        const QString date = QDate(2024, 1, 6).addDays((day / 2) * 7 + day % 2).toString(QStringLiteral("yyyyMMdd"));
        for (int r = 0; r < truth.racesPerDay; ++r) {
            std::vector<double> trueWin;
            forecast::RaceFigures race = figuresRace(random, truth, trueWin);
            race.date = date;
            race.raceCode = QStringLiteral("R%1").arg(season.races.size(), 6, 10, QLatin1Char('0'));
            season.races.push_back(std::move(race));
            season.trueWin.push_back(std::move(trueWin));
            season.dayOfRace.push_back(day);
        }
    }
    return season;
}

} // namespace tarbek::model::synthetic
