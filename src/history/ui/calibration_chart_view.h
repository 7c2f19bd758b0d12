#pragma once

#include "history/calibration_chart.h"

#include <QWidget>

class QChartView;

namespace tarbek::history::ui {

// Draws the core's calibration chart: a square chart per panel (勝率, 複勝率)
// side by side, each with the diagonal and a set of points per series, solid
// where the band holds enough runners and hollow where it does not. The text
// of a point shows as a tooltip while the pointer rests on it.
class CalibrationChartView : public QWidget {
public:
    explicit CalibrationChartView(QWidget* parent = nullptr);

    void draw(const CalibrationChart& chart);

    // One view per panel, in the order of the chart's panels.
    const QList<QChartView*>& views() const { return m_views; }

private:
    // The texts of a panel's scatter series (solid, hollow for each series),
    // in the order of its points.
    QStringList pointTexts(qsizetype panel, qsizetype scatter) const;

    QList<QChartView*> m_views;
    CalibrationChart m_drawn;
};

} // namespace tarbek::history::ui
