/*
 * Takes one race day from its archive into the race database and then into the history, gathering
 * messages and problems of both steps in one DayImport. The pending mark is set from a callback
 * handed to the import, whereas the history is written only after the import has returned
 * successfully. A failed history write therefore adds a warning and leaves the status alone.
 */
#include "workflow/import_day.h"

#include "app/app_state.h"
#include "history/history_writer.h"
#include "workflow/history_sync.h"

namespace tarbek::workflow {

DayImport importDay(app::AppState& installation, const import::DayImportRequest& request,
                    common::ProgressObserver& observer, DayRun& run)
{
    DayImport result;
    if (!run.manyDays)
        result.outcome = catchUpHistory(installation, run.clock, warningsTo(observer));
    // Read once, before the import, so that the pending mark and the history write carry the same
    // time however long the import takes.
    const QDateTime forecastAt = run.clock.now();
    const import::DayImportResult imported =
        import::importRaceDay(installation.database, installation.folders, request, observer, [&] {
            if (!run.writtenMarks.isEmpty())
                removeHistoryMarks(installation.database, run.writtenMarks);
            markDayPending(installation.database, forecastAt);
        });
    result.imported = imported.outcome;
    result.outcome.problems += imported.problems;
    result.shown += imported.shown;
    // Returning here leaves run.writtenMarks filled, so the next day's import in the run is given
    // the same marks to remove.
    if (!imported.imported()) {
        result.outcome.status = Outcome::Status::Refused;
        result.outcome.reason = imported.reason;
        return result;
    }
    run.writtenMarks.clear(); // removed with the day
    result.outcome.redrawDay = true;
    const history::HistoryWrite written =
        writeDayToHistory(installation, run.clock, forecastAt, run.manyDays ? &run : nullptr);
    if (!written.written()) {
        const import::ImportMessage message{written.message, history::historyFailureTitle(),
                                            common::MessageIcon::Warning};
        result.outcome.warnings.append(written.message);
        result.shown.append(message);
        observer.showMessage(message.text, message.title, message.icon);
    }
    return result;
}

} // namespace tarbek::workflow
