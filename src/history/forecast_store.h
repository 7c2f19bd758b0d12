#pragma once

#include "display/race_forecast.h"
#include "forecast/week_model.h"

#include <QHash>
#include <QVariant>

#include <QString>

#include <optional>
#include <vector>

namespace tarbek::db {
class Database;
}

namespace tarbek::history {

// The history's races as the forecast sees them, in date order: those of
// one day, with whatever results they have.
std::vector<forecast::RaceFigures> racesOfDay(db::Database& history, const QString& date);
// The races with a result strictly before a day: what a week learns from.
std::vector<forecast::RaceFigures> racesWithResultsBefore(db::Database& history, const QString& date);

// While one of these lives, the weeks' fits keep the training days they read
// in memory and read again only the days changed since: a run over many
// weeks (import-all, a refit of the whole history) then reads each day once.
// When the last one ends, the memory is let go of, so that a program open
// all season keeps none of it.
class TrainingDaysKept {
public:
    TrainingDaysKept();
    ~TrainingDaysKept();
    TrainingDaysKept(const TrainingDaysKept&) = delete;
    TrainingDaysKept& operator=(const TrainingDaysKept&) = delete;
};
// One race, by its code; none when the history does not hold it.
std::optional<forecast::RaceFigures> raceFigures(db::Database& history, const QString& raceCode);

// The place (1, 2 or 3; 0 otherwise) the history's results (first, second
// and third as lists of horse numbers) give a horse.
int finishingPlace(const QVariant& first, const QVariant& second, const QVariant& third, int horseNumber);

// The week's model as stored; none when it has not been fitted.
std::optional<forecast::WeekModel> storedWeekModel(db::Database& history, const QString& week);

// The week's model: as stored, or fitted on the races before the week
// (starting from the last week stored before it) and stored. Meant for the
// writer's transaction.
forecast::WeekModel weekModelFor(db::Database& history, const QString& week);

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
display::RaceForecast readRaceForecast(db::Database& history, const QString& raceCode,
                                       const QHash<int, float>& liveOdds, WeekModelCache& models);

// Stores the forecast of every runner of the day (勝率, 複勝率 and the
// index's own 勝率) with the odds it went by (market_odds): those of the last
// live download before the race's post time, so that a download after it
// changes nothing; none while its week has too little history.
void writeDayForecasts(db::Database& history, const QString& date);

// The days whose figures an earlier version of the forecast made: they get
// this one's at the next `model --refit`.
int daysOfEarlierForecasts(db::Database& history);

// After the results of a date changed: the weeks after it learnt from the
// old results, so their fits are dropped and their days' forecasts written
// again. The date's own week never learns from it, and stays as it is.
void refitWeeksAfter(db::Database& history, const QString& date);

// Forgets every week's fit and walks the history forward again, day by day
// in date order: each week fitted on the races before it, each day's
// forecast stored anew (a history written before the forecast gains its
// figures so). Then fits the week after the last day, on every result, for
// the days to come. Meant for one transaction.
void refitAllWeeks(db::Database& history);

} // namespace tarbek::history
