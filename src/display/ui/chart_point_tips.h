#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>

#include <functional>

class QAbstractSeries;
class QChartView;

namespace tarbek::display::ui {

// Shows the text of the point under a resting pointer in a chart. Qt Charts'
// hover signals alone do not do it: when the pointer rests, the chart's scene
// answers the tooltip request itself and, having no item with a tooltip,
// hides any text shown on hover. The request is answered here instead, with
// the text of the point nearest the pointer.
class ChartPointTips : public QObject {
public:
    // textAt gives the text for a position in the view's viewport, empty
    // where no point is near.
    ChartPointTips(QChartView& view, std::function<QString(const QPoint&)> textAt);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QChartView& m_view;
    // Compared with what the filter sees, so that no event of a view being
    // destroyed calls into it.
    QObject* m_viewport;
    std::function<QString(const QPoint&)> m_textAt;
};

// The pixels from a point's centre within which the pointer is on it: a
// marker's radius and a little more, for a hand that does not hold still.
inline constexpr double kPointTipRadius = 9;

// The index of the value of `values` (points of `series`, in its axes'
// units) drawn nearest to `at` (a position in the view's viewport), or -1
// when none lies within `radius` pixels of it.
qsizetype nearestDrawnPoint(const QChartView& view, const QAbstractSeries& series, const QList<QPointF>& values,
                            const QPoint& at, double radius = kPointTipRadius);

} // namespace tarbek::display::ui
