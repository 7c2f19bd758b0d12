#pragma once

#include "forecast/race_figures.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace tarbek::db {
class Database;
}

namespace tarbek::history {

// The history's races as the forecast sees them, in date order, each race's
// runners by horse number: those of one day, with whatever results they
// have.
std::vector<forecast::RaceFigures> racesOfDay(db::Database& history, const QString& date);
// Every race with a result: what a walk over the whole history learns from.
std::vector<forecast::RaceFigures> racesWithResults(db::Database& history);
// The races with a result strictly before a day, from the first day of the
// week's training window on: what a week learns from.
std::vector<forecast::RaceFigures> racesWithResultsBefore(db::Database& history, const QString& date);
// One race, by its code; none when the history does not hold it.
std::optional<forecast::RaceFigures> raceFigures(db::Database& history, const QString& raceCode);

// The training races that a run over many weeks (import-all, the weeks
// fitted again after results changed) has read, kept by day with the day's
// revision as read: each week's fit reads from the file only the days whose
// revision changed since, and a day written again is read again. The run
// owns it and lets go of it at its end, so that a program open all season
// keeps none of it. It belongs to one history file; given another, it
// starts afresh.
//
// Only the run's own thread uses it. A transaction that rolls back takes
// back the revisions raised in it, and a revision may then come again with
// other rows: whoever rolls back a write that used these days calls
// forget().
class TrainingDays {
public:
    // The races racesWithResultsBefore reads, the same to the last digit.
    std::vector<forecast::RaceFigures> racesWithResultsBefore(db::Database& history, const QString& date);
    // Lets go of every day kept.
    void forget();
    // The days read from the file so far, kept or not.
    int daysRead() const { return m_daysRead; }

private:
    struct Day {
        qint64 revision = 0;
        std::vector<forecast::RaceFigures> races;
    };
    QString m_historyPath;
    QHash<QString, Day> m_days;
    int m_daysRead = 0;
};

} // namespace tarbek::history
