#include "display/ui/odds_chart_view.h"

#include "display/time_ticks.h"
#include "display/ui/chart_point_tips.h"
#include "display/ui/grid_fonts.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QToolTip>

#include <algorithm>
#include <cmath>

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

Qt::PenStyle penStyle(OddsLineStyle style)
{
    switch (style) {
    case OddsLineStyle::Dashed:
        return Qt::DashLine;
    case OddsLineStyle::Dotted:
        return Qt::DotLine;
    case OddsLineStyle::Solid:
        break;
    }
    return Qt::SolidLine;
}

// The mark of a line's points, in its colour, so that the runners of one
// bracket differ in the legend too.
QImage markerImage(OddsMarker marker, const QColor& colour)
{
    constexpr int kSide = 16;
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(colour);
    const QRectF box(2, 2, kSide - 4, kSide - 4);
    switch (marker) {
    case OddsMarker::Circle:
        painter.drawEllipse(box);
        break;
    case OddsMarker::Square:
        painter.drawRect(box);
        break;
    case OddsMarker::Triangle:
        painter.drawPolygon(QPolygonF{QPointF(box.center().x(), box.top()), box.bottomRight(), box.bottomLeft()});
        break;
    }
    return image;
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
    // Each horse's entry shows its line's marker, so that two horses of one
    // bracket (one colour) are told apart in the legend as on the chart.
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    // The small chart of the runner panel is redrawn on every "詳細" click:
    // plain lines keep that quick.
    m_view->setRenderHint(QPainter::Antialiasing, withLegend);

    QFont small = controlFont();
    small.setPointSizeF(small.pointSizeF() - 1);
    chart->legend()->setFont(small);
    // The axes stay; each drawing only sets their ranges. Times are labelled
    // by the core's ticks, on Japan's clock: QDateTimeAxis can only show the
    // computer's zone.
    m_time = new QCategoryAxis;
    m_time->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_time->setLabelsFont(small);
    // Odds on a logarithmic scale with labels where they can be read off
    // (1.5, 2, 3, 5 …), not only at the powers of ten.
    m_odds = new QCategoryAxis;
    m_odds->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_odds->setLabelsFont(small);
    chart->addAxis(m_time, Qt::AlignBottom);
    chart->addAxis(m_odds, Qt::AlignLeft);

    m_empty->setWordWrap(true);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setAutoFillBackground(true);
    m_empty->hide();

    // Ticks placed while the chart was hidden (the runner panel's other page
    // in front) were fitted to a plot of another size: once laid out, they
    // are fitted again, unless the plot barely moved (their own labels move
    // it by a few pixels).
    connect(chart, &QChart::plotAreaChanged, this, [this](const QRectF& plot) {
        if (!m_drawn || !m_view->isVisible() ||
            std::abs(plot.width() - m_placedFor.width()) + std::abs(plot.height() - m_placedFor.height()) < 6)
            return;
        m_placedFor = plot.size();
        placeTimeTicks();
        placeOddsTicks();
    });

    new ChartPointTips(*m_view, [this](const QPoint& at) {
        const QString text = pointTextAt(at);
        return text.isEmpty() ? m_openHint : text;
    });
    m_view->viewport()->installEventFilter(this);
}

QString OddsChartView::pointTextAt(const QPoint& at) const
{
    for (qsizetype i = 0; i < m_lines.size() && i < m_points.size(); ++i) {
        const qsizetype nearest = nearestDrawnPoint(*m_view, *m_lines.at(i), m_lines.at(i)->points(), at);
        if (nearest < 0 || nearest >= m_points.at(i).size())
            continue;
        const QString text = oddsPointText(m_points.at(i).at(nearest));
        return m_withLegend ? m_lines.at(i)->name() + QString::fromUtf16(u"　") + text : text;
    }
    return {};
}

void OddsChartView::openOnClick(std::function<void()> open, const QString& hint)
{
    m_open = std::move(open);
    m_openHint = hint;
    m_view->viewport()->setCursor(Qt::PointingHandCursor);
}

bool OddsChartView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonRelease && m_open &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        m_open();
        return true;
    }
    return QWidget::eventFilter(watched, event);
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

void OddsChartView::showPointValue(int line, const QPointF& value, bool hovered)
{
    m_hoverText.clear();
    if (hovered && line >= 0 && line < m_points.size() && !m_points.at(line).isEmpty()) {
        // The point of the line nearest in time to the pointer.
        const qint64 at = static_cast<qint64>(value.x());
        const QList<OddsPoint>& points = m_points.at(line);
        // The forecast is drawn at the lead tick, not at its import time.
        const auto drawnAt = [this](const OddsPoint& point) {
            return (point.forecast ? m_forecastAt : point.at).toMSecsSinceEpoch();
        };
        const OddsPoint* nearest = &points.first();
        for (const OddsPoint& point : points) {
            if (std::abs(drawnAt(point) - at) < std::abs(drawnAt(*nearest) - at))
                nearest = &point;
        }
        m_hoverText = oddsPointText(*nearest);
        if (m_withLegend)
            m_hoverText = m_lines.at(line)->name() + QString::fromUtf16(u"　") + m_hoverText;
    }
    m_view->setToolTip(m_hoverText);
    if (m_hoverText.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(QCursor::pos(), m_hoverText, m_view);
}

void OddsChartView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_view->setGeometry(rect());
    m_empty->setGeometry(rect());
    if (m_drawn) {
        placeTimeTicks();
        placeOddsTicks();
    }
}

