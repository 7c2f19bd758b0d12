#pragma once

#include "forecast/race_forecast.h"
#include "forecast/week_model.h"
#include "history/forecast_races.h"

#include <QHash>
#include <QVariant>

#include <QString>

#include <optional>
#include <vector>

namespace tarbek::db {
class Database;
}

namespace tarbek::history {

// The place (1, 2 or 3; 0 otherwise) the history's results (first, second
// and third as lists of horse numbers) give a horse.
int finishingPlace(const QVariant& first, const QVariant& second, const QVariant& third, int horseNumber);

// The week's model as stored; none when it has not been fitted.
std::optional<forecast::WeekModel> storedWeekModel(db::Database& history, const QString& week);

// The week's model: as stored, or fitted on the races before the week
// (starting from the last week stored before it, reading them through the
// run's training days) and stored. Meant for the writer's transaction.
forecast::WeekModel weekModelFor(db::Database& history, const QString& week, TrainingDays& trainingDays);

// The same for a reader, which stores nothing: a week not stored yet (a day
// written before the forecast existed) is fitted in memory.
forecast::WeekModel weekModelForReading(db::Database& history, const QString& week);

// The models a reader goes by, kept while they stay as the history has them:
// a race click then costs no fit and no parse.
class WeekModelCache {
public:
    const forecast::WeekModel& modelFor(db::Database& history, const QString& week);

private:
    struct Kept {
        QString source; // the stored text, or the training races' count of a fit made in memory
        forecast::WeekModel model;
    };
    QHash<QString, Kept> m_weeks;
};

// The forecast of a race of the history with the given live odds (by horse
// number; when there are none, those the history holds), as the card shows
// it. Empty when the history does not hold the race.
forecast::RaceForecast readRaceForecast(db::Database& history, const QString& raceCode,
                                        const QHash<int, float>& liveOdds, WeekModelCache& models);

// Stores the forecast of every runner of the day (勝率, 複勝率 and the
// index's own 勝率) with the odds it went by (market_odds): those of the last
// live download before the race's post time, so that a download after it
// changes nothing; none while its week has too little history. A week not
// fitted yet learns through the run's training days.
void writeDayForecasts(db::Database& history, const QString& date, TrainingDays& trainingDays);

// The days whose figures an earlier version of the forecast made: they get
// this one's at the next `model --refit`.
int daysOfEarlierForecasts(db::Database& history);

// After the results of a date changed: the weeks after it learnt from the
// old results, so their fits are dropped and their days' forecasts written
// again. The date's own week never learns from it, and stays as it is.
void refitWeeksAfter(db::Database& history, const QString& date, TrainingDays& trainingDays);

// Forgets every week's fit and walks the history forward again, day by day
// in date order: each week fitted on the races before it, each day's
// forecast stored anew (a history written before the forecast gains its
// figures so). Then fits the week after the last day, on every result, for
// the days to come. Meant for one transaction.
void refitAllWeeks(db::Database& history);

} // namespace tarbek::history
