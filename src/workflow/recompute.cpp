/*
 * Recomputes the day's figures between two history steps: earlier pending work is caught up before
 * the figures change, and the new figures are written afterwards. One Outcome, begun by the
 * catch-up, collects the notes and warnings of the whole operation.
 */
#include "workflow/recompute.h"

#include "app/app_state.h"
#include "history/history_writer.h"
#include "rating/make_ranking.h"
#include "workflow/history_sync.h"

namespace tarbek::workflow {

Outcome recompute(app::AppState& installation, bool applyAdditions, common::ProgressObserver& observer,
                  const common::Clock& clock)
{
    // Tested before the catch-up and the pending mark, so a refused call leaves both the race
    // database and the history as they were.
    if (rating::rankingRunning()) {
        Outcome refused;
        refused.status = Outcome::Status::Refused;
        refused.reason = QString::fromUtf16(u"指数の計算が実行中です。");
        return refused;
    }
    Outcome outcome = catchUpHistory(installation, clock, warningsTo(observer));
    // Marked before: the computation commits in a transaction of its own.
    markDayPending(installation.database);
    rating::MakeRanking(installation.database, rating::RankingMode::Recompute, applyAdditions, observer);
    outcome.redrawDay = true;
    const history::HistoryWrite written = writeDayToHistory(installation, clock);
    if (!written.written()) {
        outcome.warnings.append(written.message);
        observer.showMessage(written.message, history::historyFailureTitle(), common::MessageIcon::Warning);
    }
    return outcome;
}

} // namespace tarbek::workflow
