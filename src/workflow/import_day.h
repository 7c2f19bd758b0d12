#pragma once

#include "common/progress_observer.h"
#include "import/day_import.h"
#include "workflow/history_sync.h"
#include "workflow/outcome.h"

namespace tarbek::app {
struct AppState;
}

namespace tarbek::workflow {

struct DayImport {
    import::ImportOutcome imported = import::ImportOutcome::AlreadyRunning;
    Outcome outcome;
    // Every message shown through the observer, in order (an archive that
    // did not unpack, a record file missing, a history not written), for a
    // run of many days that tells them itself.
    QList<import::ImportMessage> shown;
};

// 出馬表読込 of one race day, as the import dialog, `tarbek-cli import` and
// each day of import-all run it: the history catches up first (a run of many
// days did so before its first day); the day is imported whole (the import
// marks it as missing from the history in its own transaction), then written
// into the history with its forecast odds stamped by the run's clock as the
// first point of every runner's odds series. In a run of many days the day's
// import transaction also removes the marks of the days written before, and
// the day is written into the run's history.
// The outcome is done, or refused with the reason the import gave (an archive
// that did not unpack, another import running); its problems are the record
// files missing, its warnings a history that could not be written (also shown
// through the observer): the day stands.
DayImport importDay(app::AppState& installation, const import::DayImportRequest& request,
                    common::ProgressObserver& observer, DayRun& run);

} // namespace tarbek::workflow
