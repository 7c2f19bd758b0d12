#include "workflow/import_day.h"

#include "app/app_state.h"
#include "history/history_writer.h"
#include "workflow/history_sync.h"

namespace tarbek::workflow {

DayImport importDay(app::AppState& installation, const import::DayImportRequest& request,
                    common::ProgressObserver& observer, const QDateTime& forecastAt, CatchUp catchUp, DayRun* run)
{
    DayImport result;
    if (catchUp == CatchUp::First)
        result.outcome = catchUpHistory(installation, warningsTo(observer));
    result.imported = import::importRaceDay(installation.database, installation.folders, request, observer, [&] {
        if (run && !run->writtenMarks.isEmpty())
            removeHistoryMarks(installation.database, run->writtenMarks);
        markDayPending(installation.database, forecastAt);
    });
    if (result.imported != import::ImportOutcome::Imported)
        return result;
    if (run)
        run->writtenMarks.clear(); // removed with the day
    result.outcome.redrawDay = true;
    const QString failure = writeDayToHistory(installation, forecastAt, run);
    if (!failure.isEmpty()) {
        result.outcome.warnings.append(failure);
        observer.showMessage(failure, history::historyFailureTitle(), common::MessageIcon::Warning);
    }
    return result;
}

} // namespace tarbek::workflow
