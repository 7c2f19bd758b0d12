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
// logarithmic axis from a round figure (1, 1.5, 2, 3, 5 or 7 times a power
// of ten) at or below the lowest odds to one at or above the highest. Times
// run over the day's downloads, from the first to the last (an hour around a
// single one): the forecast, imported the evening or morning before, would
// squeeze them into the last pixels, so its points are drawn at a tick of
// their own before the downloads (see timeTicksAfterLead).
struct OddsChart {
    QList<OddsLine> lines;
    QDateTime from; // the first download
    QDateTime to;   // the last download
    double oddsLow = 1;
    double oddsHigh = 10;
    // Whether a line starts at the forecast, drawn at the lead tick.
    bool hasForecast = false;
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

// The label of the lead tick at which the forecast is drawn.
QString forecastTickLabel();

// The odds an axis from low to high labels, when a power of ten takes
// decadePixels and two labels need gapPixels from one to the next: of the
// patterns 1–1.2–1.5–2–2.5–3–4 … 9, 1–1.5–2–3–5–7, 1–2–3–5, 1–2–5, 1–3 and 1
// per power of ten, the richest whose figures within the range stand that
// far apart, else every 100th, 1000th … power; low and high themselves where
// they leave the room, and at least those two.
QList<double> oddsAxisTicks(double low, double high, double decadePixels, double gapPixels);

// The text of a point under the pointer, at Japan's time: "10:30　5.4倍".
QString oddsPointText(const QDateTime& at, double odds);
// The same, or "予想オッズ　5.4倍" for the forecast, whose import time says
// nothing to the reader.
QString oddsPointText(const OddsPoint& point);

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
