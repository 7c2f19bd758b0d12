/*
 * Turns report data into a chart ready to draw: lines, tick positions, labels and pointer texts.
 * profitChart takes the running profit of each chosen bet from cumulativeProfit, collects the
 * lowest and highest value over all lines, and then hands the days to raceDayTicks and the two
 * extremes to yenScale. Both scales choose their steps with oneTwoFiveStep, so the labels fall on
 * round intervals. Nothing is kept between calls.
 */
#include "history/profit_chart.h"

#include "history/report_captions.h"
#include "history/report_figures.h"

#include <algorithm>
#include <cmath>

namespace tarbek::history {

namespace {

// A round step of 1, 2 or 5 times a power of ten, at least `least`.
qint64 oneTwoFiveStep(double least)
{
    qint64 power = 1;
    while (true) {
        for (const qint64 factor : {1, 2, 5}) {
            if (static_cast<double>(factor * power) >= least)
                return factor * power;
        }
        power *= 10;
    }
}

// Rounds down to a multiple for negative values too, where plain integer division would round
// towards zero. With step 100, 250 gives 200 and -250 gives -((250 + 99) / 100) * 100 = -300. The
// step must be positive.
qint64 floorToMultiple(qint64 value, qint64 step)
{
    return value >= 0 ? value / step * step : -((-value + step - 1) / step) * step;
}

QString dayText(const QDate& day, bool withYear)
{
    return day.toString(withYear ? QStringLiteral("yyyy/M/d") : QStringLiteral("M/d"));
}

QString pointText(const ProfitChartLine& line, const QDate& day, int dayNumber, const ProfitPoint& point)
{
    return QString::fromUtf16(u"%1（%2日目）\n%3\nこの日 %4（購入 %5・払戻 %6）\n累積 %7")
        .arg(day.toString(QStringLiteral("yyyy/MM/dd")))
        .arg(dayNumber)
        .arg(line.name, profitText(point.payback - point.cost), yenText(point.cost, FigureStyle::Screen),
             yenText(point.payback, FigureStyle::Screen), profitText(point.cumulativeProfit));
}

QString betCaption(ProfitLine::Bet bet)
{
    return bet == ProfitLine::Bet::Win ? QString::fromUtf16(u"単勝") : QString::fromUtf16(u"複勝");
}

} // namespace

QString profitLineName(const ProfitLine& line)
{
    // A formation is named by itself; grouping and rank of such a line are not looked at.
    if (line.bet == ProfitLine::Bet::Formation)
        return formationCaption(line.formation);
    return QStringLiteral("%1 %2 %3")
        .arg(betCaption(line.bet), groupingCaption(line.grouping), rankCaption(line.grouping, line.rank));
}

QList<ChartTick> raceDayTicks(const QList<QDate>& days, int maxTicks)
{
    QList<ChartTick> ticks;
    if (days.isEmpty())
        return ticks;
    // Only the first and last day are compared, so the days must come in date order.
    const bool withYear = days.first().year() != days.last().year();
    // Dividing by the wanted number of ticks and rounding up to a round step keeps the count
    // within the limit: 30 days with 12 ticks give 2.5, so every 5th day, which labels days 1, 6,
    // 11, 16, 21 and 26. A limit below 1 counts as 1 and avoids a division by zero.
    const qint64 every = oneTwoFiveStep(static_cast<double>(days.size()) / std::max(1, maxTicks));
    for (qsizetype i = 0; i < days.size(); i += every)
        ticks.append({static_cast<double>(i + 1), dayText(days.at(i), withYear)});
    return ticks;
}

YenScale yenScale(qint64 lowest, qint64 highest, int maxTicks)
{
    // Zero is always drawn into the range, so a chart of gains only still shows the line where
    // profit turns to loss.
    const qint64 low = std::min<qint64>(0, lowest);
    const qint64 high = std::max<qint64>(0, highest);
    YenScale scale;
    // Starts with about five steps over the range and moves to the next round step while there are
    // too many ticks; adding 1 forces the next one, as 201 gives 500. For -300 to 1,200 the first
    // step is 500, and the scale runs from -500 to 1,500 with five ticks.
    for (qint64 step = oneTwoFiveStep(std::max(100.0, static_cast<double>(high - low) / 5));;
         step = oneTwoFiveStep(static_cast<double>(step) + 1)) {
        // A tenth of a step is added on both sides before rounding outwards, so a value lying
        // exactly on a tick still gets room. With a lowest value of 0 the bottom is therefore one
        // step below zero.
        const qint64 bottom = floorToMultiple(low - step / 10, step);
        const qint64 top = -floorToMultiple(-(high + step / 10), step);
        // At least three ticks are allowed because zero with one tick on either side is the
        // smallest scale possible; a lower limit would never be met and the loop would not end.
        if ((top - bottom) / step + 1 > std::max(3, maxTicks))
            continue;
        scale.low = static_cast<double>(bottom);
        scale.high = static_cast<double>(top);
        for (qint64 yen = bottom; yen <= top; yen += step)
            scale.ticks.append({static_cast<double>(yen), yenText(yen, FigureStyle::Screen)});
        return scale;
    }
}

ProfitChart profitChart(const ReportData& data, const QList<ProfitLine>& lines, int maxDayTicks, int maxYenTicks)
{
    ProfitChart chart;
    qint64 low = 0;
    qint64 high = 0;
    for (const ProfitLine& line : lines) {
        const QList<ProfitPoint> points = cumulativeProfit(data, line);
        // A bet without points is left out of the chart, so chart.lines can be shorter than the
        // requested lines.
        if (points.isEmpty())
            continue;
        // The days come from the first line that has points. Points are placed by their position
        // in the list, so every line has to cover the same days in the same order.
        if (chart.days.isEmpty()) {
            for (const ProfitPoint& point : points)
                chart.days.append(point.date);
        }
        ProfitChartLine drawn;
        // The name has to be set before the points are added, because pointText reads it from the
        // line.
        drawn.name = profitLineName(line);
        // The start at x = 0 gets a profit and a text of its own, which keeps both lists the same
        // length and makes index i stand for race day i.
        drawn.profits.append(0);
        drawn.pointTexts.append(QString::fromUtf16(u"開始\n%1\n累積 0円").arg(drawn.name));
        for (qsizetype i = 0; i < points.size(); ++i) {
            const ProfitPoint& point = points.at(i);
            drawn.profits.append(point.cumulativeProfit);
            drawn.pointTexts.append(pointText(drawn, point.date, static_cast<int>(i + 1), point));
            low = std::min(low, point.cumulativeProfit);
            high = std::max(high, point.cumulativeProfit);
        }
        chart.lines.append(drawn);
    }
    if (chart.isEmpty())
        return chart;

    // One title for lines of one bet and grouping: 累積収支（単勝 総合率順位）.
    const ProfitLine& first = lines.first();
    QString subject = first.bet == ProfitLine::Bet::Formation
                          ? QString::fromUtf16(u"買い目")
                          : betCaption(first.bet) + u' ' + groupingCaption(first.grouping);
    // A single drawn line gives the title its full name, rank included. It is taken from the drawn
    // lines, since the first requested one may have been left out.
    if (chart.lines.size() == 1)
        subject = chart.lines.first().name;
    chart.title = QString::fromUtf16(u"累積収支（%1）").arg(subject);

    chart.dayLow = -0.3;
    chart.dayHigh = static_cast<double>(chart.days.size()) + 0.3;
    chart.dayTicks = raceDayTicks(chart.days, maxDayTicks);

    chart.lowest = low;
    chart.highest = high;
    chart.yen = yenScale(low, high, maxYenTicks);
    return chart;
}

} // namespace tarbek::history
