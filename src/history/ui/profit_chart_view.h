#pragma once

#include "history/profit_chart.h"

#include <QWidget>

class QChart;
class QChartView;
class QLineSeries;

namespace tarbek::history::ui {

// Draws the core's chart of cumulative profit: a line per bet with its name
// in the legend, the race days on the bottom axis (as many labelled as fit
// the width), the yen scale on the left, and the text of a point as a tooltip
// while the pointer rests on it.
class ProfitChartView : public QWidget {
public:
    explicit ProfitChartView(QWidget* parent = nullptr);

    void draw(const ProfitChart& chart);

    QChartView* view() const { return m_view; }
    QChart* chart() const;
    // The lines drawn now, in the order of the chart's lines.
    const QList<QLineSeries*>& lines() const { return m_lines; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // How many race days can carry a label in the width of the chart, and
    // how many yen labels fit its height.
    int dayTickRoom() const;
    int yenTickRoom() const;
    void showPointText(int line, const QPointF& point, bool hovered);

    QChartView* m_view;
    QList<QLineSeries*> m_lines;
    ProfitChart m_drawn;
    int m_dayTicks = 0; // labelled days and yen ticks of the drawing
    int m_yenTicks = 0;
};

} // namespace tarbek::history::ui
