#pragma once

#include "common/clock.h"
#include "common/progress_observer.h"
#include "workflow/outcome.h"

namespace tarbek::app {
struct AppState;
}

namespace tarbek::workflow {

// 指数の再計算 of the day, as the main window's "実行" and `tarbek-cli rank`
// run it: the history catches up first; the rankings and indices are
// computed again (with the user's points when applyAdditions), then the day
// is written into the history. Refused, with nothing shown and nothing
// changed, when a computation is running already. A history that cannot be
// written is a warning (also shown through the observer); the figures stand.
// The clock stamps the history's writes.
Outcome recompute(app::AppState& installation, bool applyAdditions, common::ProgressObserver& observer,
                  const common::Clock& clock);

} // namespace tarbek::workflow
