#include "display/odds_movement.h"

#include "common/japan_time.h"
#include "display/card_colours.h"
#include "display/grid_data.h"
#include "display/race_card.h"

#include <QMap>

#include <algorithm>
#include <cmath>

namespace tarbek::display {

namespace {

QString oddsText(double odds)
{
    return QString::number(odds, 'f', 1);
}

// The live points of a series, in order.
QList<OddsPoint> livePoints(const QList<OddsPoint>& series)
{
    QList<OddsPoint> live;
    for (const OddsPoint& point : series) {
        if (!point.forecast)
            live.append(point);
    }
    return live;
}

} // namespace

OddsMove oddsMove(const QList<OddsPoint>& series)
{
    OddsMove move;
    if (series.isEmpty())
        return move;
    move.latest = series.last().odds;
    if (series.size() >= 2)
        move.previous = series.at(series.size() - 2).odds;
    const QList<OddsPoint> live = livePoints(series);
    if (live.size() >= 2 && live.first().odds > 0 && move.latest > 0)
        move.backed = move.latest <= live.first().odds * 2.0 / 3.0;
    if (move.previous) {
        move.tooltip = oddsText(*move.previous) + QStringLiteral(" → ") + oddsText(move.latest);
        if (move.backed)
            move.tooltip = QStringLiteral("▼ ") + move.tooltip + QStringLiteral("（初回 ") +
                           oddsText(live.first().odds) + QStringLiteral(" から）");
    }
    return move;
}

void applyOddsMoves(GridData& card, const QList<RunnerOdds>& runners)
{
    for (int row = 2; row <= card.rowCount(); ++row) {
        bool isNumber = false;
        const int umaban = card.cell(card_column::Umaban, row).text.trimmed().toInt(&isNumber);
        if (!isNumber)
            continue;
        for (const RunnerOdds& runner : runners) {
            if (runner.horseNumber != umaban)
                continue;
            const OddsMove move = oddsMove(runner.series);
            Cell& live = card.cell(card_column::LiveOdds, row);
            // The movement first, then what the cell's colour means.
            if (!move.tooltip.isEmpty())
                live.toolTip =
                    live.toolTip.isEmpty() ? move.tooltip : move.tooltip + QStringLiteral("\n\n") + live.toolTip;
            live.bold = move.backed;
        }
    }
}

Colour bracketLineColour(int bracket)
{
    switch (bracket) {
    case 1:
        return Colour(0x9E9E9E);
    case 5:
        return Colour(0xC8A000);
    default:
        return bracketColours(QString::number(bracket)).background;
    }
}

OddsChart oddsChart(const QList<RunnerOdds>& runners)
{
    OddsChart chart;
    bool anyLive = false;
    double low = 0;
    double high = 0;
    // The runners before each one in its bracket, in the order given (horse
    // numbers): the first is drawn solid with circles, the next dashed with
    // squares, then dotted with triangles.
    QMap<int, int> seenInBracket;
    for (const RunnerOdds& runner : runners) {
        OddsLine line;
        line.horseNumber = runner.horseNumber;
        line.name = QStringLiteral("%1 %2").arg(runner.horseNumber).arg(runner.horseName.trimmed());
        line.colour = bracketLineColour(runner.bracket);
        const int before = seenInBracket[runner.bracket]++;
        line.style = static_cast<OddsLineStyle>(before % 3);
        line.marker = static_cast<OddsMarker>(before % 3);
        for (const OddsPoint& point : runner.series) {
            // A scratched runner's 0 has no place on a logarithmic axis.
            if (point.odds <= 0)
                continue;
            anyLive = anyLive || !point.forecast;
            line.points.append(point);
            low = low == 0 ? point.odds : std::min(low, point.odds);
            high = std::max(high, point.odds);
            if (!chart.from.isValid() || point.at < chart.from)
                chart.from = point.at;
            if (!chart.to.isValid() || point.at > chart.to)
                chart.to = point.at;
        }
        std::sort(line.points.begin(), line.points.end(),
                  [](const OddsPoint& a, const OddsPoint& b) { return a.at < b.at; });
        if (!line.points.isEmpty())
            chart.lines.append(line);
    }
    if (!anyLive) {
        chart.lines.clear();
        chart.from = chart.to = QDateTime();
        chart.emptyText = QStringLiteral("単勝オッズはまだ取得されていません。「単勝」で取得すると推移を表示します。");
        return chart;
    }
    chart.oddsLow = std::pow(10.0, std::floor(std::log10(low)));
    chart.oddsHigh = std::pow(10.0, std::ceil(std::log10(high)));
    if (chart.oddsHigh <= chart.oddsLow)
        chart.oddsHigh = chart.oddsLow * 10;
    chart.oddsTicks = oddsAxisTicks(chart.oddsLow, chart.oddsHigh);
    if (chart.from == chart.to) {
        chart.from = chart.from.addSecs(-30 * 60);
        chart.to = chart.to.addSecs(30 * 60);
    }
    return chart;
}

QList<double> oddsAxisTicks(double low, double high)
{
    const int decades = std::max(1, static_cast<int>(std::lround(std::log10(high / low))));
    // Enough ticks to read a value off, few enough to stay apart on a small
    // chart.
    const QList<double> steps = decades == 1   ? QList<double>{1, 1.5, 2, 3, 5, 7}
                                : decades == 2 ? QList<double>{1, 2, 3, 5}
                                               : QList<double>{1, 2, 5};
    QList<double> ticks;
    for (double decade = low; decade < high * 0.999; decade *= 10) {
        for (const double step : steps)
            ticks.append(decade * step);
    }
    ticks.append(high);
    return ticks;
}

QString oddsPointText(const QDateTime& at, double odds)
{
    return common::inJapan(at).toString(QStringLiteral("H:mm")) + QString::fromUtf16(u"　") +
           QString::number(odds, 'f', 1) + QString::fromUtf16(u"倍");
}

} // namespace tarbek::display
