#pragma once

#include "model/evaluation.h"

#include <QString>

#include <vector>

namespace tarbek::db {
class Database;
}

namespace tarbek::history {

// How the stored forecasts did, day by day out of sample: each day's 勝率
// came from the races before its week.
struct ForecastEvaluation {
    int races = 0; // races with a result and a stored forecast
    int runners = 0;
    QString firstDay;
    QString lastDay;
    // Per race: the forecast, the market alone (1/odds of the odds it went
    // by) and the index alone (the forecast's first stage).
    model::LogLoss forecast;
    model::LogLoss market;
    model::LogLoss index;
    // By deciles of predicted probability.
    std::vector<model::CalibrationBin> win;
    std::vector<model::CalibrationBin> place;
    std::vector<model::CalibrationBin> marketWin;
    // The days of the whole history whose figures an earlier version of the
    // forecast made.
    int earlierForecastDays = 0;
};

// What to do about them: "以前の計算方法による勝率の日が N 日あります。
// tarbek-cli model --refit で計算し直してください。"; empty when there are none.
QString earlierForecastsNotice(int days);

// Over the days from `from` to `to` (yyyymmdd, inclusive; empty: no bound).
// Throws db::DbError.
ForecastEvaluation evaluateForecasts(db::Database& history, const QString& from = {}, const QString& to = {});

} // namespace tarbek::history
