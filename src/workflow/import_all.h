#pragma once

#include "common/clock.h"
#include "import/record_format.h"
#include "workflow/outcome.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tarbek::app {
struct AppState;
}

namespace tarbek::workflow {

// One race day of the data folder: its race-card archive and, when there is
// one, its results archive (same format preferred).
struct ArchiveDay {
    QString date; // yyyymmdd
    QString raceCardArchive;
    import::RecordFormat format = import::RecordFormat::KD3;
    QString resultsArchive; // empty when there is none
    import::RecordFormat resultsFormat = import::RecordFormat::KD3;
};

// The race days of the data folder, oldest first; a day present in both
// formats is taken in KD3.
QList<ArchiveDay> archiveDays(const QString& dataFolder);

// How import-all talks to the screen that started it. Every member may be
// left empty.
struct ImportAllHooks {
    // Before each day: days done so far, all days, the day's race-card archive.
    std::function<void(int done, int total, const QString& archive)> progress;
    // A day skipped (damaged archive, refused archive, engine error) or a
    // warning (a record file missing, the history not written), with its text.
    std::function<void(const QString& archive, const QString& problem)> problem;
    // What the history caught up of an earlier day, a line each.
    std::function<void(const QString& note)> note;
    // Read before each day; true ends the run after the day in hand.
    std::function<bool()> cancelled;
    // Lets a window process pending events while a day is read.
    std::function<void()> processEvents;
};

struct ImportAllSummary {
    int days = 0;     // race days found
    int imported = 0; // race days imported
    int results = 0;  // results archives registered
    int skipped = 0;  // race days left out for a problem
    int warnings = 0; // problems that did not stop a day
    bool cancelled = false;
    // The race-card archive of the last day taken in hand; empty when none was.
    QString lastArchive;
    // A run ended by an error outside the days' own handling (the screen's
    // events, the history held open): the day in hand and the reason. The
    // days before it stand.
    QString failedArchive;
    QString failure;

    bool failed() const { return !failure.isEmpty(); }
};

// 一括読込 and `tarbek-cli import-all`: imports every race day of the data
// folder, oldest first, each as the import of one day does (its history
// written at its end), registering the day's results archive first when
// there is one, so that the day enters the history with its payouts in one
// write. A damaged archive is reported and skipped; the rest go on. The race
// database ends holding the newest day imported, compacted once after the
// last day rather than before each. The user's points are not added. The
// clock stamps every day's forecast odds and history writes.
ImportAllSummary importAllArchives(app::AppState& installation, const ImportAllHooks& hooks,
                                   const common::Clock& clock);

// The summary sentence of a run, as both front ends show it.
QString importAllSummaryLine(const ImportAllSummary& summary);

// How a run ended, told in full: the summary sentence, then, for a run
// stopped by 中止, the day after which it stopped, or, for a run ended by an
// error, the day and the reason. Every end of a run has its text.
QString importAllEndText(const ImportAllSummary& summary);

} // namespace tarbek::workflow
