#include "display/ui/odds_chart_view.h"

#include "display/time_ticks.h"
#include "display/ui/grid_fonts.h"

#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QFontMetricsF>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QResizeEvent>

#include <algorithm>

namespace tarbek::display::ui {

namespace {

// Qt Charts keeps the room an axis measured for its labels while the chart
// was hidden, even when its range changes later: a new font makes it measure
// them again.
void measureLabelsAgain(QAbstractAxis& axis)
{
    const QFont font = axis.labelsFont();
    QFont other = font;
    other.setPointSizeF(font.pointSizeF() + 1);
    axis.setLabelsFont(other);
    axis.setLabelsFont(font);
}

} // namespace

OddsChartView::OddsChartView(QWidget* parent, bool withLegend)
    : QWidget(parent), m_view(new QChartView(this)), m_empty(new QLabel(this)), m_withLegend(withLegend)
{
    QChart* chart = m_view->chart();
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->setBackgroundRoundness(0);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setVisible(withLegend);
    chart->legend()->setAlignment(Qt::AlignRight);
    // The small chart of the runner panel is redrawn on every "詳細" click:
    // plain lines keep that quick.
    m_view->setRenderHint(QPainter::Antialiasing, withLegend);

    QFont small = controlFont();
    small.setPointSizeF(small.pointSizeF() - 1);
    chart->legend()->setFont(small);
    // The axes stay; each drawing only sets their ranges.
    m_time = new QDateTimeAxis;
    m_time->setLabelsFont(small);
    m_odds = new QLogValueAxis;
    m_odds->setBase(10);
    m_odds->setLabelFormat(QStringLiteral("%g"));
    m_odds->setLabelsFont(small);
    m_odds->setMinorTickCount(8);
    chart->addAxis(m_time, Qt::AlignBottom);
    chart->addAxis(m_odds, Qt::AlignLeft);

    m_empty->setWordWrap(true);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setAutoFillBackground(true);
    m_empty->hide();
}

QChart* OddsChartView::chart() const
{
    return m_view->chart();
}

QList<QAbstractSeries*> OddsChartView::lines() const
{
    QList<QAbstractSeries*> shown;
    for (QLineSeries* series : m_lines) {
        if (series->isVisible())
            shown.append(series);
    }
    return shown;
}

void OddsChartView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_view->setGeometry(rect());
    m_empty->setGeometry(rect());
    if (m_drawn)
        placeTimeTicks();
}

int OddsChartView::timeAxisWidth() const
{
    const QRectF plot = m_view->chart()->plotArea();
    if (m_view->isVisible() && plot.width() > 0)
        return static_cast<int>(plot.width());
    // Before its first layout: the view less the odds labels, and the legend
    // of the whole race's chart.
    const QFontMetricsF metrics(m_odds->labelsFont());
    int room = width() - static_cast<int>(metrics.horizontalAdvance(QStringLiteral("1000"))) - 24;
    if (m_withLegend)
        room -= room / 4;
    return room;
}

void OddsChartView::placeTimeTicks()
{
    // As many ticks as their labels leave room for: Qt Charts gives each
    // label an equal share of the axis, less a few pixels around it.
    const QFontMetricsF metrics(m_time->labelsFont());
    const int axisWidth = timeAxisWidth();
    TimeTicks ticks = timeTicks(m_from, m_to, 2);
    for (int most = kMostTimeTicks; most > 2; --most) {
        const TimeTicks tried = timeTicks(m_from, m_to, most);
        double widest = 0;
        for (const QString& label : tried.labels())
            widest = std::max(widest, metrics.horizontalAdvance(label));
        if (widest + kLabelRoom <= static_cast<double>(axisWidth) / tried.count) {
            ticks = tried;
            break;
        }
    }
    m_time->setFormat(ticks.format);
    m_time->setTickCount(ticks.count);
    m_time->setRange(ticks.from, ticks.to);
}

void OddsChartView::draw(const OddsChart& data)
{
    m_empty->setVisible(data.isEmpty());
    m_empty->setText(data.emptyText);
    m_view->setVisible(!data.isEmpty());
    if (data.isEmpty())
        return;

    QChart* chart = m_view->chart();
    m_from = data.from;
    m_to = data.to;
    m_drawn = true;
    placeTimeTicks();
    m_odds->setRange(data.oddsLow, data.oddsHigh);
    measureLabelsAgain(*m_odds);
    measureLabelsAgain(*m_time);

    // Series are kept and refilled: creating them anew costs far more than
    // replacing their points.
    while (m_lines.size() < data.lines.size()) {
        auto* series = new QLineSeries;
        series->setPointsVisible(true);
        chart->addSeries(series);
        series->attachAxis(m_time);
        series->attachAxis(m_odds);
        m_lines.append(series);
    }
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        QLineSeries* series = m_lines.at(i);
        const bool used = i < data.lines.size();
        series->setVisible(used);
        if (!used) {
            series->clear();
            continue;
        }
        const OddsLine& line = data.lines.at(i);
        series->setName(line.name);
        QPen pen(QColor(QRgb(line.colour.rgb())));
        pen.setWidthF(m_withLegend ? 2.0 : 1.5);
        series->setPen(pen);
        QList<QPointF> points;
        points.reserve(line.points.size());
        for (const OddsPoint& point : line.points)
            points.append(QPointF(static_cast<qreal>(point.at.toMSecsSinceEpoch()), point.odds));
        series->replace(points);
    }
    // A hidden series keeps its entry in the legend unless it is taken out.
    if (m_withLegend) {
        const QList<QLegendMarker*> markers = chart->legend()->markers();
        for (QLegendMarker* marker : markers)
            marker->setVisible(marker->series()->isVisible());
    }
}

} // namespace tarbek::display::ui
