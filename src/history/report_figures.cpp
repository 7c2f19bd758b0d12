/*
 * Turns the report's counts, rates and sums of yen into text, either plain for machines or grouped
 * and with units for the screen. Grouped whole numbers pass through a double, which is exact up to
 * 2^53.
 */
#include "history/report_figures.h"

#include "common/number_format.h"

namespace tarbek::history {

namespace {

const QString kGrouped = QStringLiteral("###,###,###,##0");

} // namespace

QString countText(qint64 count, FigureStyle style)
{
    if (style == FigureStyle::Plain)
        return QString::number(count);
    return common::formatNumber(static_cast<double>(count), kGrouped);
}

QString rateText(double percent, FigureStyle style)
{
    if (style == FigureStyle::Plain)
        return QString::number(percent, 'f', 1);
    return common::formatNumber(percent, QStringLiteral("###,##0.0")) + u'%';
}

QString yenText(qint64 yen, FigureStyle style)
{
    if (style == FigureStyle::Plain)
        return QString::number(yen);
    return common::formatNumber(static_cast<double>(yen), kGrouped) + QString::fromUtf16(u"円");
}

QString profitText(qint64 yen)
{
    // Only the plus is added here: a loss brings its own minus from the number, and 0 gets no
    // sign.
    return (yen > 0 ? QStringLiteral("+") : QString()) + yenText(yen, FigureStyle::Screen);
}

} // namespace tarbek::history
