#pragma once

#include "forecast/race_figures.h"
#include "synthetic_season.h"

#include <QString>

#include <functional>
#include <vector>

namespace tarbek::model::synthetic {

// A synthetic season as the history would hold it: the index feature as the
// rating, the irrelevant one as the last speed figure, the odds as the
// forecast odds, each race on the day `dateOf` gives its index (yyyymmdd).
inline std::vector<forecast::RaceFigures> seasonAsHistory(const std::vector<SyntheticRace>& season,
                                                          const std::function<QString(size_t)>& dateOf)
{
    std::vector<forecast::RaceFigures> history;
    history.reserve(season.size());
    for (size_t r = 0; r < season.size(); ++r) {
        forecast::RaceFigures race;
        race.date = dateOf(r);
        race.raceCode = QStringLiteral("R%1").arg(r, 6, 10, QLatin1Char('0'));
        for (size_t i = 0; i < season[r].race.runners.size(); ++i) {
            const Runner& source = season[r].race.runners[i];
            forecast::RunnerFigures runner;
            runner.horseNumber = static_cast<int>(i) + 1;
            runner.rating = 80.0 + 10.0 * source.features[0];
            runner.lastSpeed = 60.0 + 10.0 * source.features[1];
            runner.forecastOdds = source.odds;
            runner.position = source.position;
            race.runners.push_back(runner);
        }
        history.push_back(std::move(race));
    }
    return history;
}

} // namespace tarbek::model::synthetic
