#pragma once

#include "bets/backtest.h"
#include "history/profit_chart.h"

#include <QString>

#include <vector>

namespace tarbek::bets {

// What the 「戦略の検証」 tab shows of a back-test: its figures as rows of a
// caption and a value (the same words tarbek-cli backtest writes), and the
// bank's curve over the race days.
struct BacktestFigure {
    QString caption;
    QString value;
    QString toolTip;
};

// Empty when the rule could not run (result.problem says why).
std::vector<BacktestFigure> backtestFigures(const BacktestResult& result);

// The bank after every race day judged, as the report's chart draws its
// lines: one line 資金 from the starting bank (x = 0) over the race days,
// each point's text the day, the bank and its change. Empty without days.
history::ProfitChart bankChart(const BacktestResult& result, int maxDayTicks = 12, int maxYenTicks = 7);

} // namespace tarbek::bets
