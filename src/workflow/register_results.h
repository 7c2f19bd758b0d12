#pragma once

#include "common/clock.h"
#include "common/progress_observer.h"
#include "import/record_format.h"
#include "results/results_registration.h"
#include "workflow/outcome.h"

namespace tarbek::app {
struct AppState;
}

namespace tarbek::workflow {

struct ResultsRegistration {
    results::RegistrationOutcome registered = results::RegistrationOutcome::ExtractionFailed;
    // Refused, with the message's text as the reason, when the archive could
    // not be unpacked; a results file missing from it is a problem.
    Outcome outcome;
};

// 成績取込 of one results archive, as the results dialog and
// `tarbek-cli results` run it: the history catches up first; the payouts are
// registered into K_seiseki, then written into the history for the race date
// the archive's name carries (every date of K_seiseki when it carries none).
// A history that cannot be written is a warning (also shown through the
// observer); the payouts stand. The clock stamps the history's writes.
ResultsRegistration registerResults(app::AppState& installation, const QString& archive, import::RecordFormat format,
                                    common::ProgressObserver& observer, const common::Clock& clock);

// The race date a results or race-card archive's name carries, as a list of
// one date, or no date when the name carries none.
QStringList datesOfArchive(const QString& archive);

} // namespace tarbek::workflow
