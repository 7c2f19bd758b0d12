/*
 * Turns probability tables and back-test results into text lines, CSV and JSON. Both CSV writers
 * gather rows of strings and pass them through one quoting routine, and both text writers put a
 * stated problem in place of the figures. The text form rounds for reading and shows a dash for
 * missing fair odds, whereas CSV leaves the cell empty and JSON writes null. Nothing is kept
 * between calls, so the functions can be used in any order.
 */
#include "bets/bets_output.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

namespace tarbek::bets {

namespace {

// The Japanese locale groups the digits, so 12345 reads 12,345 円.
QString yenText(qint64 yen)
{
    return QLocale(QLocale::Japanese).toString(yen) + QString::fromUtf16(u" 円");
}

// Takes a value already in percent: 7.5 gives 7.5%. Callers holding a share of 1 multiply by 100
// first.
QString percentText(double value)
{
    return QString::number(value, 'f', 1) + u'%';
}

// JSON has no infinity or NaN, so those become null, and so does a value of 0 or below, which
// stands for no fair odds here.
QJsonValue finiteOrNull(double value)
{
    return std::isfinite(value) && value > 0 ? QJsonValue(value) : QJsonValue(QJsonValue::Null);
}

// A CSV cell: quoted when it holds a separator, a quote or a line break.
QString csvCell(const QString& text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n'))
        return text;
    // Inner quotes are doubled before the outer pair goes on, so a"b becomes "a""b". The copy is
    // needed because replace changes the string it is called on.
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QByteArray csvOf(const QList<QStringList>& rows)
{
    QByteArray csv;
    for (const QStringList& row : rows) {
        QStringList cells;
        for (const QString& cell : row)
            cells.append(csvCell(cell));
        // Each row, the last one too, ends in CR LF, the line end usual for CSV. The header is
        // simply the first row and is quoted by the same rules.
        csv += cells.join(u',').toUtf8() + "\r\n";
    }
    return csv;
}

} // namespace

QString shownCombination(const CombinationRow& row)
{
    QStringList numbers;
    // Just the first count entries of numbers belong to the combination; those after them must not
    // be shown.
    for (int i = 0; i < row.count; ++i)
        numbers.append(QString::number(row.numbers[i]));
    return numbers.join(u'-');
}

QString probabilityText(double probability)
{
    // The input is a share of 1, so 0.1234 becomes 12.34. A non-finite or non-positive chance
    // reads 0%.
    const double percent = 100 * probability;
    if (!std::isfinite(percent) || percent <= 0)
        return QStringLiteral("0%");
    // Two decimals would turn a small but real chance into 0.00%, so below 0.01 the text keeps
    // three significant figures instead.
    if (percent < 0.01)
        return QString::number(percent, 'g', 3) + u'%';
    return QString::number(percent, 'f', 2) + u'%';
}

QStringList betTableLines(const BetTable& table)
{
    QStringList lines;
    // A table that could not be worked out gives its reason as the sole line, with no heading or
    // columns that would suggest an empty result.
    if (!table.unavailable.isEmpty()) {
        lines.append(table.unavailable);
        return lines;
    }
    lines.append(QString::fromUtf16(u"%1　%2 通り（確率の合計 %3）")
                     .arg(japaneseName(table.type))
                     .arg(table.rows.size())
                     .arg(QString::number(table.total, 'f', 6)));
    lines.append(QString::fromUtf16(u"順位\t組番\t確率\t適正オッズ"));
    // The rank is the position in the table, counted from 1, so it relies on the rows already
    // being sorted. Equal chances still get different ranks.
    int rank = 0;
    for (const CombinationRow& row : table.rows) {
        // The last three texts go in with one arg call, which fills their places in a single pass.
        // The percent sign inside the probability text is therefore not read as a place marker.
        lines.append(QStringLiteral("%1\t%2\t%3\t%4")
                         .arg(++rank)
                         .arg(shownCombination(row), probabilityText(row.probability),
                              row.fairOdds > 0 ? QString::number(row.fairOdds, 'f', 1) : QString::fromUtf16(u"—")));
    }
    return lines;
}

QByteArray betTableCsv(const BetTable& table)
{
    QList<QStringList> rows{
        {QString::fromUtf16(u"組番"), QString::fromUtf16(u"確率"), QString::fromUtf16(u"適正オッズ")}};
    for (const CombinationRow& row : table.rows) {
        // Uses the payout text rather than the shown form, so that the cell can be matched with
        // payouts. The numbers are ungrouped and carry no unit, and missing fair odds leave an
        // empty cell, which keeps the column numeric.
        rows.append({row.text, QString::number(row.probability, 'g', 12),
                     row.fairOdds > 0 ? QString::number(row.fairOdds, 'g', 8) : QString()});
    }
    return csvOf(rows);
}

QByteArray betTableJson(const BetTable& table)
{
    // A table without rows gives an empty array, and its reason for being unavailable is not part
    // of the JSON.
    QJsonArray rows;
    for (const CombinationRow& row : table.rows) {
        rows.append(QJsonObject{{QStringLiteral("combination"), row.text},
                                {QStringLiteral("probability"), row.probability},
                                {QStringLiteral("fair_odds"), finiteOrNull(row.fairOdds)}});
    }
    return QJsonDocument(rows).toJson(QJsonDocument::Indented);
}

QString ruleText(const BacktestRule& rule)
{
    QString selection;
    // The two minimum values are already percentages and go into the text unscaled, unlike raceCap
    // below, which is a share of 1.
    switch (rule.selection) {
    case Selection::ExpectedValue:
        selection = QString::fromUtf16(u"期待値 %1% 以上").arg(rule.minimumExpectedValue);
        break;
    case Selection::Top:
        selection = QString::fromUtf16(u"確率の上位 %1 点").arg(rule.top);
        break;
    case Selection::Probability:
        selection = QString::fromUtf16(u"確率 %1% 以上").arg(rule.minimumProbability);
        break;
    }
    // Any staking other than Flat is worded as Kelly. A raceCap of 0.1 is multiplied by 100 and
    // reads 10.0%.
    const QString staking = rule.staking == Staking::Flat
                                ? QString::fromUtf16(u"定額 %1").arg(yenText(rule.flatStake))
                                : QString::fromUtf16(u"ケリー基準の %1 倍（1レース資金の %2 まで）")
                                      .arg(rule.stakes.fraction)
                                      .arg(percentText(100 * rule.stakes.raceCap));
    return japaneseName(rule.type) + u'　' + selection + u'　' + staking;
}

QStringList backtestLines(const BacktestResult& result, const BacktestRule& rule)
{
    QStringList lines;
    lines.append(QString::fromUtf16(u"戦略の検証：%1").arg(ruleText(rule)));
    // The heading with the rule is kept so that the reader sees which strategy failed; the figures
    // are left out.
    if (!result.problem.isEmpty()) {
        lines.append(result.problem);
        return lines;
    }
    lines.append(QString::fromUtf16(u"対象 %1 レース（賭けたレース %2、開催日 %3 日）")
                     .arg(result.racesJudged)
                     .arg(result.racesBet)
                     .arg(result.days));
    // Besides giving a plain message, this branch keeps the hit rate below from dividing by zero.
    if (result.bets == 0) {
        lines.append(QString::fromUtf16(u"条件に合う買い目はありませんでした"));
    } else {
        // The 100.0 makes the division a floating one: 3 hits in 40 bets give 7.5%, where whole
        // numbers would give 7.
        lines.append(QString::fromUtf16(u"買い目 %1 点　的中 %2 点（%3）")
                         .arg(result.bets)
                         .arg(result.hits)
                         .arg(percentText(100.0 * result.hits / result.bets)));
        lines.append(QString::fromUtf16(u"賭け金 %1　払戻 %2").arg(yenText(result.staked), yenText(result.returned)));
        lines.append(QString::fromUtf16(u"回収率 %1（95% 区間 %2〜%3、開催日のブートストラップ）")
                         .arg(percentText(result.recovery), percentText(result.interval.low),
                              percentText(result.interval.high)));
        lines.append(QString::fromUtf16(u"市場の人気順に同じ点数（各 100 円）：回収率 %1（%2 レース）")
                         .arg(percentText(result.baselineRecovery))
                         .arg(result.baselineRaces));
        // The drawdown in yen is always given, and its share of the peak is added just when it is
        // above 0. The text is built first because it fills one place in the line below.
        QString drawdown = yenText(result.maxDrawdown);
        if (result.maxDrawdownPercent > 0)
            drawdown += QString::fromUtf16(u"（高値の %1）").arg(percentText(result.maxDrawdownPercent));
        lines.append(QString::fromUtf16(u"資金 %1 → %2　最大ドローダウン %3　最長連敗 %4 レース")
                         .arg(yenText(result.startingBank), yenText(result.finalBank), drawdown)
                         .arg(result.longestLosingRun));
    }
    // Adds a line for a count above 0 and nothing otherwise, so the report names just the reasons
    // that applied. These lines follow even when no bet was placed, which is when the exclusions
    // help most to explain the result.
    const auto leftOut = [&lines](int count, const char16_t* why) {
        if (count > 0)
            lines.append(QString::fromUtf16(why).arg(count));
    };
    leftOut(result.racesWithoutPayout, u"払戻が履歴にないため除外：%1 レース");
    leftOut(result.racesWithoutForecast, u"勝率がないため除外：%1 レース");
    leftOut(result.racesWithoutResult, u"成績がないため除外：%1 レース");
    leftOut(result.racesWithoutOdds, u"発走前のオッズがないため買わず：%1 レース");
    leftOut(result.refundedTickets, u"取消で返還：%1 点");
    return lines;
}

QByteArray backtestCsv(const BacktestResult& result)
{
    QList<QStringList> rows{{QString::fromUtf16(u"日付"), QString::fromUtf16(u"レース"), QString::fromUtf16(u"組番"),
                             QString::fromUtf16(u"確率"), QString::fromUtf16(u"オッズ"), QString::fromUtf16(u"賭け金"),
                             QString::fromUtf16(u"払戻"), QString::fromUtf16(u"資金")}};
    // Each ticket is one row in the order it was placed. Odds of 0 or below mean none are known
    // and leave the cell empty, so they can't be mistaken for a price.
    for (const PlacedBet& bet : result.placed) {
        rows.append({bet.date, bet.raceCode, bet.combination, QString::number(bet.probability, 'g', 12),
                     bet.odds > 0 ? QString::number(bet.odds) : QString(), QString::number(bet.stake),
                     QString::number(bet.returned), QString::number(bet.bankAfterRace)});
    }
    return csvOf(rows);
}

QByteArray backtestJson(const BacktestResult& result)
{
    QJsonArray curve;
    for (const BankPoint& point : result.curve)
        curve.append(QJsonObject{{QStringLiteral("date"), point.date}, {QStringLiteral("bank"), point.bank}});
    // QJsonObject keeps its keys sorted, so the order here does not decide the order in the
    // output. Scripts must read values by name, and renaming a key breaks them.
    QJsonObject json{
        {QStringLiteral("bets"), result.bets},
        {QStringLiteral("hits"), result.hits},
        {QStringLiteral("staked"), result.staked},
        {QStringLiteral("returned"), result.returned},
        {QStringLiteral("recovery"), result.recovery},
        {QStringLiteral("recovery_low"), result.interval.low},
        {QStringLiteral("recovery_high"), result.interval.high},
        {QStringLiteral("baseline_recovery"), result.baselineRecovery},
        {QStringLiteral("max_drawdown"), result.maxDrawdown},
        {QStringLiteral("races_without_payout"), result.racesWithoutPayout},
        {QStringLiteral("max_drawdown_percent"), result.maxDrawdownPercent},
        {QStringLiteral("longest_losing_run"), result.longestLosingRun},
        {QStringLiteral("days"), result.days},
        {QStringLiteral("races_judged"), result.racesJudged},
        {QStringLiteral("races_bet"), result.racesBet},
        {QStringLiteral("races_without_forecast"), result.racesWithoutForecast},
        {QStringLiteral("races_without_result"), result.racesWithoutResult},
        {QStringLiteral("races_without_odds"), result.racesWithoutOdds},
        {QStringLiteral("refunded_tickets"), result.refundedTickets},
        {QStringLiteral("baseline_races"), result.baselineRaces},
        {QStringLiteral("starting_bank"), result.startingBank},
        {QStringLiteral("final_bank"), result.finalBank},
        {QStringLiteral("curve"), curve},
    };
    // The key is present just when there is a problem, so a script can test for its presence. The
    // figures are written either way.
    if (!result.problem.isEmpty())
        json.insert(QStringLiteral("problem"), result.problem);
    return QJsonDocument(json).toJson(QJsonDocument::Indented);
}

} // namespace tarbek::bets
