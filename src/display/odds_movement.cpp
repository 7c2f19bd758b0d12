/*
 * Works out how the win odds of a race moved and prepares them for the card and for a chart with a
 * logarithmic odds axis. For the card, oddsMove condenses one runner's series and applyOddsMoves
 * writes the outcome into the live odds cell. For the chart, oddsChart builds the lines, the time
 * span and the odds range, and oddsAxisTicks chooses the labelled odds for a given range and
 * scale. Forecast points count towards the odds range but not towards the time span, and a chart
 * needs at least one live point.
 */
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

// The round figures an odds axis starts and ends at: 1, 1.5, 2, 3, 5 and 7
// times a power of ten.
constexpr double kRoundOdds[] = {1, 1.5, 2, 3, 5, 7, 10};

// Needs odds above zero, because of the logarithm. The power of ten gives the decade and the last
// step not above the odds wins: 42 has power 10 and gives 30. The small addition keeps an exact
// power of ten in its own decade when the logarithm comes out a hair low.
double roundOddsAtOrBelow(double odds)
{
    const double power = std::pow(10.0, std::floor(std::log10(odds) + 1e-9));
    double round = power;
    for (const double step : kRoundOdds) {
        if (power * step <= odds * 1.0001)
            round = power * step;
    }
    return round;
}

// The first step not below the odds wins: 42 gives 50, and 80 gives 100 through the closing step
// of 10.
double roundOddsAtOrAbove(double odds)
{
    const double power = std::pow(10.0, std::floor(std::log10(odds) + 1e-9));
    for (const double step : kRoundOdds) {
        if (power * step >= odds * 0.9999)
            return power * step;
    }
    return power * 10;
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
    // The series has to arrive in order of time, as the last point counts as the latest and the
    // one before it, forecast or live, as the previous.
    move.latest = series.last().odds;
    if (series.size() >= 2)
        move.previous = series.at(series.size() - 2).odds;
    const QList<OddsPoint> live = livePoints(series);
    // Backed means the latest odds are at most two thirds of the first live ones: from 9.0 it
    // takes 6.0 or less. The forecast does not count as a start, and a latest value of 0 is no
    // fall in the odds.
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
    // The rows are matched by the number in the Umaban cell, and rows without one are skipped. A
    // second call on the same card would put the movement in front of the tooltip again, so this
    // belongs on a freshly read card.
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
            // Also takes bold away from a matched runner that is not backed.
            live.bold = move.backed;
        }
    }
}

Colour bracketLineColour(int bracket)
{
    // Brackets 1 and 5 have line colours of their own; any other number takes the background that
    // bracketColours gives.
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
        // Counted before the points are looked at, so a runner without a drawable point still uses
        // up its style and the others in the bracket keep theirs.
        const int before = seenInBracket[runner.bracket]++;
        line.style = static_cast<OddsLineStyle>(before % 3);
        line.marker = static_cast<OddsMarker>(before % 3);
        for (const OddsPoint& point : runner.series) {
            // A scratched runner's 0 has no place on a logarithmic axis.
            if (point.odds <= 0)
                continue;
            line.points.append(point);
            // A low of 0 stands for no point seen yet, which is unambiguous because odds of 0 were
            // skipped above.
            low = low == 0 ? point.odds : std::min(low, point.odds);
            high = std::max(high, point.odds);
            chart.hasForecast = chart.hasForecast || point.forecast;
            // The forecast has widened the odds range by now, but its time must not stretch the
            // time axis.
            if (point.forecast)
                continue;
            if (!chart.from.isValid() || point.at < chart.from)
                chart.from = point.at;
            if (!chart.to.isValid() || point.at > chart.to)
                chart.to = point.at;
        }
        // The forecast first, at the lead tick, then the downloads in time.
        std::sort(line.points.begin(), line.points.end(), [](const OddsPoint& a, const OddsPoint& b) {
            // Compares the times only between two points of the same kind.
            return a.forecast != b.forecast ? a.forecast : a.at < b.at;
        });
        if (!line.points.isEmpty())
            chart.lines.append(line);
    }
    // The start is set by live points alone, so a race with nothing but forecasts ends here and
    // shows the text instead of lines.
    if (!chart.from.isValid()) {
        chart.lines.clear();
        chart.hasForecast = false;
        // One sentence a line, and 「単勝」 never broken (a word joiner), so
        // that the button's caption reads whole on the panel's narrow page.
        chart.emptyText =
            QString::fromUtf16(u"単勝オッズはまだ取得されていません。\n「単\u2060勝」で取得すると推移を表示します。");
        return chart;
    }
    chart.oddsLow = roundOddsAtOrBelow(low);
    chart.oddsHigh = roundOddsAtOrAbove(high);
    // Odds that never moved still get a band around them to be read in.
    if (chart.oddsHigh <= chart.oddsLow * 1.0001) {
        // The shift of a thousandth is larger than the tolerance of the rounding, so each end
        // moves on to the next round figure: odds that stayed at 3.0 get an axis from 2 to 5.
        chart.oddsLow = roundOddsAtOrBelow(chart.oddsLow * 0.999);
        chart.oddsHigh = roundOddsAtOrAbove(chart.oddsHigh * 1.001);
    }
    // A single download has no width in time; one at 12:00 gets an axis from 11:30 to 12:30.
    if (chart.from == chart.to) {
        chart.from = chart.from.addSecs(-30 * 60);
        chart.to = chart.to.addSecs(30 * 60);
    }
    return chart;
}

