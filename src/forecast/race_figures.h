#pragma once

#include "model/race.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tarbek::forecast {

// The figures of one runner that the forecast may learn from, as the day
// had them. An empty figure is one the runner did not have.
struct RunnerFigures {
    int horseNumber = 0;
    std::optional<double> totalRate;        // 総合率
    std::optional<double> baseIndex;        // 基準指数
    std::optional<double> rating;           // RATING
    std::optional<double> bestSpeed;        // the best of the five speed figures
    std::optional<double> lastSpeed;        // the speed figure of the last run
    std::optional<double> ratingRank;       // RT順位
    std::optional<double> popularityRank;   // 人気順位
    std::optional<double> winPotentialRank; // WP順位
    double points[4] = {0, 0, 0, 0};        // 加算1 … 加算4
    double forecastOdds = 0;                // 予想単勝; 0 when none
    double liveOdds = 0;                    // the last live odds; 0 when none or scratched
    int position = 0;                       // 1, 2 or 3; 0 otherwise
};

struct RaceFigures {
    QString date; // yyyymmdd
    QString raceCode;
    std::vector<RunnerFigures> runners;
};

// The names of every feature the forecast may choose from, in a fixed order.
const QStringList& candidateFeatures();

// The feature's caption as the runner panel shows it.
QString featureCaption(const QString& feature);

// The race as the model sees it, with the given features.
// - Each feature is standardised within the race over the starters that have
//   it (ranks on a log scale first); a starter without it gets the race's
//   mean, which says nothing for or against it.
// - Once live odds have come for the race, a runner without them is
//   scratched and the rest go by them; before, the market is the forecast
//   odds.
// - A race where no runner has a 総合率 (a newcomer race) has no features.
model::Race modelRace(const RaceFigures& race, const QStringList& features);

// The best and the last of the five speed figures the card holds as
// characters (five of five, in tenths, the last run first); empty when none.
struct SpeedFigures {
    std::optional<double> best;
    std::optional<double> last;
};
SpeedFigures speedFigures(const QString& fiveFigures);

} // namespace tarbek::forecast
