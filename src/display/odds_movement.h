#pragma once

#include "display/colour.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tarbek::display {

// The win odds of one runner at one moment of the race day. The morning's
// forecast is a point too, marked as such.
struct OddsPoint {
    QDateTime at;
    double odds = 0; // 0: scratched or not offered
    bool forecast = false;
};

// How a runner's live odds moved, for the tooltip of the card's odds column.
struct OddsMove {
    std::optional<double> previous; // the point before the latest
    double latest = 0;
    // True when the latest live odds are a third or more below the first
    // live odds of the day: the runner is being backed.
    bool backed = false;
    // "12.3 → 8.9", with "▼" before it when backed; empty without two points.
    QString tooltip;
};

// The move of a runner's series (in time order, forecast first).
OddsMove oddsMove(const QList<OddsPoint>& series);

// How a line is drawn beside the bracket's colour: the runners of one
// bracket share the colour, so the second and third differ by their dashes
// and the marks of their points.
enum class OddsLineStyle { Solid, Dashed, Dotted };
enum class OddsMarker { Circle, Square, Triangle };

// One line of an odds chart.
struct OddsLine {
    int horseNumber = 0;
    QString name; // "3 ホースネーム"
    Colour colour;
    OddsLineStyle style = OddsLineStyle::Solid;
    OddsMarker marker = OddsMarker::Circle;
    QList<OddsPoint> points; // only points with odds above 0, in time order
};

// What an odds chart draws: its lines and both axis ranges. Odds go on a
// logarithmic axis from a power of ten at or below the lowest odds to one at
// or above the highest; times from the first point to the last (an hour
// around a single moment).
struct OddsChart {
    QList<OddsLine> lines;
    QDateTime from;
    QDateTime to;
    double oddsLow = 1;
    double oddsHigh = 10;
    // The odds the axis labels, from oddsLow to oddsHigh: 1, 1.5, 2, 3, 5, 7,
    // 10 … over one power of ten, fewer per power over more.
    QList<double> oddsTicks;
    // Shown instead of the chart when there is nothing to draw.
    QString emptyText;

    bool isEmpty() const { return !emptyText.isEmpty(); }
};

// A runner's series as it comes from the snapshots.
struct RunnerOdds {
    int horseNumber = 0;
    int bracket = 0;
    QString horseName;
    QList<OddsPoint> series;
};

// The chart of one runner (the runner panel's chart), or of every runner of
// a race, each line in its bracket's colour. Without any live download the
// chart is empty with a short text, even when the forecast is known.
OddsChart oddsChart(const QList<RunnerOdds>& runners);

// The ticks of an odds axis from low to high (powers of ten).
QList<double> oddsAxisTicks(double low, double high);

// The text of a point under the pointer, at Japan's time: "10:30　5.4倍".
QString oddsPointText(const QDateTime& at, double odds);

class GridData;

// Gives each runner's live-odds cell of the race card (column 18) the
// tooltip of its move, and a bold figure when it is being backed. The cell's
// colours stay as the column's rules painted them.
void applyOddsMoves(GridData& card, const QList<RunnerOdds>& runners);

// The line colour of a bracket: the JRA bracket colours, with grey for the
// white bracket and a deep gold for the yellow one, which would not show on
// the chart's white ground.
Colour bracketLineColour(int bracket);

} // namespace tarbek::display
