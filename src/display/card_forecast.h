#pragma once

#include "display/grid_data.h"
#include "forecast/race_forecast.h"

#include <QHash>
#include <QList>
#include <QString>

namespace tarbek::display {

// The forecast on the race card: 勝率, 複勝率 and 期待値 of every runner in
// the columns shown right of the 印 (card_column::WinProbability,
// PlaceProbability and ExpectedValue), and why a runner got its 勝率 in the
// runner panel.

// What a scratched runner's 勝率 cell shows.
inline const QString kScratchedText = QStringLiteral("取消");

// The 単勝 odds a race's 期待値 goes by, by horse number: the live odds once
// any have come for the race (a runner without them is scratched: none),
// before that the forecast odds. The same odds the market part of the 勝率
// was computed with, so that 期待値 and 勝率 agree.
struct WinOdds {
    QHash<int, double> byHorse;
    bool live = false;
};
WinOdds expectedValueOdds(const QHash<int, float>& liveOdds, const QHash<int, double>& forecastOdds);

// 期待値 in percent: the expected 単勝 return per 100 円.
double expectedValuePercent(double win, double odds);

// The header cells of the forecast columns with what they hold; drawn by
// emptyRaceCard.
void drawForecastHeaders(GridData& card);

// Fills the forecast columns of every runner row of a drawn card: one
// decimal of 勝率 and 複勝率, whole percent of 期待値, "取消" for a
// scratched runner, nothing for a runner the forecast does not have. Without
// a forecast the cells stay empty and the headers' tooltips give the
// notice. `odds` are those of expectedValueOdds.
void showForecast(GridData& card, const forecast::RaceForecast& forecast, const WinOdds& odds);

// One bar of the runner panel: how far one feature moves the runner's score
// (log-odds of winning) from the race's average; right of the centre line
// for a plus, left for a minus.
struct ContributionBar {
    QString caption;
    double value = 0;
    bool operator==(const ContributionBar&) const = default;
};

// What the runner panel shows of a runner's forecast: its figures in two
// lines (勝率 and 複勝率, then 期待値 and 適正オッズ) and the bars; all empty without a forecast of the runner, and the
// notice alone when the race has none for a reason the user should know.
struct RunnerForecastView {
    QString summary;
    QList<ContributionBar> bars;
    QString notice;
    // The runner has a 勝率 (it runs, and the race has a forecast).
    bool hasForecast = false;
    bool isEmpty() const { return summary.isEmpty() && bars.isEmpty() && notice.isEmpty(); }
};

RunnerForecastView runnerForecastView(const forecast::RaceForecast& forecast, int horseNumber, const WinOdds& odds);

// A contribution as the bar's value shows it: a sign and two decimals.
QString contributionText(double value);

} // namespace tarbek::display
