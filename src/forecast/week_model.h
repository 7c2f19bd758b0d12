#pragma once

#include "forecast/race_figures.h"
#include "model/combined_model.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace tarbek::forecast {

// Fewer races with results than this before a day give it no forecast.
inline constexpr int kMinimumTrainingRaces = 300;

// The meeting week of a day (yyyymmdd): its first day, the Tuesday on or
// before it, so that a Saturday, a Sunday and a holiday Monday share one.
// Empty for a text that is no date.
QString meetingWeek(const QString& date);

// The fit a meeting week's days go by: learnt on the races with results
// strictly before the week.
struct WeekModel {
    QString week;
    int trainingRaces = 0;
    QString firstDay; // the training races' first and last days
    QString lastDay;
    QStringList features;
    // The training races when the features were last chosen: they are chosen
    // again once the history has grown fourfold.
    int chosenAtRaces = 0;
    model::CombinedModel model;

    bool ready() const;
    // "学習データ不足（N / 300 レース）" while there is too little history.
    QString shortageText() const;
};

QByteArray toJson(const WeekModel& week);
// An empty model (not ready) when the text is not one of ours.
WeekModel weekModelFromJson(const QByteArray& json);

// Fits the week's model on its training races (those with a result, before
// the week), starting from `previous`, the last week's. The features are
// taken over from it, or chosen again by held-out log-likelihood when there
// are none yet or the history has grown fourfold since (on its latest 2000
// races).
WeekModel fitWeekModel(const QString& week, const std::vector<RaceFigures>& training, const WeekModel& previous);

// Forward selection: starting from none, adds the feature that most raises
// the log-likelihood of the last quarter of the races (by date) under a fit
// on the rest, while the gain exceeds a little. The races are in date order.
QStringList chooseFeatures(const std::vector<RaceFigures>& training, const QStringList& candidates);

// What the forecast says of one runner; probabilities in 0–1, 0 for the
// scratched. `contributions` are per feature of the model: how far the
// runner's figure moves its score from the race's average.
struct RunnerForecast {
    int horseNumber = 0;
    double win = 0;
    double place = 0;
    double index = 0; // the first stage alone
    bool scratched = false;
    std::vector<double> contributions;
};

// The race's forecast; empty when the model is not ready.
std::vector<RunnerForecast> forecastRace(const RaceFigures& race, const WeekModel& week);

} // namespace tarbek::forecast
