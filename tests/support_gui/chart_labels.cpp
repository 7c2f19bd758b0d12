/*
 * Checks a drawn chart by comparing the text items in its scene with the texts its axes should
 * show, and returns one line for each fault found. expectedLabels works out the tick texts from an
 * axis's own settings. cutChartLabels collects the visible texts once, looks among them for
 * ellipses and leftovers, then goes axis by axis through repeated, missing, narrow and out-of-view
 * labels. An empty list is also the answer for a chart that is hidden or has no series.
 */
#include "support_gui/chart_labels.h"

#include <QBarCategoryAxis>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFontMetricsF>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLogValueAxis>
#include <QTextDocument>
#include <QValueAxis>

#include <cmath>

namespace tarbek::test {

namespace {

// The default takes in the bottom axis and also an axis that has no alignment.
QString axisName(const QAbstractAxis& axis)
{
    switch (axis.alignment()) {
    case Qt::AlignLeft:
        return QStringLiteral("left axis");
    case Qt::AlignRight:
        return QStringLiteral("right axis");
    case Qt::AlignTop:
        return QStringLiteral("top axis");
    default:
        return QStringLiteral("bottom axis");
    }
}

// A number as the axis's printf-like label format gives it.
QString formatted(const QString& format, double value)
{
    const QByteArray pattern = format.toLatin1();
    if (format.contains(u'd') || format.contains(u'i'))
        return QString::asprintf(pattern.constData(), static_cast<long long>(value));
    return QString::asprintf(pattern.constData(), value);
}

// The texts the ticks of an axis read, in order, as Qt Charts makes them.
QStringList expectedLabels(const QChart& chart, const QAbstractAxis& axis)
{
    QStringList labels;
    // QCategoryAxis derives from QValueAxis, so it must be tried before the QValueAxis branch, or
    // its categories would be read as numbers. The const_cast is needed because the getters of
    // both category axes are not const.
    if (auto* categories = qobject_cast<QCategoryAxis*>(const_cast<QAbstractAxis*>(&axis))) {
        for (const QString& label : categories->categoriesLabels()) {
            if (!label.isEmpty())
                labels.append(label);
        }
    } else if (auto* bars = qobject_cast<QBarCategoryAxis*>(const_cast<QAbstractAxis*>(&axis))) {
        labels = bars->categories();
    } else if (const auto* times = qobject_cast<const QDateTimeAxis*>(&axis)) {
        const qint64 from = times->min().toMSecsSinceEpoch();
        const qint64 to = times->max().toMSecsSinceEpoch();
        const int ticks = times->tickCount();
        for (int i = 0; i < ticks; ++i) {
            // Both ends of the range carry a tick, so there is one gap fewer than ticks: 5 ticks
            // over 1000 ms stand 250 ms apart.
            const double at = static_cast<double>(from) + i * static_cast<double>(to - from) / (ticks - 1);
            labels.append(
                chart.locale().toString(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(at)), times->format()));
        }
    } else if (const auto* logarithmic = qobject_cast<const QLogValueAxis*>(&axis)) {
        const double base = logarithmic->base();
        const double low = std::log(logarithmic->min()) / std::log(base);
        const double high = std::log(logarithmic->max()) / std::log(base);
        // Ticks stand at the whole powers of the base within the range. From 5 to 500 in base 10
        // the logarithms are about 0.7 and 2.7, which gives 3 - 1 = 2 ticks, 10 and 100. From 1 to
        // 1000 the difference is 3, and the upper end, itself a whole power, adds the fourth. The
        // comparison is fuzzy because the quotient of two logarithms can miss a whole number by a
        // rounding error.
        int ticks = static_cast<int>(std::abs(std::ceil(high) - std::ceil(low)));
        if (qFuzzyCompare(high, std::ceil(high)))
            ++ticks;
        for (int i = static_cast<int>(std::ceil(low)); i < std::ceil(low) + ticks; ++i)
            labels.append(formatted(logarithmic->labelFormat(), std::pow(base, i)));
    } else if (const auto* values = qobject_cast<const QValueAxis*>(&axis)) {
        const int ticks = values->tickCount();
        // From 0 to 10 with 5 ticks the values are 0, 2.5, 5, 7.5 and 10, before the label format
        // rounds them.
        for (int i = 0; i < ticks; ++i)
            labels.append(
                formatted(values->labelFormat(), values->min() + i * (values->max() - values->min()) / (ticks - 1)));
    }
    // An axis of another type gives an empty list, so none of its labels is looked for.
    return labels;
}

bool endsInEllipsis(const QString& text)
{
    return text.endsWith(QStringLiteral("...")) || text.endsWith(QChar(0x2026));
}

} // namespace

