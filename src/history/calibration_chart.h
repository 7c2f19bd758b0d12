#pragma once

#include "history/forecast_evaluation.h"
#include "history/profit_chart.h"

#include <QList>
#include <QString>

namespace tarbek::history {

// The calibration chart of 成績検証 as the screen draws it: per decile of
// predicted probability, the mean predicted (x) against the frequency
// observed (y), both in %, beside the diagonal on which a calibrated forecast
// lies. One panel for 勝率, with the market's own figure (1/odds) beside the
// forecast's, and one for 複勝率. Every stored figure was made before its
// day's races, so the chart judges the forecast out of sample.

// Bands with fewer runners than this are drawn hollow: their frequency is
// still a guess.
inline constexpr int kSolidPointRunners = 30;

struct CalibrationPoint {
    double predicted = 0; // mean predicted, %
    double observed = 0;  // observed frequency, %
    int count = 0;        // runners in the band
    bool solid = false;   // count of kSolidPointRunners or more
    QString text;         // shown while the pointer rests on the point
};

struct CalibrationSeries {
    QString name;                   // 予想, 市場（1/オッズ）
    QList<CalibrationPoint> points; // the bands with runners, lowest first
};

struct CalibrationPanel {
    QString title;          // 勝率, 複勝率
    QString predictedTitle; // the axes' titles
    QString observedTitle;
    QList<CalibrationSeries> series;
    // Both axes run from 0 to `high` (%), so that the diagonal is one.
    double high = 100;
    QList<ChartTick> ticks; // "0%", "10%", …
};

struct CalibrationChart {
    QList<CalibrationPanel> panels; // 勝率, 複勝率; none without a stored 勝率
    // "ログロス（1レースあたり）: 予想 2.01 ／ 市場 2.05 ／ 指数 2.10"
    QString logLossLine;
    // The days and races judged, and how to read the chart.
    QString note;

    bool isEmpty() const { return panels.isEmpty(); }
};

// The name of the diagonal in the legend.
QString calibrationDiagonalName();

// The text shown instead of the chart when the history holds no stored 勝率
// in the report's period.
QString noForecastsText();

CalibrationChart calibrationChart(const ForecastEvaluation& evaluation);

} // namespace tarbek::history
