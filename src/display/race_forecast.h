#pragma once

#include "forecast/week_model.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace tarbek::display {

// What the card and the runner panel show of a race's forecast.
struct RaceForecast {
    // By horse number, for every runner of the race while its week has a
    // model; none otherwise.
    QHash<int, forecast::RunnerForecast> runners;
    // The captions of the model's features, in the order of each runner's
    // contributions.
    QStringList featureCaptions;
    // Why there is no forecast ("学習データ不足（N / 300 レース）"); empty
    // when there is one or the history does not hold the race.
    QString notice;
};

} // namespace tarbek::display