QStringList cutChartLabels(const QChartView& view)
{
    QStringList cut;
    const QChart* chart = view.chart();
    if (!chart || !view.isVisible() || chart->series().isEmpty())
        return cut;
    // The chart by the name of the view or of the widget that holds it.
    QString chartName = chart->title();
    // The search starts at the view itself and stops at the nearest widget with a name; the
    // chart's title stays when none has one.
    for (const QWidget* widget = &view; widget; widget = widget->parentWidget()) {
        if (!widget->objectName().isEmpty()) {
            chartName = widget->objectName();
            break;
        }
    }
    // In scene coordinates, since the labels' places are compared with it in those.
    const QRectF shown = view.mapToScene(view.viewport()->rect()).boundingRect();

    QList<const QGraphicsTextItem*> drawn;
    for (const QGraphicsItem* item : view.scene()->items()) {
        const auto* text = dynamic_cast<const QGraphicsTextItem*>(item);
        if (!text || !text->isVisible() || text->toPlainText().isEmpty())
            continue;
        drawn.append(text);
        if (endsInEllipsis(text->toPlainText()))
            cut << QStringLiteral("%1: \"%2\" is cut short").arg(chartName, text->toPlainText());
    }

    // Every text drawn is one of the chart's own: a label or title of an
    // axis, the chart's title or a legend entry. Any other is left over
    // from an earlier drawing.
    QStringList own{chart->title()};
    for (const QAbstractAxis* axis : chart->axes()) {
        // A title may be HTML (one broken over two lines): as drawn.
        QTextDocument title;
        title.setHtml(axis->titleText());
        own << expectedLabels(*chart, *axis) << title.toPlainText();
    }
    for (const QLegendMarker* marker : chart->legend()->markers())
        own << marker->label();
    // Texts ending in an ellipsis were reported above and are passed over here, so that one text
    // does not give two faults.
    for (const QGraphicsTextItem* text : drawn) {
        if (!own.contains(text->toPlainText()) && !endsInEllipsis(text->toPlainText()))
            cut << QStringLiteral("%1: \"%2\" is left over from an earlier drawing")
                       .arg(chartName, text->toPlainText());
    }

    for (const QAbstractAxis* axis : chart->axes()) {
        if (!axis->isVisible() || !axis->labelsVisible())
            continue;
        const QString where = chartName + QStringLiteral(", ") + axisName(*axis);
        const QStringList labels = expectedLabels(*chart, *axis);
        for (const QString& label : labels) {
            // Happens when the format has too few decimals for the step: 0 to 1 with 5 ticks and
            // no decimals reads 0, 0, 0, 1, 1. Only the first repeated text is reported for an
            // axis.
            if (labels.count(label) > 1) {
                cut << QStringLiteral("%1: \"%2\" stands at %3 ticks").arg(where, label).arg(labels.count(label));
                break;
            }
        }
        const QFontMetricsF metrics(axis->labelsFont());
        for (const QString& label : labels) {
            const QGraphicsTextItem* whole = nullptr;
            for (const QGraphicsTextItem* text : drawn) {
                if (text->toPlainText() == label)
                    whole = text;
            }
            // Without an item there is nothing to measure, so the width and place checks are
            // skipped for this label.
            if (!whole) {
                cut << QStringLiteral("%1: \"%2\" is not drawn whole").arg(where, label);
                continue;
            }
            const double needed = metrics.horizontalAdvance(label);
            // The item's own rectangle leaves out its rotation, so a turned label is still
            // measured along its text. Half a pixel is allowed for rounding.
            if (whole->boundingRect().width() + 0.5 < needed)
                cut << QStringLiteral("%1: \"%2\" is %3 px wide in %4 px")
                           .arg(where, label)
                           .arg(needed)
                           .arg(whole->boundingRect().width());
            // Here the rotation counts, because the question is which part of the scene the label
            // covers.
            const QRectF at = whole->sceneBoundingRect();
            if (!shown.adjusted(-0.5, -0.5, 0.5, 0.5).contains(at))
                cut << QStringLiteral("%1: \"%2\" lies outside the chart").arg(where, label);
        }
    }
    return cut;
}

QStringList cutChartLabelsOfWindow(const QWidget& window)
{
    QStringList cut;
    for (const QChartView* view : window.findChildren<QChartView*>()) {
        // Passes over charts hidden within the window, such as those on another tab page.
        // cutChartLabels also asks for real visibility, so a window that has not been shown gives
        // no faults.
        if (view->isVisibleTo(&window))
            cut << cutChartLabels(*view);
    }
    return cut;
}

} // namespace tarbek::test
