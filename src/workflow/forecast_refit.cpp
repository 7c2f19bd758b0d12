/*
 * Refits every stored weekly forecast of an existing history, on a local connection separate from
 * AppState::history.
 */
#include "workflow/forecast_refit.h"

#include "app/app_state.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "history/forecast_store.h"
#include "history/history_store.h"

#include <QFileInfo>

namespace tarbek::workflow {

Outcome refitForecasts(app::AppState& installation)
{
    Outcome outcome;
    const QString path = installation.folders.historyPath();
    // Tested before openHistory, so a missing file ends here with a reason.
    if (!QFileInfo::exists(path)) {
        outcome.status = Outcome::Status::NothingToDo;
        outcome.reason = QString::fromUtf16(u"履歴がまだありません");
        return outcome;
    }
    db::Database history;
    history::openHistory(history, path);
    // An exception in the refit skips commit and rolls every week back together.
    db::Database::Transaction transaction(history);
    history::refitAllWeeks(history);
    transaction.commit();
    return outcome;
}

} // namespace tarbek::workflow