void OddsChartView::placeOddsTicks()
{
    for (const QString& label : m_odds->categoriesLabels())
        m_odds->remove(label);
    // The plot's height once laid out; before, the view's less the time
    // axis, the legend and the margins.
    const double lineHeight = QFontMetricsF(m_odds->labelsFont()).height();
    double axisHeight = m_view->chart()->plotArea().height();
    if (axisHeight <= 0)
        axisHeight = m_view->height() - lineHeight * (m_withLegend ? 5 : 3);
    const double decades = std::log10(m_oddsHigh) - std::log10(m_oddsLow);
    // A label's height and half as much again between two: a crowded
    // category axis shows its labels as "...".
    for (const double tick :
         oddsAxisTicks(m_oddsLow, m_oddsHigh, decades > 0 ? axisHeight / decades : 0, lineHeight * 1.5))
        m_odds->append(QString::number(tick), std::log10(tick));
    m_odds->setRange(std::log10(m_oddsLow), std::log10(m_oddsHigh));
    measureLabelsAgain(*m_odds);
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
    // With a forecast, a tick before the downloads where it is drawn.
    const auto fitting = [&](bool lead) {
        const auto ticksOf = [&](int most) {
            return lead ? timeTicksAfterLead(m_from, m_to, most, forecastTickLabel()) : timeTicks(m_from, m_to, most);
        };
        const int fewest = lead ? 3 : 2;
        for (int most = kMostTimeTicks; most > fewest; --most) {
            const TimeTicks tried = ticksOf(most);
            double widest = 0;
            for (const QString& label : tried.labels())
                widest = std::max(widest, metrics.horizontalAdvance(label));
            if (widest + kLabelRoom <= static_cast<double>(axisWidth) / tried.count)
                return tried;
        }
        return ticksOf(fewest);
    };
    // The share of the axis that the downloads take.
    const auto downloadsShare = [this](const TimeTicks& ticks) {
        return static_cast<double>(m_from.secsTo(m_to)) / static_cast<double>(ticks.from.secsTo(ticks.to));
    };
    TimeTicks ticks = fitting(m_hasForecast);
    // Where the width leaves room for a few labels only, a tick of its own
    // for the forecast would cost the downloads most of the axis: it is
    // drawn at the left end instead, and its tooltip names it.
    if (m_hasForecast && downloadsShare(ticks) < 0.5) {
        const TimeTicks plain = fitting(false);
        if (downloadsShare(plain) > downloadsShare(ticks))
            ticks = plain;
    }
    for (const QString& label : m_time->categoriesLabels())
        m_time->remove(label);
    const auto valueOf = [](const QDateTime& at) { return static_cast<qreal>(at.toMSecsSinceEpoch()); };
    m_time->setStartValue(valueOf(ticks.from));
    const QStringList labels = ticks.labels();
    for (int i = 0; i < ticks.count; ++i)
        m_time->append(labels.at(i), valueOf(ticks.from.addSecs(ticks.step * i)));
    m_time->setRange(valueOf(ticks.from), valueOf(ticks.to));
    if (m_hasForecast && ticks.from != m_forecastAt) {
        m_forecastAt = ticks.from;
        placePoints();
    }
    // A category axis centres its last label on the end of the plot and,
    // unlike a QDateTimeAxis, leaves no room for its right half; beside a
    // legend there is room enough.
    if (!m_withLegend) {
        QMargins margins = m_view->chart()->margins();
        margins.setRight(static_cast<int>(std::ceil(metrics.horizontalAdvance(labels.last()) / 2)) + 2);
        m_view->chart()->setMargins(margins);
    }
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
    m_hasForecast = data.hasForecast;
    m_drawn = true;
    placeTimeTicks();
    m_oddsLow = data.oddsLow;
    m_oddsHigh = data.oddsHigh;
    placeOddsTicks();
    measureLabelsAgain(*m_time);

    // Series are kept and refilled: creating them anew costs far more than
    // replacing their points.
    while (m_lines.size() < data.lines.size()) {
        auto* series = new QLineSeries;
        series->setPointsVisible(true);
        const int index = static_cast<int>(m_lines.size());
        connect(series, &QLineSeries::hovered, this,
                [this, index](const QPointF& value, bool hovered) { showPointValue(index, value, hovered); });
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
        pen.setStyle(penStyle(line.style));
        series->setPen(pen);
        series->setMarkerSize(line.marker == OddsMarker::Circle ? 7 : 8);
        series->setLightMarker(markerImage(line.marker, pen.color()));
    }
    m_points.clear();
    for (const OddsLine& line : data.lines)
        m_points.append(line.points);
    placePoints();
    m_hoverText.clear();
    // A hidden series keeps its entry in the legend unless it is taken out.
    if (m_withLegend) {
        const QList<QLegendMarker*> markers = chart->legend()->markers();
        for (QLegendMarker* marker : markers)
            marker->setVisible(marker->series()->isVisible());
    }
}

void OddsChartView::placePoints()
{
    for (qsizetype i = 0; i < m_points.size() && i < m_lines.size(); ++i) {
        QList<QPointF> points;
        points.reserve(m_points.at(i).size());
        for (const OddsPoint& point : m_points.at(i)) {
            const QDateTime at = point.forecast ? m_forecastAt : point.at;
            points.append(QPointF(static_cast<qreal>(at.toMSecsSinceEpoch()), std::log10(point.odds)));
        }
        m_lines.at(i)->replace(points);
    }
}

} // namespace tarbek::display::ui
