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

class TrainingDays;

// Writes the race day the race database holds (W_DEN1, W_DEN2 with their
// horses and odds) into the history, with the results K_seiseki already holds
// for its races. A day written before is replaced whole; a runner without
// live odds in the race database (a day imported again) keeps the last live
// odds the history had. The day is stamped as written at `writtenAt`. The
// weeks it fits learn through the training days of a run of many days, when
// one is given. One transaction. Throws db::DbError.
void writeDay(db::Database& history, db::Database& raceDb, const QDateTime& writtenAt,
              TrainingDays* trainingDays = nullptr);

// Writes the results of K_seiseki for the races of the given dates (yyyymmdd)
// that the history holds, replacing their earlier results; all dates of
// K_seiseki when dates is empty. When the race database still holds one of
// the dates as its day, that day is written whole (its last live odds too,
// stamped at `writtenAt`). Training days as for writeDay. One transaction.
// Throws db::DbError.
void writeResults(db::Database& history, db::Database& raceDb, const QDateTime& writtenAt,
                  const QStringList& dates = {}, TrainingDays* trainingDays = nullptr);

// How a write of the history for a user's operation ended. The operation's
// own work stands either way; a history not written is a warning to show
// (under historyFailureTitle()), and the marks of what it lacks stay for the
// next operation.
struct HistoryWrite {
    enum class Status { Written, NotWritten };
    Status status = Status::Written;
    // Why it was not written, as the user reads it.
    QString message;

    bool written() const { return status == Status::Written; }
    // Not written, for the error given.
    static HistoryWrite failed(const char* what);
};

// What the write of a day goes by besides the race database.
struct DayRecording {
    // An import's moment of its forecast odds, which become the first point
    // of every runner's odds series that has none yet; none for other
    // operations.
    QDateTime forecastAt{};
    // In a run of many days: the history it holds open instead of opening it
    // for each day, and the training days it keeps.
    db::Database* heldHistory = nullptr;
    TrainingDays* trainingDays = nullptr;
};

// The same for the workflow of the user's operations (import, recompute,
// results registration, payout download): opens the installation's history
// (unless the run holds it) and writes. A failure never undoes the work
// before it. The operation's clock stamps the write.
HistoryWrite recordDay(const app::AppFolders& folders, db::Database& raceDb, const common::Clock& clock,
                       const DayRecording& recording = {});
HistoryWrite recordResults(const app::AppFolders& folders, db::Database& raceDb, const common::Clock& clock,
                           const QStringList& dates = {});

// The title of a history's failure message.
QString historyFailureTitle();

// The race date a results archive's name carries (abYYMMDD.LZH,
// kd3_ibYYMMDD.LZH) as yyyymmdd; empty when the name holds none.
QString raceDateOfArchive(const QString& archiveName);

} // namespace tarbek::history
