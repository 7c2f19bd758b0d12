#include "history/ui/calibration_chart_view.h"

#include "display/ui/chart_point_tips.h"
#include "display/ui/grid_fonts.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QToolTip>

#include <cmath>
#include <iterator>

namespace tarbek::history::ui {

namespace {

// The forecast's colour and the market's, in the order of a panel's series.
const QColor kSeriesColours[] = {QColor(0x1F, 0x5F, 0xBF), QColor(0xE0, 0x7B, 0x00), QColor(0x2E, 0x8B, 0x57)};
// In the busiest bands the forecast and the market fall on nearly the same
// spot: each series has a shape of its own, the later ones smaller (a large
// circle, a diamond within it, a small triangle) and filled see-through, so
// that the one drawn later never hides the one below.
const QScatterSeries::MarkerShape kSeriesShapes[] = {QScatterSeries::MarkerShapeCircle,
                                                     QScatterSeries::MarkerShapeRotatedRectangle,
                                                     QScatterSeries::MarkerShapeTriangle};
constexpr qreal kSeriesMarkerSizes[] = {13, 9, 8};
constexpr int kSolidFillAlpha = 150;

// An axis title that is longer than its axis goes on two lines, broken near
// its middle, instead of being cut to "…" by Qt Charts. Titles are HTML.
void fitAxisTitle(QAbstractAxis& axis, const QString& title, double length)
{
    const double wanted = QFontMetricsF(axis.titleFont()).horizontalAdvance(title) + 8;
    const bool broken = axis.titleText() != title;
    // A little slack before going back to one line, so that a title does not
    // flip to and fro as the plot changes with it.
    if ((!broken && wanted <= length) || (broken && wanted + 16 <= length)) {
        if (broken)
            axis.setTitleText(title);
        return;
    }
    if (broken)
        return;
    const qsizetype middle = (title.size() + 1) / 2;
    axis.setTitleText(title.left(middle).toHtmlEscaped() + QStringLiteral("<br>") + title.mid(middle).toHtmlEscaped());
}
// A plot smaller than this has not been laid out yet.
constexpr double kLeastLaidOutPlot = 60;

// The axes run a little past 0 and the top tick: Qt Charts leaves out a label
// at the very end of an axis, and a point at 0 % or 100 % is drawn whole.
constexpr double kAxisRoom = 0.05;

// Makes an axis whose labels sit on the tick values themselves. With a panel top of 40 it runs
// from -2 to 42. It has no parent here; the chart it is added to takes ownership.
QCategoryAxis* percentAxis(const CalibrationPanel& panel, const QString& title)
{
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setStartValue(-panel.high * kAxisRoom);
    // QCategoryAxis drops a label it already has and a value not above the last one, so the ticks
    // need distinct labels and rising values.
    for (const ChartTick& tick : panel.ticks)
        axis->append(tick.label, tick.value);
    axis->setRange(-panel.high * kAxisRoom, panel.high * (1 + kAxisRoom));
    axis->setLabelsFont(display::ui::controlFont(9));
    axis->setTitleFont(display::ui::controlFont(9));
    axis->setTitleText(title);
    return axis;
}

} // namespace

CalibrationChartView::CalibrationChartView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void CalibrationChartView::draw(const CalibrationChart& data)
{
    m_drawn = data;
    QToolTip::hideText();
    // Each drawing gets views of their own: the labels of an axis taken off a
    // chart stay drawn in its scene.
    for (QChartView* view : m_views)
        delete view;
    m_views.clear();

    for (qsizetype p = 0; p < data.panels.size(); ++p) {
        const CalibrationPanel& panel = data.panels.at(p);
        auto* chart = new QChart;
        chart->setAnimationOptions(QChart::NoAnimation);
        chart->layout()->setContentsMargins(0, 0, 0, 0);
        chart->setMargins(QMargins(6, 4, 12, 4));
        chart->setBackgroundRoundness(0);
        chart->setTitleFont(display::ui::controlFont(10));
        chart->setTitle(panel.title);
        chart->legend()->setAlignment(Qt::AlignBottom);
        // The legend shows each series' own shape, as the points do.
        chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
        chart->legend()->setFont(display::ui::controlFont(9));
        auto* view = new QChartView(chart, this);
        view->setObjectName(QStringLiteral("calibrationChart%1").arg(p + 1));
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumSize(260, 220);
        layout()->addWidget(view);
        m_views.append(view);

        QCategoryAxis* predicted = percentAxis(panel, panel.predictedTitle);
        QCategoryAxis* observed = percentAxis(panel, panel.observedTitle);
        chart->addAxis(predicted, Qt::AlignBottom);
        chart->addAxis(observed, Qt::AlignLeft);

        auto* diagonal = new QLineSeries;
        diagonal->setName(calibrationDiagonalName());
        diagonal->append(-panel.high * kAxisRoom, -panel.high * kAxisRoom);
        diagonal->append(panel.high * (1 + kAxisRoom), panel.high * (1 + kAxisRoom));
        QPen diagonalPen(QColor(0x80, 0x80, 0x80));
        diagonalPen.setStyle(Qt::DashLine);
        diagonalPen.setWidthF(1.5);
        diagonal->setPen(diagonalPen);
        chart->addSeries(diagonal);
        diagonal->attachAxis(predicted);
        diagonal->attachAxis(observed);

        for (qsizetype s = 0; s < panel.series.size(); ++s) {
            const CalibrationSeries& series = panel.series.at(s);
            const size_t style = static_cast<size_t>(s) % std::size(kSeriesColours);
            const QColor colour = kSeriesColours[style];
            QColor fill = colour;
            fill.setAlpha(kSolidFillAlpha);
            // Solid points where the band holds enough runners; hollow ones,
            // left out of the legend, where it does not.
            for (const bool solid : {true, false}) {
                auto* points = new QScatterSeries;
                points->setName(series.name);
                points->setMarkerShape(kSeriesShapes[style]);
                points->setMarkerSize(kSeriesMarkerSizes[style]);
                points->setPen(QPen(colour, 2));
                points->setBrush(solid ? QBrush(fill) : QBrush(Qt::NoBrush));
                QStringList texts;
                for (const CalibrationPoint& point : series.points) {
                    if (point.solid != solid)
                        continue;
                    points->append(point.predicted, point.observed);
                    texts.append(point.text);
                }
                chart->addSeries(points);
                points->attachAxis(predicted);
                points->attachAxis(observed);
                if (!solid) {
                    for (QLegendMarker* marker : chart->legend()->markers(points))
                        marker->setVisible(false);
                }
                connect(points, &QScatterSeries::hovered, this, [points, texts, view](const QPointF& at, bool on) {
                    if (!on) {
                        QToolTip::hideText();
                        return;
                    }
                    const QList<QPointF> drawn = points->points();
                    qsizetype nearest = -1;
                    double distance = 0;
                    for (qsizetype i = 0; i < drawn.size(); ++i) {
                        const double d = std::hypot(drawn.at(i).x() - at.x(), drawn.at(i).y() - at.y());
                        if (nearest < 0 || d < distance) {
                            nearest = i;
                            distance = d;
                        }
                    }
                    if (nearest >= 0 && nearest < texts.size())
                        QToolTip::showText(QCursor::pos() + QPoint(8, 8), texts.at(nearest), view);
                });
            }
        }
        chart->legend()->setVisible(true);

        // The text of the point under a resting pointer, of any series.
        new display::ui::ChartPointTips(*view, [this, view, p](const QPoint& at) {
            qsizetype series = 0;
            for (QAbstractSeries* drawn : view->chart()->series()) {
                auto* points = qobject_cast<QScatterSeries*>(drawn);
                if (!points)
                    continue;
                const qsizetype nearest = display::ui::nearestDrawnPoint(*view, *points, points->points(), at);
                const QStringList texts = pointTexts(p, series++);
                if (nearest >= 0 && nearest < texts.size())
                    return texts.at(nearest);
            }
            return QString();
        });
        const QString predictedTitle = panel.predictedTitle;
        const QString observedTitle = panel.observedTitle;
        connect(chart, &QChart::plotAreaChanged, view,
                [view, predicted, observed, predictedTitle, observedTitle](const QRectF& plot) {
                    // Before the view is shown and laid out its plot is a
                    // sliver that every title would be broken for.
                    if (!view->isVisible() || plot.width() < kLeastLaidOutPlot || plot.height() < kLeastLaidOutPlot)
                        return;
                    fitAxisTitle(*predicted, predictedTitle, plot.width());
                    fitAxisTitle(*observed, observedTitle, plot.height());
                });
    }
}

QStringList CalibrationChartView::pointTexts(qsizetype panel, qsizetype scatter) const
{
    // The scatter series of a panel go solid, hollow for each of its series.
    if (panel >= m_drawn.panels.size() || scatter / 2 >= m_drawn.panels.at(panel).series.size())
        return {};
    const bool solid = scatter % 2 == 0;
    QStringList texts;
    for (const CalibrationPoint& point : m_drawn.panels.at(panel).series.at(scatter / 2).points) {
        if (point.solid == solid)
            texts.append(point.text);
    }
    return texts;
}

} // namespace tarbek::history::ui
