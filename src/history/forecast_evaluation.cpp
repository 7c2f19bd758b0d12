/*
 * Measures how the stored forecasts of a period did against the results. storedRaces reads the
 * runners and groups them into races; evaluateForecasts then spreads them over flat lists, one
 * entry per runner, for the calibration, and over lists with one entry per race for the
 * log-losses. Lists handed over together are filled in the same step, so that equal indexes mean
 * the same runner or race.
 */
#include "history/forecast_evaluation.h"

#include "db/database.h"
#include "db/snapshot.h"
#include "history/date_bound.h"
#include "history/forecast_store.h"
#include "model/combined_model.h"
#include "model/place_probability.h"

#include <QStringList>

namespace tarbek::history {

namespace {

struct StoredRunner {
    int position = 0;
    double win = 0;
    double place = 0;
    double index = 0;
    double odds = 0;
    bool live = false;
};

struct StoredRace {
    QString date;
    std::vector<StoredRunner> runners;
};

// The ORDER BY keeps a race's rows together, so a change of race_id starts the next race; without
// it one race would come out in pieces. Races without a winner and runners without a win_prob are
// left out.
std::vector<StoredRace> storedRaces(db::Database& history, const QString& from, const QString& to)
{
    // Each bound is bound twice, once for the test against '' and once for the comparison, in the
    // order of the question marks. An empty bound makes its first test true and so sets no limit.
    const db::Snapshot rows = history.query(
        QStringLiteral("SELECT r.ymd, r.race_id, u.umaban, u.win_prob, u.place_prob, u.index_prob, u.forecast_odds,"
                       " u.market_odds, s.first, s.second, s.third"
                       " FROM hist_races AS r JOIN hist_results AS s ON s.race_id = r.race_id"
                       " JOIN hist_runners AS u ON u.race_id = r.race_id"
                       " WHERE s.first <> '' AND u.win_prob IS NOT NULL AND (? = '' OR r.ymd >= ?)"
                       " AND (? = '' OR r.ymd <= ?) ORDER BY r.ymd, r.race_id, u.umaban"),
        {dateBound(from), dateBound(from), dateBound(to), dateBound(to)});
    std::vector<StoredRace> races;
    qint64 currentRace = -1;
    for (qsizetype i = 0; i < rows.rowCount(); ++i) {
        const QVariantList& row = rows.row(i);
        if (races.empty() || row.at(1).toLongLong() != currentRace) {
            currentRace = row.at(1).toLongLong();
            races.push_back(StoredRace{row.at(0).toString(), {}});
        }
        StoredRunner runner;
        const int horse = row.at(2).toInt();
        runner.position = finishingPlace(row.at(8), row.at(9), row.at(10), horse);
        runner.win = row.at(3).toDouble();
        runner.place = row.at(4).toDouble();
        runner.index = row.at(5).toDouble();
        runner.live = row.at(7).toDouble() > 0;
        // A NULL in market_odds reads as 0, so such a runner goes by its forecast_odds.
        runner.odds = runner.live ? row.at(7).toDouble() : row.at(6).toDouble();
        races.back().runners.push_back(runner);
    }
    return races;
}

} // namespace

ForecastEvaluation evaluateForecasts(db::Database& history, const QString& from, const QString& to)
{
    const std::vector<StoredRace> stored = storedRaces(history, from, to);
    ForecastEvaluation evaluation;
    std::vector<model::Race> races;
    std::vector<std::vector<double>> forecast, market, index;
    std::vector<double> predictedWin, predictedPlace, predictedMarket;
    std::vector<bool> won, placed, wonWithMarket;
    for (const StoredRace& race : stored) {
        // Stored forecasts leave out the scratched; the runners listed are
        // the starters.
        model::Race modelled;
        for (const StoredRunner& runner : race.runners) {
            model::Runner starter;
            starter.position = runner.position;
            starter.odds = runner.odds;
            modelled.runners.push_back(starter);
        }
        std::vector<double> win, first;
        for (const StoredRunner& runner : race.runners) {
            win.push_back(runner.win);
            first.push_back(runner.index);
        }
        const std::vector<double> marketRace = model::marketProbabilities(modelled);
        // The places that count follow from the number of runners listed, so the same third place
        // can count in a large field and not in a small one.
        const int paid = model::paidPlaces(static_cast<int>(race.runners.size()));
        for (size_t i = 0; i < race.runners.size(); ++i) {
            const StoredRunner& runner = race.runners[i];
            predictedWin.push_back(runner.win);
            won.push_back(runner.position == 1);
            predictedPlace.push_back(runner.place);
            // Position 0 means none of the first three; the lower bound keeps such a runner from
            // counting as placed.
            placed.push_back(runner.position >= 1 && runner.position <= paid);
            // A race without market probabilities still counts for the calibration of the
            // forecast, but adds nothing to the market's series, whose two lists must stay equally
            // long.
            if (!marketRace.empty()) {
                predictedMarket.push_back(marketRace[i]);
                wonWithMarket.push_back(runner.position == 1);
            }
        }
        // The log-losses compare the three on the same races: those with a
        // market.
        if (!marketRace.empty()) {
            races.push_back(modelled);
            forecast.push_back(win);
            market.push_back(marketRace);
            index.push_back(first);
        }
        evaluation.runners += static_cast<int>(race.runners.size());
    }
    // Counts the races without a market too, so it can be higher than the number of races the
    // log-losses cover.
    evaluation.races = static_cast<int>(stored.size());
    if (!stored.empty()) {
        // The races come in date order, so the first and the last one give the ends of the period
        // actually covered, which may be narrower than the bounds asked for.
        evaluation.firstDay = stored.front().date;
        evaluation.lastDay = stored.back().date;
    }
    evaluation.forecast = model::logLoss(races, forecast);
    evaluation.market = model::logLoss(races, market);
    evaluation.index = model::logLoss(races, index);
    evaluation.win = model::calibrationByDeciles(predictedWin, won);
    evaluation.place = model::calibrationByDeciles(predictedPlace, placed);
    evaluation.marketWin = model::calibrationByDeciles(predictedMarket, wonWithMarket);
    // Counted over the whole history, whatever `from` and `to` say.
    evaluation.earlierForecastDays = daysOfEarlierForecasts(history);
    return evaluation;
}

QString earlierForecastsNotice(int days)
{
    if (days <= 0)
        return {};
    return QString::fromUtf16(u"以前の計算方法による勝率の日が %1 日あります。"
                              u"tarbek-cli model --refit で計算し直してください。")
        .arg(days);
}

} // namespace tarbek::history
