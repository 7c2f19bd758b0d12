#pragma once

#include "display/odds_movement.h"

#include <QDateTime>
#include <QWidget>

class QAbstractSeries;
class QChart;
class QChartView;
class QDateTimeAxis;
class QLabel;
class QLineSeries;
class QLogValueAxis;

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

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The most ticks the time axis gets, and the pixels a label needs beside
    // its text.
    static constexpr int kMostTimeTicks = 9;
    static constexpr double kLabelRoom = 10;

    int timeAxisWidth() const;
    // Ticks of the time axis at round times, as many as the width leaves room for.
    void placeTimeTicks();

    QChartView* m_view;
    QDateTimeAxis* m_time;
    QLogValueAxis* m_odds;
    QList<QLineSeries*> m_lines;
    QLabel* m_empty;
    bool m_withLegend;
    // The times of the chart drawn, which the ticks cover.
    QDateTime m_from;
    QDateTime m_to;
    bool m_drawn = false;
};

} // namespace tarbek::display::ui
