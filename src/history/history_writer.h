#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tarbek::app {
class AppFolders;
}
namespace tarbek::common {
class Clock;
}
namespace tarbek::db {
class Database;
}

namespace tarbek::history {

// The race days (yyyymmdd) the race database holds, from its race rows.
QStringList raceDbDays(db::Database& raceDb);

// Writes the race day the race database holds (W_DEN1, W_DEN2 with their
// horses and odds) into the history, with the results K_seiseki already holds
// for its races. A day written before is replaced whole; a runner without
// live odds in the race database (a day imported again) keeps the last live
// odds the history had. The day is stamped as written at `writtenAt`. One
// transaction. Throws db::DbError.
void writeDay(db::Database& history, db::Database& raceDb, const QDateTime& writtenAt);

// Writes the results of K_seiseki for the races of the given dates (yyyymmdd)
// that the history holds, replacing their earlier results; all dates of
// K_seiseki when dates is empty. When the race database still holds one of
// the dates as its day, that day is written whole (its last live odds too,
// stamped at `writtenAt`). One transaction. Throws db::DbError.
void writeResults(db::Database& history, db::Database& raceDb, const QDateTime& writtenAt,
                  const QStringList& dates = {});

// The same for the workflow of the user's operations (import, recompute,
// results registration, payout download): opens the installation's history,
// writes, and returns an empty text, or the message to show when the history
// could not be written. A failure never undoes the work before it. The
// operation's clock stamps the write.
// An import also gives the moment of its forecast odds, which become the
// first point of every runner's odds series that has none yet. A run of many
// days passes the history it holds open instead of opening it for each.
QString recordDay(const app::AppFolders& folders, db::Database& raceDb, const common::Clock& clock,
                  const QDateTime& forecastAt = {}, db::Database* heldHistory = nullptr);
QString recordResults(const app::AppFolders& folders, db::Database& raceDb, const common::Clock& clock,
                      const QStringList& dates = {});

// The title of that message.
QString historyFailureTitle();

// The race date a results archive's name carries (abYYMMDD.LZH,
// kd3_ibYYMMDD.LZH) as yyyymmdd; empty when the name holds none.
QString raceDateOfArchive(const QString& archiveName);

} // namespace tarbek::history
