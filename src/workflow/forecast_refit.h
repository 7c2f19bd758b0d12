#pragma once

#include "workflow/outcome.h"

namespace tarbek::app {
struct AppState;
}

namespace tarbek::workflow {

// `tarbek-cli model --refit`: walks the installation's history forward
// again, every week fitted on the races before it and every day's forecast
// stored anew, in one transaction. A history without days has nothing to do.
Outcome refitForecasts(app::AppState& installation);

} // namespace tarbek::workflow
