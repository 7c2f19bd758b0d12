#include "display/ui/odds_chart_view.h"

#include "display/time_ticks.h"
#include "display/ui/chart_point_tips.h"
#include "display/ui/grid_fonts.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <optional>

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
        placeOddsTicks();
        placeTimeTicks();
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
        placeOddsTicks();
        placeTimeTicks();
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

double OddsChartView::oddsLabelsWidth() const
{
    // Qt Charts makes the odds axis as wide as its widest label, its padding
    // and a pixel more: that pixel is left out to err on the narrow side.
    const QFontMetricsF metrics(m_odds->labelsFont());
    double widest = 0;
    for (const QString& label : m_odds->categoriesLabels())
        widest = std::max(widest, metrics.horizontalAdvance(label));
    return widest + kTextMargins + kLabelPadding;
}

int OddsChartView::rightMarginFor(const QString& lastLabel) const
{
    // A category axis centres its last label on the end of the plot and,
    // unlike a QDateTimeAxis, leaves no room for its right half; beside a
    // legend there is room enough.
    if (m_withLegend)
        return m_view->chart()->margins().right();
    return static_cast<int>(std::ceil(QFontMetricsF(m_time->labelsFont()).horizontalAdvance(lastLabel) / 2)) + 2;
}

double OddsChartView::timeLabelsWidth(const QString& lastLabel) const
{
    const QChart* chart = m_view->chart();
    if (m_withLegend) {
        // The legend's width is known only once laid out: the plot and the
        // odds labels then, before it the view less the odds labels and a
        // quarter for the legend.
        const QRectF plot = chart->plotArea();
        if (m_view->isVisible() && plot.width() > 0)
            return plot.width() + oddsLabelsWidth();
        const QFontMetricsF metrics(m_odds->labelsFont());
        const double room = width() - metrics.horizontalAdvance(QStringLiteral("1000")) - 24;
        return room - room / 4;
    }
    // The axis spans the chart within its layout's and its own margins; the
    // view's width is known even while it is hidden, the chart's only once shown.
    qreal layoutLeft = 0;
    qreal layoutRight = 0;
    chart->layout()->getContentsMargins(&layoutLeft, nullptr, &layoutRight, nullptr);
    return width() - 2 * m_view->frameWidth() - layoutLeft - layoutRight - chart->margins().left() -
           rightMarginFor(lastLabel);
}

void OddsChartView::placeTimeTicks()
{
    const QFontMetricsF metrics(m_time->labelsFont());
    // Qt Charts gives each label of a category axis an equal share of the
    // axis, and one share more for the axis's end, and shortens a wider label
    // to "...".
    const auto fits = [&](const TimeTicks& ticks) {
        const QStringList labels = ticks.labels();
        double widest = 0;
        for (const QString& label : labels)
            widest = std::max(widest, metrics.horizontalAdvance(label));
        return widest + kLabelRoom <= timeLabelsWidth(labels.last()) / (ticks.count + 1);
    };
    // The most ticks that fit, their labels to the second where seconds
    // fit, else to the minute: a few readable labels over many cut ones.
    // With a forecast, a tick before the downloads where it is drawn.
    const auto fitting = [&](bool lead) -> std::optional<TimeTicks> {
        const int fewest = lead ? 3 : 2;
        for (const TimeLabels precision : {TimeLabels::WithSeconds, TimeLabels::MinutesOnly}) {
            for (int most = kMostTimeTicks; most >= fewest; --most) {
                const TimeTicks tried = lead ? timeTicksAfterLead(m_from, m_to, most, forecastTickLabel(), precision)
                                             : timeTicks(m_from, m_to, most, precision);
                if (fits(tried))
                    return tried;
            }
        }
        return std::nullopt;
    };
    // The share of the axis that the downloads take.
    const auto downloadsShare = [this](const TimeTicks& ticks) {
        return static_cast<double>(m_from.secsTo(m_to)) / static_cast<double>(ticks.from.secsTo(ticks.to));
    };
    std::optional<TimeTicks> fitted = fitting(m_hasForecast);
    // Where the width leaves room for a few labels only, a tick of its own
    // for the forecast would cost the downloads most of the axis: it is
    // drawn at the left end instead, and its tooltip names it.
    if (m_hasForecast && (!fitted || downloadsShare(*fitted) < 0.5)) {
        const std::optional<TimeTicks> plain = fitting(false);
        if (plain && (!fitted || downloadsShare(*plain) > downloadsShare(*fitted)))
            fitted = plain;
    }
    // Where no two labels fit, or those that do squeeze the downloads into a
    // corner of the axis (two ticks three hours apart around downloads ten
    // minutes apart), the axis spans the downloads closely and reads the time
    // of its right end only: a single label has half the axis. None is drawn
    // where not even that leaves room.
    TimeTicks ticks = fitted ? *fitted : timeTicks(m_from, m_to, kMostTimeTicks, TimeLabels::MinutesOnly);
    QStringList labels = fitted ? fitted->labels() : QStringList();
    if (!fitted || downloadsShare(*fitted) < 0.25) {
        for (const TimeLabels precision : {TimeLabels::WithSeconds, TimeLabels::MinutesOnly}) {
            const TimeTicks close = timeTicks(m_from, m_to, kMostTimeTicks, precision);
            const QString end = close.labels().last();
            if ((!fitted || downloadsShare(close) > downloadsShare(*fitted)) &&
                metrics.horizontalAdvance(end) + kLabelRoom <= timeLabelsWidth(end) / 2) {
                ticks = close;
                labels = QStringList{end};
                break;
            }
        }
    }
    const bool everyTickLabelled = labels.size() == ticks.count;

    for (const QString& label : m_time->categoriesLabels())
        m_time->remove(label);
    const auto valueOf = [](const QDateTime& at) { return static_cast<qreal>(at.toMSecsSinceEpoch()); };
    m_time->setStartValue(valueOf(ticks.from));
    if (everyTickLabelled) {
        for (int i = 0; i < ticks.count; ++i)
            m_time->append(labels.at(i), valueOf(ticks.from.addSecs(ticks.step * i)));
    } else if (!labels.isEmpty()) {
        m_time->append(labels.last(), valueOf(ticks.to));
    }
    // Qt Charts hides the first label where, centred on the plot's left end,
    // it would reach past the odds labels (narrow ones such as "3", "4",
    // "5"); a chart margin does not help, the axis's room begins with them.
    // The axis then starts the few pixels it needs before its first tick.
    qreal low = valueOf(ticks.from);
    if (everyTickLabelled) {
        const double leftRoom = oddsLabelsWidth();
        const double overhang = (metrics.horizontalAdvance(labels.first()) + kTextMargins) / 2 + 1 - leftRoom;
        const double plot = timeLabelsWidth(labels.last()) - leftRoom;
        if (overhang > 0 && plot > overhang)
            low -= (valueOf(ticks.to) - low) * overhang / (plot - overhang);
    }
    m_time->setRange(low, valueOf(ticks.to));
    if (m_hasForecast && ticks.from != m_forecastAt) {
        m_forecastAt = ticks.from;
        placePoints();
    }
    QMargins margins = m_view->chart()->margins();
    margins.setRight(labels.isEmpty() ? 2 : rightMarginFor(labels.last()));
    m_view->chart()->setMargins(margins);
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
    m_oddsLow = data.oddsLow;
    m_oddsHigh = data.oddsHigh;
    placeOddsTicks();
    placeTimeTicks();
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
