/*
 * Writes a race's forecast into three card columns and builds the runner panel's view of the same
 * figures. expectedValueOdds first settles one source of odds for the whole race; showForecast and
 * runnerForecastView then look up forecast and odds by horse number and share the text helpers, so
 * card and panel print equal figures. showForecast reads the horse numbers from the card itself,
 * so the runner rows must be filled before it runs. It clears a row before writing, so it can be
 * repeated on the same card with new odds.
 */
#include "display/card_forecast.h"

#include "display/card_colours.h"
#include "display/card_legend.h"
#include "display/card_marks.h"
#include "display/race_card.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tarbek::display {

namespace {

QString percentText(double probability)
{
    return QString::number(probability * 100, 'f', 1);
}

// 期待値 as the card shows it: a whole percent. Its colour and its legend go
// by this figure, so that 「100」 is never coloured as under 100.
double wholePercent(double percent)
{
    // Halves round away from zero: 99.5 becomes 100 and turns pink, 99.4 becomes 99 and stays
    // grey.
    return double(std::lround(percent));
}

QString wholePercentText(double percent)
{
    return QString::number(wholePercent(percent));
}

QString timesText(double odds)
{
    return QString::number(odds, 'f', 1);
}

QString winProbabilityHeaderTip()
{
    return QStringLiteral("勝率：1着になる確率（%）。過去のレースの成績から学んだモデルと単勝オッズによる");
}

QString placeProbabilityHeaderTip()
{
    return QStringLiteral("複勝率：複勝が払われる着順（3着以内、7頭立て以下は2着以内）に入る確率（%）");
}

QString expectedValueHeaderTip()
{
    return QStringLiteral("期待値：勝率 × 単勝オッズ（%）。単勝 100円あたりの払戻の見込み\n") +
           expectedValueColourTip(-1);
}

// The headers say why the columns are empty, where the user looks for it.
void drawHeaderTips(GridData& card, const QString& notice)
{
    // The tooltips below are assigned whole, so an empty notice on a later call removes the
    // earlier reason.
    const QString why = notice.isEmpty() ? QString()
                                         : QStringLiteral("\n\n") + notice +
                                               QStringLiteral("：成績のある過去のレースが足りないため、"
                                                              "勝率は表示されません");
    card.cell(card_column::WinProbability, 1).toolTip = winProbabilityHeaderTip() + why;
    card.cell(card_column::PlaceProbability, 1).toolTip = placeProbabilityHeaderTip() + why;
    card.cell(card_column::ExpectedValue, 1).toolTip = expectedValueHeaderTip() + why;
}

QString runnerTip(const forecast::RunnerForecast& runner, std::optional<double> odds, bool liveOdds)
{
    QStringList lines{QStringLiteral("勝率 %1%　複勝率 %2%").arg(percentText(runner.win), percentText(runner.place))};
    // A win probability of 0 has no fair odds, and 1 / win would divide by zero. For 0.25 the line
    // gives 4.0, the odds at which the expected value is 100%.
    if (runner.win > 0) {
        QString fair = QStringLiteral("適正オッズ %1倍").arg(timesText(1 / runner.win));
        if (odds)
            fair += QStringLiteral("（%1 %2倍）")
                        .arg(liveOdds ? QStringLiteral("リアル単勝") : QStringLiteral("予想単勝"), timesText(*odds));
        lines << fair;
    }
    if (odds) {
        const double percent = expectedValuePercent(runner.win, *odds);
        lines << QStringLiteral("期待値 %1%：単勝 100円あたりの払戻の見込み").arg(wholePercentText(percent));
        lines << expectedValueColourTip(wholePercent(percent));
    } else {
        lines << QStringLiteral("期待値：単勝オッズがないため計算できません");
    }
    return lines.join(u'\n');
}

void clearRunnerCells(GridData& card, int row)
{
    for (int column : {card_column::WinProbability, card_column::PlaceProbability, card_column::ExpectedValue}) {
        Cell& cell = card.cell(column, row);
        cell.text.clear();
        cell.toolTip.clear();
        // showForecast paints this background only from 100% up, so a pink cell from an earlier
        // call would otherwise keep its colour.
        cell.background = kCardGrey;
    }
}

} // namespace