QString forecastTickLabel()
{
    return QString::fromUtf16(u"予想");
}

QList<double> oddsAxisTicks(double low, double high, double decadePixels, double gapPixels)
{
    // Ordered from dense to sparse, and the first pattern whose neighbours all lie far enough
    // apart is taken. From 1 to 10 with 200 pixels a decade and a gap of 20, the first fails since
    // 1 and 1.2 are only about 16 pixels apart; the second fits, its closest pair, 1.5 and 2,
    // being about 25 apart.
    const QList<double> patterns[] = {
        {1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 7, 8, 9}, {1, 1.5, 2, 3, 5, 7}, {1, 2, 3, 5}, {1, 2, 5}, {1, 3}, {1},
    };
    const auto inRange = [&](double odds) { return odds >= low * 0.9999 && odds <= high * 1.0001; };
    const auto apart = [&](double a, double b) {
        // On a logarithmic axis the distance depends on the ratio of two odds, not on their
        // difference.
        return std::abs(std::log10(b / a)) * decadePixels >= gapPixels - 1e-9;
    };
    const double firstPower = std::pow(10.0, std::floor(std::log10(low) + 1e-9));
    QList<double> ticks;
    for (const QList<double>& steps : patterns) {
        QList<double> tried;
        for (double power = firstPower; power <= high * 1.0001; power *= 10) {
            for (const double step : steps) {
                if (inRange(power * step))
                    tried.append(power * step);
            }
        }
        // A single tick gives no scale to read, so a pattern has to place two in the range.
        bool fits = tried.size() >= 2;
        for (qsizetype i = 1; fits && i < tried.size(); ++i)
            fits = apart(tried.at(i - 1), tried.at(i));
        if (fits) {
            ticks = tried;
            break;
        }
    }
    if (ticks.isEmpty() && decadePixels > 0) {
        // Every 100th, 1000th … power of ten, from the first.
        const double stride = std::pow(10.0, std::ceil(gapPixels / decadePixels));
        // With a gap of 50 pixels and 20 pixels a decade the stride is 1000, as three decades are
        // the first to span the gap.
        for (double power = firstPower; power <= high * 1.0001; power *= stride) {
            if (inRange(power))
                ticks.append(power);
        }
    }
    // The ends of the axis get ticks where there is room. The low end goes first, so the list is
    // not empty when its last tick is read below.
    if (ticks.isEmpty() || (ticks.first() > low * 1.0001 && apart(low, ticks.first())))
        ticks.prepend(low);
    if (ticks.last() < high * 0.9999 && apart(ticks.last(), high))
        ticks.append(high);
    // With just one tick left, both ends are shown even if they lie closer than the gap.
    if (ticks.size() < 2)
        ticks = {low, high};
    return ticks;
}

QString oddsPointText(const QDateTime& at, double odds)
{
    // The time is converted to Japan's before it is written, so the text does not depend on the
    // zone the point was stored in.
    return common::inJapan(at).toString(QStringLiteral("H:mm")) + QString::fromUtf16(u"　") +
           QString::number(odds, 'f', 1) + QString::fromUtf16(u"倍");
}

QString oddsPointText(const OddsPoint& point)
{
    if (!point.forecast)
        return oddsPointText(point.at, point.odds);
    // A forecast stands at no time of day on the chart, so a label takes the place of the time.
    return QString::fromUtf16(u"予想オッズ　") + QString::number(point.odds, 'f', 1) + QString::fromUtf16(u"倍");
}

} // namespace tarbek::display
