#pragma once

#include "common/progress_observer.h"
#include "import/day_import.h"
#include "workflow/history_sync.h"
#include "workflow/outcome.h"

#include <QDateTime>

namespace tarbek::app {
struct AppState;
}

namespace tarbek::workflow {

struct DayImport {
    import::ImportOutcome imported = import::ImportOutcome::AlreadyRunning;
    Outcome outcome;
};

// 出馬表読込 of one race day, as the import dialog and `tarbek-cli import`
// run it: the history catches up first; the day is imported whole (the
// import marks it as missing from the history in its own transaction), then
// written into the history with its forecast odds stamped at `forecastAt` as
// the first point of every runner's odds series. A history that cannot be
// written is a warning (also shown through the observer); the day stands.
// A run of many days (import-all) catches the history up once, before its
// first day, and leaves it out here; it also passes itself (see DayRun): the
// day's import transaction removes the marks of the days written before, and
// the day is written into the run's history.
enum class CatchUp { First, AlreadyDone };
DayImport importDay(app::AppState& installation, const import::DayImportRequest& request,
                    common::ProgressObserver& observer, const QDateTime& forecastAt = QDateTime::currentDateTime(),
                    CatchUp catchUp = CatchUp::First, DayRun* run = nullptr);

} // namespace tarbek::workflow
