/*
 * Collects the inputs the bet calculations need for one race: the date and brackets of its card,
 * the forecast's win chances per runner and the place powers of the week's fitted model. The card
 * comes first because its date selects the week whose model supplies the powers. A missing card or
 * an empty forecast ends the work early with `unavailable` set and `field` left at its default.
 */
#include "bets/race_bets.h"

#include "db/database.h"
#include "db/snapshot.h"
#include "forecast/week_model.h"
#include "history/forecast_store.h"

namespace tarbek::bets {

RaceBets raceBets(db::Database& history, const QString& raceCode, const QHash<int, float>& liveOdds,
                  history::WeekModelCache& models)
{
    RaceBets bets;
    // The inner join gives no rows for a race stored without runners, so it is reported like an
    // unknown race.
    const db::Snapshot card = history.query(QStringLiteral("SELECT r.ymd, u.umaban, u.bracket FROM hist_races AS r"
                                                           " JOIN hist_runners AS u ON u.race_id = r.race_id"
                                                           " WHERE r.racecd = ? ORDER BY u.umaban"),
                                            {raceCode});
    if (card.isEmpty()) {
        bets.unavailable = QString::fromUtf16(u"履歴にこのレースがないため確率を計算できません");
        return bets;
    }
    bets.date = card.row(0).at(0).toString();
    QHash<int, int> brackets;
    for (qsizetype i = 0; i < card.rowCount(); ++i)
        brackets.insert(card.row(i).at(1).toInt(), card.row(i).at(2).toInt());

    const forecast::RaceForecast forecast = history::readRaceForecast(history, raceCode, liveOdds, models);
    if (forecast.runners.isEmpty()) {
        bets.unavailable = forecast.notice.isEmpty()
                               ? QString::fromUtf16(u"このレースの勝率がないため確率を計算できません")
                               : QString::fromUtf16(u"勝率がありません：%1").arg(forecast.notice);
        return bets;
    }
    // The model readRaceForecast went by, from the same cache: no second fit.
    const forecast::WeekModel& week = models.modelFor(history, forecast::meetingWeek(bets.date));
    std::vector<FieldRunner> runners;
    for (auto runner = forecast.runners.cbegin(); runner != forecast.runners.cend(); ++runner) {
        // A runner the card does not list gets bracket 0, the default of value().
        runners.push_back(FieldRunner{.horseNumber = runner.key(),
                                      .bracket = brackets.value(runner.key()),
                                      .win = runner->win,
                                      .scratched = runner->scratched});
    }
    // Ordered by horse number so that the field does not depend on how the forecast's container
    // iterates.
    std::sort(runners.begin(), runners.end(),
              [](const FieldRunner& a, const FieldRunner& b) { return a.horseNumber < b.horseNumber; });
    bets.field = raceField(std::move(runners), week.model.place);
    return bets;
}

} // namespace tarbek::bets
