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
    // The most ticks the time axis gets.
    static constexpr int kMostTimeTicks = 9;
    // Qt Charts draws an axis label's text with a pixel of margin on each
    // side and pads the label by 4 pixels each way: what a label needs beside
    // its text, a pixel to spare included.
    static constexpr double kTextMargins = 2;
    static constexpr double kLabelPadding = 4;
    static constexpr double kLabelRoom = kTextMargins + 2 * kLabelPadding + 1;

    // The width Qt Charts shares among the time axis's labels, with the right
    // margin that a last label of that text gets.
    double timeLabelsWidth(const QString& lastLabel) const;
    // At least the width of the odds labels left of the plot: all the room
    // the first time label has beyond the plot's left end.
    double oddsLabelsWidth() const;
    // The chart's right margin for a last time label of that text, centred
    // on the plot's right end; beside a legend, none is needed.
    int rightMarginFor(const QString& lastLabel) const;
    // Ticks of the time axis at round times, as many as the width leaves room
    // for, each label whole: minutes when seconds do not fit, a single label
    // when no two do. The odds ticks are placed first: their labels are the
    // first time label's room on the left.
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
