#pragma once

#include "model/race.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <vector>

namespace tarbek::forecast {

// The figures of one runner that the forecast may learn from, as the day
// had them. An empty figure is one the runner did not have.
struct RunnerFigures {
    int horseNumber = 0;
    std::optional<double> baseIndex;      // 基準指数
    std::optional<double> rating;         // RATING
    std::optional<double> bestSpeed;      // the best of the five speed figures
    std::optional<double> lastSpeed;      // the speed figure of the last run
    std::optional<double> meanSpeed;      // the mean of the speed figures the card holds
    int speedRuns = 0;                    // how many runs that mean is of
    std::optional<double> ratingRank;     // RT順位, to take the ranking's bonus back out of 基準指数
    std::optional<double> popularityRank; // 人気順位, likewise
    double points[4] = {0, 0, 0, 0};      // 加算1 … 加算4
    double forecastOdds = 0;              // 予想単勝; 0 when none
    // The live odds the race goes by (of the history: the last ones before
    // post time); 0 when none or scratched.
    double liveOdds = 0;
    int position = 0; // 1, 2 or 3; 0 otherwise
};

struct RaceFigures {
    QString date; // yyyymmdd
    QString raceCode;
    std::vector<RunnerFigures> runners;
};

// The names of every feature the first stage may learn from, in a fixed
// order: the horse's own figures only. Nothing the market makes enters it
// (人気順位, 予想単勝, nor 総合率, WP順位 or the popularity bonus of 基準指数,
// which the ranking computes from them): the market enters once, in the
// second stage, with the whole size of its gaps.
const QStringList& candidateFeatures();

// The feature's caption as the runner panel shows it.
QString featureCaption(const QString& feature);

// The caption of the market's share in the runner panel's reasons.
QString marketCaption();

// The race as the model sees it, with the given features.
// - Each feature keeps its own scale: it is centred within the race over the
//   starters that have it and divided by `scales` (one divisor a feature,
//   the same for every race; 1 when not given), never by the race's own
//   spread. A starter without it gets the race's mean, which says nothing
//   for or against it.
// - Once live odds have come for the race, a runner without them is
//   scratched and the rest go by them; before, the market is the forecast
//   odds.
// - A race where no runner has a figure of its own (a newcomer race) has no
//   features.
model::Race modelRace(const RaceFigures& race, const QStringList& features, const std::vector<double>& scales = {});

// The divisor of each feature: its spread, once centred within each race,
// over the starters of `races` that have it; 0 for a feature no runner has
// or that never differs within a race.
std::vector<double> featureScales(std::span<const RaceFigures> races, const QStringList& features);

// A rating the runner file gave ("400" is the file's word for none).
std::optional<double> ratingOf(const RunnerFigures& runner);

// 基準指数 without the bonus and malus the ranking gives by 人気順位 and the
// forecast odds; none without a rating or a 基準指数.
std::optional<double> indexWithoutMarket(const RunnerFigures& runner);

// The five speed figures the card holds as characters (five of five, in
// tenths, the last run first): the best, the last, their mean and how many
// there are; empty when none.
struct SpeedFigures {
    std::optional<double> best;
    std::optional<double> last;
    std::optional<double> mean;
    int runs = 0;
};
SpeedFigures speedFigures(const QString& fiveFigures);

} // namespace tarbek::forecast
