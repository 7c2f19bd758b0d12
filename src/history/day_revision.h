#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace tarbek::db {
class Database;
}

namespace tarbek::history {

// Each day of the history carries a revision (hist_days.revision) that every
// write of the day's races, runners, results or odds raises, in the write's
// own transaction. What a run keeps of a day (TrainingDays) is good while
// the day's revision is the one it read.

// Raises the revision of a day; nothing when the history holds no such day.
void raiseDayRevision(db::Database& history, const QString& date);

// The same for the day of a race, by its code.
void raiseRevisionOfRaceDay(db::Database& history, const QString& raceCode);

// The revisions of the given days the history holds.
QHash<QString, qint64> dayRevisions(db::Database& history, const QStringList& dates);

} // namespace tarbek::history
