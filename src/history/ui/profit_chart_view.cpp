#include "history/ui/profit_chart_view.h"

#include "display/ui/chart_point_tips.h"
#include "display/ui/grid_fonts.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QLegend>
#include <QLineSeries>
#include <QResizeEvent>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tarbek::history::ui {

namespace {

// Pixels a label needs beside its text (a day's) or above and below it (a
// sum of yen's), so that neighbours stay apart.
constexpr double kDayLabelRoom = 16;
constexpr double kYenLabelRoom = 10;

QCategoryAxis* ticksAxis(const QList<ChartTick>& ticks, double low, double high)
{
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setStartValue(low);
    for (const ChartTick& tick : ticks)
        axis->append(tick.label, tick.value);
    axis->setRange(low, high);
    axis->setLabelsFont(display::ui::controlFont(9));
    axis->setTitleFont(display::ui::controlFont(9));
    return axis;
}

} // namespace

ProfitChartView::ProfitChartView(QWidget* parent) : QWidget(parent), m_view(new QChartView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setRenderHint(QPainter::Antialiasing);
    // The text of the point under a resting pointer: the day and the sums.
    new display::ui::ChartPointTips(*m_view, [this](const QPoint& at) {
        for (qsizetype i = 0; i < m_lines.size() && i < m_drawn.lines.size(); ++i) {
            const qsizetype nearest =
                display::ui::nearestDrawnPoint(*m_view, *m_lines.at(i), m_lines.at(i)->points(), at);
            if (nearest >= 0 && nearest < m_drawn.lines.at(i).pointTexts.size())
                return m_drawn.lines.at(i).pointTexts.at(nearest);
        }
        return QString();
    });
}

QChart* ProfitChartView::chart() const
{
    return m_view->chart();
}

int ProfitChartView::dayTickRoom() const
{
    if (m_drawn.days.isEmpty())
        return 1;
    const QFontMetricsF metrics(display::ui::controlFont(9));
    double widest = 0;
    for (const ChartTick& tick : raceDayTicks(m_drawn.days, static_cast<int>(m_drawn.days.size())))
        widest = std::max(widest, metrics.horizontalAdvance(tick.label));
    double widestYen = 0;
    for (const ChartTick& tick : m_drawn.yen.ticks)
        widestYen = std::max(widestYen, metrics.horizontalAdvance(tick.label));
    // The plot is the view less the yen labels and the chart's margins.
    const double plot = width() - widestYen - 70;
    // Qt Charts gives each label of an axis an equal share of the plot.
    return std::max(1, static_cast<int>(plot / (widest + kDayLabelRoom)));
}

int ProfitChartView::yenTickRoom() const
{
    // The plot is the view less the title, the day labels with their title
    // and the legend; Qt Charts gives each label an equal share of it.
    const QFontMetricsF metrics(display::ui::controlFont(9));
    const double plot = height() - 5 * metrics.height() - 60;
    return std::max(3, static_cast<int>(plot / (metrics.height() + kYenLabelRoom)));
}

void ProfitChartView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_drawn.isEmpty())
        return;
    if (raceDayTicks(m_drawn.days, dayTickRoom()).size() != m_dayTicks ||
        yenScale(m_drawn.lowest, m_drawn.highest, yenTickRoom()).ticks.size() != m_yenTicks)
        draw(m_drawn);
}

void ProfitChartView::draw(const ProfitChart& data)
{
    m_drawn = data;
    m_lines.clear();
    QToolTip::hideText();
    // Each drawing gets a chart of its own: the labels of an axis taken off a
    // chart stay drawn in its scene.
    auto* chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    // The plot gets the room the default frame around the chart takes.
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setMargins(QMargins(6, 4, 12, 4));
    chart->setBackgroundRoundness(0);
    chart->setTitleFont(display::ui::controlFont(10));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(display::ui::controlFont(9));
    QChart* previous = m_view->chart();
    m_view->setChart(chart);
    delete previous;
    if (data.isEmpty())
        return;

    chart->setTitle(data.title);
    const QList<ChartTick> dayTicks = raceDayTicks(data.days, dayTickRoom());
    m_dayTicks = static_cast<int>(dayTicks.size());
    QCategoryAxis* days = ticksAxis(dayTicks, data.dayLow, data.dayHigh);
    days->setTitleText(QString::fromUtf16(u"開催日"));
    m_drawn.yen = yenScale(data.lowest, data.highest, yenTickRoom());
    m_yenTicks = static_cast<int>(m_drawn.yen.ticks.size());
    QCategoryAxis* yen = ticksAxis(m_drawn.yen.ticks, m_drawn.yen.low, m_drawn.yen.high);
    chart->addAxis(days, Qt::AlignBottom);
    chart->addAxis(yen, Qt::AlignLeft);

    for (qsizetype index = 0; index < data.lines.size(); ++index) {
        const ProfitChartLine& line = data.lines.at(index);
        auto* series = new QLineSeries;
        series->setName(line.name);
        series->setPointsVisible(true);
        for (qsizetype x = 0; x < line.profits.size(); ++x)
            series->append(static_cast<qreal>(x), static_cast<qreal>(line.profits.at(x)));
        chart->addSeries(series);
        series->attachAxis(days);
        series->attachAxis(yen);
        connect(series, &QLineSeries::hovered, this, [this, index](const QPointF& point, bool hovered) {
            showPointText(static_cast<int>(index), point, hovered);
        });
        m_lines.append(series);
    }
    chart->legend()->setVisible(true);
}

void ProfitChartView::showPointText(int line, const QPointF& point, bool hovered)
{
    if (!hovered || line >= m_drawn.lines.size()) {
        QToolTip::hideText();
        return;
    }
    // The pointer may rest on the line between two days: the nearer day.
    const ProfitChartLine& drawn = m_drawn.lines.at(line);
    const qsizetype x = std::clamp<qsizetype>(std::lround(point.x()), 0, drawn.pointTexts.size() - 1);
    const QPointF at = m_view->chart()->mapToPosition(
        QPointF(static_cast<qreal>(x), static_cast<qreal>(drawn.profits.at(x))), m_lines.at(line));
    const QPoint shownAt = m_view->mapToGlobal(m_view->mapFromScene(at)) + QPoint(8, 8);
    QToolTip::showText(shownAt, drawn.pointTexts.at(x), m_view);
}

} // namespace tarbek::history::ui
