/*
 * Fills the probability and odds columns of hist_runners with three SQL updates inside one
 * transaction. The second and third updates choose their rows by win_prob, which the first one
 * writes, so their order matters.
 */
#include "support/made_up_forecasts.h"

#include "db/database.h"

#include <QString>

namespace tarbek::test {

void storeMadeUpForecasts(db::Database& history)
{
    db::Database::Transaction writing(history);
    // Forecast odds of 2.0 in a race whose inverse odds sum to 1.25 give a share of 0.4; umaban 3
    // multiplies it by 1.15, to 0.46.
    history.execute(
        QStringLiteral("UPDATE hist_runners SET win_prob = (1.0 / forecast_odds) / (SELECT sum(1.0 / o.forecast_odds)"
                       " FROM hist_runners AS o WHERE o.race_id = hist_runners.race_id AND o.forecast_odds > 0)"
                       " * (0.85 + 0.1 * (umaban % 4)) WHERE forecast_odds > 0"));
    history.execute(
        QStringLiteral("UPDATE hist_runners SET place_prob = min(1.0, 2.5 * win_prob), index_prob = win_prob"
                       " WHERE win_prob IS NOT NULL"));
    // The odds stored with the figures: the last live download, as the
    // history keeps them for a download before post time.
    history.execute(
        QStringLiteral("UPDATE hist_runners SET market_odds = (SELECT o.odds FROM hist_odds AS o"
                       " JOIN hist_races AS r ON r.racecd = o.racecd WHERE r.race_id = hist_runners.race_id"
                       " AND o.umaban = hist_runners.umaban AND o.forecast = 0 ORDER BY o.taken_at DESC LIMIT 1)"
                       " WHERE win_prob IS NOT NULL"));
    writing.commit();
}

} // namespace tarbek::test