WinOdds expectedValueOdds(const QHash<int, float>& liveOdds, const QHash<int, double>& forecastOdds)
{
    WinOdds odds;
    // One positive live value switches the whole race to live odds; the two sources are not mixed.
    // With live {1: 2.5, 2: 0} and forecast {1: 3.0, 2: 8.0} the result holds horse 1 at 2.5 and
    // nothing for horse 2.
    odds.live = std::any_of(liveOdds.begin(), liveOdds.end(), [](float value) { return value > 0; });
    if (odds.live) {
        for (auto it = liveOdds.begin(); it != liveOdds.end(); ++it) {
            if (it.value() > 0)
                odds.byHorse.insert(it.key(), it.value());
        }
        return odds;
    }
    for (auto it = forecastOdds.begin(); it != forecastOdds.end(); ++it) {
        if (it.value() > 0)
            odds.byHorse.insert(it.key(), it.value());
    }
    return odds;
}

double expectedValuePercent(double win, double odds)
{
    return win * odds * 100;
}

void drawForecastHeaders(GridData& card)
{
    drawHeaderTips(card, QString());
}

void showForecast(GridData& card, const forecast::RaceForecast& forecast, const WinOdds& odds)
{
    drawHeaderTips(card, forecast.notice);
    for (int row = 2; row <= card.rowCount(); ++row) {
        // Cleared ahead of the lookups, so a row that is skipped below shows nothing from an
        // earlier forecast.
        clearRunnerCells(card, row);
        const int horseNumber = horseNumberOfRow(card, row);
        const auto found = forecast.runners.constFind(horseNumber);
        if (horseNumber == 0 || found == forecast.runners.constEnd())
            continue;
        const forecast::RunnerForecast& runner = found.value();
        Cell& win = card.cell(card_column::WinProbability, row);
        // A scratched runner gets text in the win column alone; the other two cells stay as
        // cleared.
        if (runner.scratched) {
            win.text = kScratchedText;
            win.toolTip = QStringLiteral("取消：出走しないため、勝率はありません");
            continue;
        }
        // A missing entry becomes nullopt rather than odds of 0, which would show an expected
        // value of 0%.
        const std::optional<double> runnerOdds =
            odds.byHorse.contains(horseNumber) ? std::optional<double>(odds.byHorse.value(horseNumber)) : std::nullopt;
        const QString tip = runnerTip(runner, runnerOdds, odds.live);
        win.text = percentText(runner.win);
        win.toolTip = tip;
        Cell& place = card.cell(card_column::PlaceProbability, row);
        place.text = percentText(runner.place);
        place.toolTip = tip;
        Cell& value = card.cell(card_column::ExpectedValue, row);
        value.toolTip = tip;
        if (runnerOdds) {
            const double percent = expectedValuePercent(runner.win, *runnerOdds);
            value.text = wholePercentText(percent);
            if (const auto colour = expectedValueColour(wholePercent(percent)))
                value.background = *colour;
        }
    }
}

RunnerForecastView runnerForecastView(const forecast::RaceForecast& forecast, int horseNumber, const WinOdds& odds)
{
    RunnerForecastView view;
    // Set before the lookup, so the reason still reaches the panel when the runner has no
    // forecast.
    view.notice = forecast.notice;
    const auto found = forecast.runners.constFind(horseNumber);
    if (found == forecast.runners.constEnd())
        return view;
    const forecast::RunnerForecast& runner = found.value();
    if (runner.scratched) {
        view.summary = kScratchedText;
        return view;
    }
    view.hasForecast = true;
    view.summary = QStringLiteral("勝率 %1%　複勝率 %2%").arg(percentText(runner.win), percentText(runner.place));
    if (odds.byHorse.contains(horseNumber))
        view.summary += QStringLiteral("\n期待値 %1%")
                            .arg(wholePercentText(expectedValuePercent(runner.win, odds.byHorse.value(horseNumber))));
    // The fair odds share the line of the expected value when there is one and open their own line
    // otherwise, which keeps the summary within two lines.
    if (runner.win > 0)
        view.summary += (odds.byHorse.contains(horseNumber) ? QStringLiteral("　") : QStringLiteral("\n")) +
                        QStringLiteral("適正オッズ %1倍").arg(timesText(1 / runner.win));
    // Captions and contributions are paired by index; the shorter list sets the count, so neither
    // is read past its end.
    const qsizetype count =
        std::min<qsizetype>(forecast.featureCaptions.size(), qsizetype(runner.contributions.size()));
    for (qsizetype i = 0; i < count; ++i)
        view.bars.append({forecast.featureCaptions.at(i), runner.contributions[size_t(i)]});
    return view;
}

QString contributionText(double value)
{
    // A value that rounds to nothing has no sign.
    if (std::abs(value) < 0.005)
        return QStringLiteral("0.00");
    // The sign is written separately and the digits come from the absolute value: -0.126 becomes
    // −0.13.
    return (value > 0 ? QStringLiteral("+") : QStringLiteral("−")) + QString::number(std::abs(value), 'f', 2);
}

} // namespace tarbek::display
