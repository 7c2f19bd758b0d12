/*
 * Turns a back-test result into display data: text rows for its figures and a chart of its bank.
 * Both public functions only read the result and return an empty value when its problem text is
 * set, so a run that failed needs no separate handling. The rows come out in the order they are
 * pushed, with the counts of left-out races and refunded tickets last. The chart is built in one
 * pass over the curve, which carries the previous bank along for the changes and widens the range
 * of the axis as it goes.
 */
#include "bets/backtest_figures.h"

#include <QLocale>

#include <algorithm>

namespace tarbek::bets {

namespace {

// Groups the digits the Japanese way whatever the user's locale: 1234567 becomes "1,234,567円". A
// negative amount keeps its minus sign.
QString yen(qint64 value)
{
    return QLocale(QLocale::Japanese).toString(value) + QString::fromUtf16(u"円");
}

// Takes a value already in percent, not a fraction, and keeps one decimal: 7.5 becomes "7.5%".
QString percent(double value)
{
    return QString::number(value, 'f', 1) + u'%';
}

} // namespace

std::vector<BacktestFigure> backtestFigures(const BacktestResult& result)
{
    if (!result.problem.isEmpty())
        return {};
    std::vector<BacktestFigure> figures;
    figures.push_back({QString::fromUtf16(u"対象レース"),
                       QString::fromUtf16(u"%1（賭けたレース %2、開催日 %3 日）")
                           .arg(result.racesJudged)
                           .arg(result.racesBet)
                           .arg(result.days),
                       {}});
    figures.push_back({QString::fromUtf16(u"買い目"), QString::fromUtf16(u"%1 点").arg(result.bets), {}});
    // The share of hits is worked out here, so a run without bets must take the other branch or it
    // would divide by zero. With 3 hits in 40 bets it shows 7.5%.
    figures.push_back(
        {QString::fromUtf16(u"的中"),
         result.bets > 0
             ? QString::fromUtf16(u"%1 点（%2）").arg(result.hits).arg(percent(100.0 * result.hits / result.bets))
             : QString::fromUtf16(u"0 点"),
         {}});
    figures.push_back({QString::fromUtf16(u"賭け金"), yen(result.staked), {}});
    figures.push_back({QString::fromUtf16(u"払戻"), yen(result.returned), {}});
    // Without a stake there is no rate to show: the row stays, with an empty value, as does the
    // interval's below.
    figures.push_back({QString::fromUtf16(u"回収率"), result.staked > 0 ? percent(result.recovery) : QString(), {}});
    figures.push_back(
        {QString::fromUtf16(u"95% 区間"),
         result.staked > 0 ? percent(result.interval.low) + QString::fromUtf16(u" 〜 ") + percent(result.interval.high)
                           : QString(),
         QString::fromUtf16(u"開催日を単位に復元抽出（ブートストラップ）した回収率の 2.5% 点から 97.5% 点まで。"
                            u"区間が 100% をまたぐなら、利益が出るとは言えません")});
    figures.push_back(
        {QString::fromUtf16(u"人気順の回収率"),
         result.baselineRaces > 0
             ? QString::fromUtf16(u"%1（%2 レース）").arg(percent(result.baselineRecovery)).arg(result.baselineRaces)
             : QString::fromUtf16(u"—（市場のオッズがありません）"),
         QString::fromUtf16(u"同じレースで、市場のオッズで確率の高い順に同じ点数を 100 円ずつ買った場合")});
    figures.push_back({QString::fromUtf16(u"資金"),
                       yen(result.startingBank) + QString::fromUtf16(u" → ") + yen(result.finalBank),
                       {}});
    QString drawdown = yen(result.maxDrawdown);
    if (result.maxDrawdownPercent > 0)
        drawdown += QString::fromUtf16(u"（高値の %1）").arg(percent(result.maxDrawdownPercent));
    figures.push_back({QString::fromUtf16(u"最大ドローダウン"), drawdown,
                       QString::fromUtf16(u"レースごとの資金の高値からの最大の落ち込み")});
    figures.push_back(
        {QString::fromUtf16(u"最長連敗"), QString::fromUtf16(u"%1 レース").arg(result.longestLosingRun), {}});
    // These rows appear only when their count is above 0, so a run that left nothing out ends with
    // the losing run.
    const auto leftOut = [&figures](int count, const char16_t* caption, const char16_t* unit) {
        if (count > 0)
            figures.push_back({QString::fromUtf16(caption), QString::number(count) + QString::fromUtf16(unit), {}});
    };
    leftOut(result.racesWithoutPayout, u"払戻がなく除外", u" レース");
    leftOut(result.racesWithoutForecast, u"勝率がなく除外", u" レース");
    leftOut(result.racesWithoutResult, u"成績がなく除外", u" レース");
    leftOut(result.racesWithoutOdds, u"オッズがなく見送り", u" レース");
    leftOut(result.refundedTickets, u"取消で返還", u" 点");
    return figures;
}

history::ProfitChart bankChart(const BacktestResult& result, int maxDayTicks, int maxYenTicks)
{
    history::ProfitChart chart;
    if (!result.problem.isEmpty() || result.curve.empty())
        return chart;
    chart.title = QString::fromUtf16(u"資金の推移");
    history::ProfitChartLine line;
    line.name = QString::fromUtf16(u"資金");
    // The starting bank takes index 0 of the line but has no entry in chart.days, so profits is
    // one longer than days and day i lies at profits[i + 1].
    line.profits.append(result.startingBank);
    line.pointTexts.append(QString::fromUtf16(u"開始 %1").arg(yen(result.startingBank)));
    qint64 previous = result.startingBank;
    chart.lowest = result.startingBank;
    chart.highest = result.startingBank;
    for (const BankPoint& point : result.curve) {
        const QDate day = QDate::fromString(point.date, QStringLiteral("yyyyMMdd"));
        chart.days.append(day);
        line.profits.append(point.bank);
        const qint64 change = point.bank - previous;
        // yen() writes a minus by itself but no plus, so the plus is added here for a gain; an
        // unchanged bank shows no sign. The first day is compared with the starting bank.
        line.pointTexts.append(QString::fromUtf16(u"%1　資金 %2（%3%4）")
                                   .arg(day.toString(QStringLiteral("yyyy/MM/dd")), yen(point.bank),
                                        change > 0 ? QStringLiteral("+") : QString(), yen(change)));
        previous = point.bank;
        chart.lowest = std::min(chart.lowest, point.bank);
        chart.highest = std::max(chart.highest, point.bank);
    }
    chart.lines.append(line);
    // Points lie at x = 0 to the number of days, and 0.3 on either side keeps the end points off
    // the frame: five days span -0.3 to 5.3.
    chart.dayLow = -0.3;
    chart.dayHigh = static_cast<double>(chart.days.size()) + 0.3;
    chart.dayTicks = history::raceDayTicks(chart.days, maxDayTicks);
    // The scale reaches down to 0 even when the bank never came near it, and further down if it
    // went negative. chart.lowest is then set to the same floor, so the two agree.
    chart.yen = history::yenScale(std::min<qint64>(chart.lowest, 0), chart.highest, maxYenTicks);
    chart.lowest = std::min<qint64>(chart.lowest, 0);
    return chart;
}

} // namespace tarbek::bets
