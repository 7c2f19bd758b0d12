#pragma once

#include "common/clock.h"
#include "common/progress_observer.h"
#include "history/forecast_races.h"
#include "history/history_writer.h"
#include "workflow/outcome.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace tarbek::app {
struct AppState;
}
namespace tarbek::db {
class Database;
}

namespace tarbek::workflow {

// The race history (history.db) is another file than the race database, so
// the two cannot commit together. Each operation first marks in the race
// database what the history will lack until it is written (the table
// tarbek_history_pending), in the same transaction as the data or before it;
// the mark goes once the history holds it. A kill, a power cut or an error
// between the two leaves the mark, and the next operation or start writes
// the history from the race database first.

// Marks the race database's day (all its dates) as missing from the history,
// with the moment of its forecast odds when an import gives one. Runs in the
// caller's transaction when one is open. Marks of other days go: their data
// is being replaced. A mark already there keeps its forecast moment unless a
// new one is given.
void markDayPending(db::Database& raceDb, const QDateTime& forecastAt = {});
// Marks the results of the given dates (yyyymmdd; all of K_seiseki when
// empty) as missing from the history.
void markResultsPending(db::Database& raceDb, const QStringList& dates);

// Removes the marks of the given dates (yyyymmdd), of both kinds. Runs in the
// caller's transaction when one is open.
void removeHistoryMarks(db::Database& raceDb, const QStringList& dates);

// What the import of a day runs with besides its request: the clock that
// stamps what it stores and, in a run of many days (import-all), what the run
// carries from one day to the next.
struct DayRun {
    // Stamps the day's forecast odds and its history write.
    const common::Clock& clock;
    // The day is one of a run of many: the run caught the history up before
    // its first day, and each day's marks go with the next day's write
    // (writtenMarks). A day imported on its own catches the history up
    // first and removes its marks once its history is written.
    bool manyDays = false;
    // Dates whose history is written while their marks are still in the race
    // database: the run removes them with its next write to the race database
    // instead of in a transaction of their own. A kill before that only makes
    // the next start write their history again.
    QStringList writtenMarks{};
    // The history, held open for the whole run; null when it could not be
    // opened (or for a day on its own), and each day then opens it itself.
    db::Database* history = nullptr;
    // The training races the run's weeks have read, kept from one day to the
    // next and let go of with the run; a day on its own keeps none.
    history::TrainingDays trainingDays{};
};

// Writes the race database's day into the history (with its first forecast
// points when forecastAt is valid), stamped by the clock, and removes the
// marks its write covers. Within a run of many days, the run's history is
// written through its training days, and the marks' dates are left to it.
// A history not written keeps its marks; its message is the warning to show.
history::HistoryWrite writeDayToHistory(app::AppState& installation, const common::Clock& clock,
                                        const QDateTime& forecastAt = {}, DayRun* run = nullptr);
// Writes the results of the given dates into the history, stamped by the
// clock, and removes their marks; as writeDayToHistory when it cannot.
history::HistoryWrite writeResultsToHistory(app::AppState& installation, const common::Clock& clock,
                                            const QStringList& dates);

// Writes into the history whatever the marks say it lacks, stamped by the
// clock; a line of Outcome::notes for each, or a warning when it still cannot
// be written (the marks then stay for the next try), which the caller shows.
// Nothing when nothing is marked.
Outcome catchUpHistory(app::AppState& installation, const common::Clock& clock);

// The same at the start of an operation: its warnings are shown through
// `showWarning` (text, title).
Outcome catchUpHistory(app::AppState& installation, const common::Clock& clock,
                       const std::function<void(const QString& text, const QString& title)>& showWarning);

// What a reader of the history says while it cannot catch up itself (the
// window holds the installation and writes them): the days the race
// database marks as missing from the history, and who writes them. Empty
// when nothing is marked.
QString pendingHistoryNotice(db::Database& raceDb);

// Shows a warning through an observer's message.
std::function<void(const QString& text, const QString& title)> warningsTo(common::ProgressObserver& observer);

} // namespace tarbek::workflow
