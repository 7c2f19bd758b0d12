/*
 * Registers a results archive's payouts in the race database and copies them to the history, with
 * a pending mark set in between the catch-up and the registration. The mark and the final write
 * share one list of dates.
 */
#include "workflow/register_results.h"

#include "app/app_state.h"
#include "history/history_writer.h"
#include "workflow/history_sync.h"

namespace tarbek::workflow {

// A name without a date gives an empty list, not a list holding one empty string; registerResults
// passes that empty list on to mean every date.
QStringList datesOfArchive(const QString& archive)
{
    const QString date = history::raceDateOfArchive(archive);
    return date.isEmpty() ? QStringList() : QStringList{date};
}

ResultsRegistration registerResults(app::AppState& installation, const QString& archive, import::RecordFormat format,
                                    common::ProgressObserver& observer, const common::Clock& clock)
{
    ResultsRegistration result;
    result.outcome = catchUpHistory(installation, clock, warningsTo(observer));
    const QStringList dates = datesOfArchive(archive);
    // Marked before: the registration's own transaction is the reader's.
    // Should it fail, the mark only makes the next operation write the
    // history from what the race database holds.
    markResultsPending(installation.database, dates);
    const results::Registration registration =
        results::registerResults(installation.database, installation.folders, archive, format, observer);
    result.registered = registration.outcome;
    // Appended ahead of the status check, so a refused registration still reports its problems
    // along with those of the catch-up.
    result.outcome.problems += registration.problems;
    if (registration.outcome != results::RegistrationOutcome::Registered) {
        result.outcome.status = Outcome::Status::Refused;
        result.outcome.reason = registration.reason;
        return result;
    }
    // Only payouts changed, not the day itself, so the race on screen is redrawn and redrawDay is
    // not set here.
    result.outcome.redrawRace = true;
    const history::HistoryWrite written = writeResultsToHistory(installation, clock, dates);
    if (!written.written()) {
        result.outcome.warnings.append(written.message);
        observer.showMessage(written.message, history::historyFailureTitle(), common::MessageIcon::Warning);
    }
    return result;
}

} // namespace tarbek::workflow
