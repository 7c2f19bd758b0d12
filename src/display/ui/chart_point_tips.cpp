/*
 * Answers a chart's tooltip requests with text supplied by a callback, and finds which point of a
 * series is drawn nearest to a position. The filter sits on the view's viewport and asks the
 * callback at each request; a callback can use the search to pick its point.
 */
#include "display/ui/chart_point_tips.h"

#include <QAbstractSeries>
#include <QChart>
#include <QChartView>
#include <QHelpEvent>
#include <QToolTip>

#include <cmath>

namespace tarbek::display::ui {

ChartPointTips::ChartPointTips(QChartView& view, std::function<QString(const QPoint&)> textAt)
    : QObject(&view), m_view(view), m_viewport(view.viewport()), m_textAt(std::move(textAt))
{
    // Tooltip requests arrive at the viewport, not at the view itself.
    view.viewport()->installEventFilter(this);
}

bool ChartPointTips::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip || watched != m_viewport)
        return QObject::eventFilter(watched, event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString text = m_textAt(help->pos());
    // Returns true here as well, so the chart does not go on to handle the request.
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // Kept while the pointer stays on the point; the next point asks anew.
    const QRect onPoint(help->pos() - QPoint(6, 6), QSize(13, 13));
    // onPoint reaches 6 pixels to each side of the pointer, 13 in all, and is in the viewport's
    // coordinates, so the viewport has to be passed with it.
    QToolTip::showText(help->globalPos(), text, m_view.viewport(), onPoint);
    return true;
}

qsizetype nearestDrawnPoint(const QChartView& view, const QAbstractSeries& series, const QList<QPointF>& values,
                            const QPoint& at, double radius)
{
    if (!series.isVisible())
        return -1;
    const QPointF pointer = view.mapToScene(at);
    qsizetype nearest = -1;
    // Starting at the radius makes it the limit of the search: a point exactly that far away still
    // counts, and of two equally near points the later one wins.
    double nearestDistance = radius;
    for (qsizetype i = 0; i < values.size(); ++i) {
        // mapToPosition takes a non-const series, hence the cast.
        const QPointF drawn = view.chart()->mapToPosition(values.at(i), const_cast<QAbstractSeries*>(&series));
        const double distance = std::hypot(drawn.x() - pointer.x(), drawn.y() - pointer.y());
        if (distance <= nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return nearest;
}

} // namespace tarbek::display::ui
