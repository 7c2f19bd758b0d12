#pragma once

#include "forecast/race_figures.h"
#include "model/combined_model.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <span>
#include <vector>

namespace tarbek::forecast {

// Fewer races with results than this before a day give it no forecast.
inline constexpr int kMinimumTrainingRaces = 300;

// The meeting week of a day (yyyymmdd): its first day, the Tuesday on or
// before it, so that a Saturday, a Sunday and a holiday Monday share one.
// Empty for a text that is no date.
QString meetingWeek(const QString& date);

// A week learns from the latest races with results before it, at most this
// many (about three seasons): its fit costs the same in the tenth season as
// in the first, and follows how racing changes.
inline constexpr int kTrainingWindowRaces = 6000;

// The fit a meeting week's days go by: learnt on the races with results
// strictly before the week.
struct WeekModel {
    QString week;
    int trainingRaces = 0;
    QString firstDay; // the training races' first and last days
    QString lastDay;
    // The first stage's features, those of the candidates its training races
    // have, with the divisor of each.
    QStringList features;
    std::vector<double> scales;
    // The first stage's L2 penalty, chosen by the held-out log-loss of the
    // combined forecast, with the features, their divisors, the second stage
    // and the place powers, when the training races ended on
    // `penaltyChosenOn` and were `chosenAtRaces` many; all are chosen again
    // once a quarter of a year has passed since, or the races have grown by
    // half.
    double penalty = 0;
    QString penaltyChosenOn;
    int chosenAtRaces = 0;
    model::CombinedModel model;

    bool ready() const;
    // "学習データ不足（N / 300 レース）" while there is too little history.
    QString shortageText() const;
};

QByteArray toJson(const WeekModel& week);
// An empty model (not ready, no week) when the text is not one of ours or
// was written by an earlier version of the forecast, whose features differ.
WeekModel weekModelFromJson(const QByteArray& json);

// Fits the week's model on its training races (those with a result, before
// the week, in date order; the latest kTrainingWindowRaces of them are used),
// starting from `previous`, the last week's. Once a quarter of a year (and
// when there is no ready previous) the features with their divisors, the
// penalty, the second stage and the place powers are chosen anew; the weeks
// between take them over and fit the first stage again, a few steps from the
// last week's.
WeekModel fitWeekModel(const QString& week, std::span<const RaceFigures> training, const WeekModel& previous);

// The same for a walk over many weeks in date order (import-all, a refit of
// the whole history), keeping the races it has modelled from week to week:
// each race is modelled once for each choice of the divisors. The races must
// not change during the walk; a training list that is no continuation of the
// last one is modelled afresh. Its fits are those of fitWeekModel.
class WeekWalk {
public:
    WeekModel fit(const QString& week, std::span<const RaceFigures> training, const WeekModel& previous);

private:
    std::span<const model::Race> modelled(std::span<const RaceFigures> window, const QStringList& features,
                                          const std::vector<double>& scales);

    QStringList m_features;
    std::vector<double> m_scales;
    std::vector<model::Race> m_races;
    std::vector<QString> m_codes;
    QHash<QString, size_t> m_positions;
};

// The race as the week's first stage sees it.
model::Race modelRaceOf(const RaceFigures& race, const WeekModel& week);

// What the forecast says of one runner; probabilities in 0–1, 0 for the
// scratched. `contributions` are per feature of the model, then the
// market's when the race went by it: they add up to log(勝率 / the race's
// average 勝率).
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
