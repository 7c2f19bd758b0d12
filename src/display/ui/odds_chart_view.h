#pragma once

#include "display/odds_movement.h"

#include <QDateTime>
#include <QWidget>

#include <functional>

class QAbstractSeries;
class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QCategoryAxis;

namespace tarbek::display::ui {

// Draws an odds chart of the core: one line per runner in its colour, odds
// on a logarithmic axis, times on the other; the chart's short text instead
// when there is nothing to draw.
class OddsChartView : public QWidget {
public:
    // withLegend: name the runners beside the chart (the whole-race view).
    OddsChartView(QWidget* parent, bool withLegend);

    void draw(const OddsChart& chart);

    QChart* chart() const;
    // The lines drawn now, in the order of the chart's lines.
    QList<QAbstractSeries*> lines() const;
    QLabel* emptyLabel() const { return m_empty; }
    // The odds axis: odds on a logarithmic scale (each value is the common
    // logarithm of the odds), labelled at the chart's odds ticks.
    QCategoryAxis* oddsAxis() const { return m_odds; }
    // The time axis: each value is a moment in milliseconds since the epoch,
    // labelled at round times of Japan's clock.
    QCategoryAxis* timeAxis() const { return m_time; }
    // The text shown for the point under the pointer, empty when none.
    QString hoverText() const { return m_hoverText; }
    // Shows the value of a line's point near `value` (as the series gives it).
    void showPointValue(int line, const QPointF& value, bool hovered);
    // The text of the point drawn nearest to a position of the chart view's
    // viewport, empty when none is under it: what a resting pointer shows.
    QString pointTextAt(const QPoint& at) const;
    // Makes a click on the chart call `open` (the runner panel's small chart
    // opens a larger one), and says so where the pointer is on no point.
    void openOnClick(std::function<void()> open, const QString& hint);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The most ticks the time axis gets, and the pixels a label needs beside
    // its text.
    static constexpr int kMostTimeTicks = 9;
    static constexpr double kLabelRoom = 10;

    int timeAxisWidth() const;
    // Ticks of the time axis at round times, as many as the width leaves room for.
    void placeTimeTicks();
    // The odds axis's ticks, thinned to those whose labels the height leaves
    // room for: a crowded category axis shows its labels as "...".
    void placeOddsTicks();
    // The lines' points, the forecast at the lead tick of the time axis.
    void placePoints();

    QChartView* m_view;
    QCategoryAxis* m_time;
    QCategoryAxis* m_odds;
    QList<QLineSeries*> m_lines;
    // The points of the lines drawn, to name the one under the pointer.
    QList<QList<OddsPoint>> m_points;
    QString m_hoverText;
    QLabel* m_empty;
    bool m_withLegend;
    // The times of the chart drawn, which the ticks cover.
    QDateTime m_from;
    QDateTime m_to;
    bool m_hasForecast = false;
    // Where the forecast is drawn: the lead tick, before the downloads.
    QDateTime m_forecastAt;
    double m_oddsLow = 1;
    double m_oddsHigh = 10;
    bool m_drawn = false;
    // The plot's size the ticks were last fitted to, once laid out.
    QSizeF m_placedFor;
    std::function<void()> m_open;
    QString m_openHint;
};

} // namespace tarbek::display::ui
