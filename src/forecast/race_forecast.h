#pragma once

#include "forecast/week_model.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace tarbek::forecast {

// A race's forecast as the history keeps it: what the card, the runner
// panel and the bets show of it.
struct RaceForecast {
    // By horse number, for every runner of the race while its week has a
    // model; none otherwise.
    QHash<int, RunnerForecast> runners;
    // The captions of the model's features, in the order of each runner's
    // contributions.
    QStringList featureCaptions;
    // Why there is no forecast ("学習データ不足（N / 300 レース）"); empty
    // when there is one or the history does not hold the race.
    QString notice;
};

} // namespace tarbek::forecast
