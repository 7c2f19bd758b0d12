#include "display/ui/odds_chart_view.h"

#include "display/ui/grid_fonts.h"

#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QResizeEvent>

namespace tarbek::display::ui {

OddsChartView::OddsChartView(QWidget* parent, bool withLegend)
    : QWidget(parent), m_view(new QChartView(this)), m_empty(new QLabel(this)), m_withLegend(withLegend)
{
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->chart()->setMargins(QMargins(2, 2, 2, 2));
    m_view->chart()->setBackgroundRoundness(0);
    m_empty->setWordWrap(true);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setAutoFillBackground(true);
    m_empty->hide();
}

QChart* OddsChartView::chart() const
{
    return m_view->chart();
}

void OddsChartView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_view->setGeometry(rect());
    m_empty->setGeometry(rect());
}

void OddsChartView::draw(const OddsChart& data)
{
    QChart* chart = m_view->chart();
    chart->removeAllSeries();
    // The chart gives up its axes but does not delete them.
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    m_empty->setVisible(data.isEmpty());
    m_empty->setText(data.emptyText);
    m_view->setVisible(!data.isEmpty());
    if (data.isEmpty())
        return;

    const QFont font = controlFont();
    QFont small = font;
    small.setPointSizeF(font.pointSizeF() - 1);
    auto* time = new QDateTimeAxis;
    // Downloads minutes apart read as minutes; a few seconds' span (a quick
    // test of the buttons) would otherwise repeat one minute on every tick.
    time->setFormat(data.from.secsTo(data.to) < 10 * 60 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
    time->setRange(data.from, data.to);
    time->setTickCount(m_withLegend ? 7 : 3);
    time->setLabelsFont(small);
    auto* odds = new QLogValueAxis;
    odds->setBase(10);
    odds->setRange(data.oddsLow, data.oddsHigh);
    odds->setLabelFormat(QStringLiteral("%g"));
    odds->setLabelsFont(small);
    odds->setMinorTickCount(8);
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(odds, Qt::AlignLeft);

    for (const OddsLine& line : data.lines) {
        auto* series = new QLineSeries;
        series->setName(line.name);
        QPen pen(QColor(QRgb(line.colour.rgb())));
        pen.setWidthF(m_withLegend ? 2.0 : 1.5);
        series->setPen(pen);
        series->setPointsVisible(true);
        for (const OddsPoint& point : line.points)
            series->append(static_cast<qreal>(point.at.toMSecsSinceEpoch()), point.odds);
        chart->addSeries(series);
        series->attachAxis(time);
        series->attachAxis(odds);
    }
    chart->legend()->setVisible(m_withLegend);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->legend()->setFont(small);
}

} // namespace tarbek::display::ui
