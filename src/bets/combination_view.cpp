/*
 * Prepares what a grid of bet combinations shows, along with the lines of text around it.
 * combinationView takes over a full table, picks the rows that fit the chosen numbers and records
 * their indices, leaving either a summary or a notice. combinationCell then formats one cell on
 * demand from those indices and from the odds the caller has put in the view. The remaining
 * functions read typed odds, word an expected value and look up the combinations that paid,
 * without needing a view.
 */
#include "bets/combination_view.h"

#include "bets/bets_output.h"

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace tarbek::bets {

namespace {

// The card's colour of a 期待値 of 100 % or more, so that the view and the
// card mark a bet worth its price alike.
constexpr display::Colour kWorthItsPrice{0xFFB0D8};

constexpr Qt::Alignment kNumber = Qt::AlignRight | Qt::AlignVCenter;

QString oddsText(double odds)
{
    return QString::number(odds, 'f', 1);
}

QString wholePercent(double percent)
{
    return QString::number(std::lround(percent)) + u'%';
}

// Looks at the first count numbers of the row. With no numbers asked for the answer is true, so an
// empty axis lets every row through.
bool namesEvery(const CombinationRow& row, const QList<int>& numbers)
{
    const auto begin = row.numbers.begin();
    const auto end = begin + row.count;
    return std::all_of(numbers.begin(), numbers.end(),
                       [&](int number) { return std::find(begin, end, number) != end; });
}

// Axis numbers are accepted beside the partners. With axis 5 and partners 3 and 6, 3-5 passes and
// 5-12 fails because 12 is in neither list.
bool restAmong(const CombinationRow& row, const QList<int>& axis, const QList<int>& partners)
{
    if (partners.isEmpty())
        return true;
    const auto begin = row.numbers.begin();
    return std::all_of(begin, begin + row.count,
                       [&](int number) { return axis.contains(number) || partners.contains(number); });
}

} // namespace

QString combinationColumnCaption(CombinationColumn column)
{
    switch (column) {
    case CombinationColumn::Rank:
        return QString::fromUtf16(u"順位");
    case CombinationColumn::Combination:
        return QString::fromUtf16(u"組番");
    case CombinationColumn::Probability:
        return QString::fromUtf16(u"確率");
    case CombinationColumn::FairOdds:
        return QString::fromUtf16(u"適正オッズ");
    case CombinationColumn::Odds:
        return QString::fromUtf16(u"オッズ");
    case CombinationColumn::ExpectedValue:
        return QString::fromUtf16(u"期待値");
    }
    return {};
}

QList<int> pickableNumbers(const RaceField& field, BetType type)
{
    // Runners can share a bracket, so a set drops the repeats. It has no fixed order, hence the
    // sort below.
    QSet<int> numbers;
    for (const FieldRunner& runner : field.runners) {
        if (runner.scratched)
            continue;
        const int number = type == BetType::BracketQuinella ? runner.bracket : runner.horseNumber;
        // A number of 0 or below is no usable pick and is left out.
        if (number > 0)
            numbers.insert(number);
    }
    QList<int> sorted(numbers.begin(), numbers.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

CombinationView combinationView(BetTable table, const QList<int>& axis, const QList<int>& partners,
                                const QString& unavailable)
{
    CombinationView view;
    view.type = table.type;
    view.table = std::move(table);
    // From here on the table is read through the view, because the parameter has been moved from.
    const BetTable& all = view.table;
    if (!unavailable.isEmpty() || !all.unavailable.isEmpty()) {
        view.notice = unavailable.isEmpty() ? all.unavailable : unavailable;
        return view;
    }
    // An axis longer than the combination can match no row, for instance three numbers for 馬連,
    // which names two. Testing it first gives the user the exact reason instead of the general
    // notice below.
    if (axis.size() > numbersPerCombination(view.type)) {
        view.notice = QString::fromUtf16(u"%1は %2 頭（枠）の組です。軸が多すぎます")
                          .arg(japaneseName(view.type))
                          .arg(numbersPerCombination(view.type));
        return view;
    }
    double chance = 0;
    // Walking the table in order keeps shown ascending, so the filtered rows stay most likely
    // first and each index still tells the rank among all combinations.
    for (int i = 0; i < int(all.rows.size()); ++i) {
        const CombinationRow& row = all.rows[size_t(i)];
        if (namesEvery(row, axis) && restAmong(row, axis, partners)) {
            view.shown.push_back(i);
            chance += row.probability;
        }
    }
    // An empty table without a reason of its own ends here too, so a view without rows has a
    // notice.
    if (view.shown.empty()) {
        view.notice = QString::fromUtf16(u"選んだ軸と相手の組番はありません");
        return view;
    }
    const QLocale japanese(QLocale::Japanese);
    view.summary = QString::fromUtf16(u"%1　%2 通り（全 %3 通り）　確率の合計 %4")
                       .arg(japaneseName(view.type), japanese.toString(view.rowCount()),
                            japanese.toString(qint64(all.rows.size())), probabilityText(chance));
    return view;
}

display::Cell combinationCell(const CombinationView& view, int index, CombinationColumn column)
{
    display::Cell cell;
    cell.alignment = kNumber;
    // An index outside the shown rows gives an empty cell, which keeps the row lookup below within
    // bounds.
    if (index < 0 || index >= view.rowCount())
        return cell;
    const CombinationRow& row = view.row(index);
    // Odds are keyed by payout text, not by the shown form. A missing entry reads as 0, which
    // leaves both the odds and the expected value cells empty.
    const double odds = view.odds.value(row.text, 0);
    switch (column) {
    case CombinationColumn::Rank:
        // The rank comes from the full table, not the filtered one: if the first row shown has
        // index 11, it reads 12.
        cell.text = QString::number(view.shown[size_t(index)] + 1);
        break;
    case CombinationColumn::Combination:
        cell.text = shownCombination(row);
        cell.alignment = Qt::AlignCenter;
        break;
    case CombinationColumn::Probability:
        cell.text = probabilityText(row.probability);
        break;
    case CombinationColumn::FairOdds:
        cell.text = row.fairOdds > 0 ? oddsText(row.fairOdds) : QString::fromUtf16(u"—");
        break;
    case CombinationColumn::Odds:
        if (odds > 0)
            cell.text = oddsText(odds);
        break;
    case CombinationColumn::ExpectedValue:
        if (odds > 0) {
            const double percent = expectedValuePercent(row.probability, odds);
            cell.text = wholePercent(percent);
            // The colour depends on the unrounded value, so 99.6 is shown as 100% but stays
            // uncoloured.
            if (percent >= 100)
                cell.background = kWorthItsPrice;
        }
        break;
    }
    return cell;
}

std::optional<double> parseTypedOdds(const QString& text)
{
    QString plain = text.normalized(QString::NormalizationForm_KC).trimmed();
    if (plain.endsWith(u'倍'))
        plain.chop(1);
    bool ok = false;
    const double odds = plain.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(odds) || odds < 1)
        return std::nullopt;
    return odds;
}

QString expectedValueLine(const CombinationRow& row, const QString& typedOdds)
{
    // An empty box gets a prompt, while text that can't be read as odds gets a correction with an
    // example.
    if (typedOdds.trimmed().isEmpty())
        return QString::fromUtf16(u"オッズを入れると期待値を表示します");
    const std::optional<double> odds = parseTypedOdds(typedOdds);
    if (!odds)
        return QString::fromUtf16(u"オッズは 1.0 以上の数で入れてください（例：12.5）");
    const double percent = expectedValuePercent(row.probability, *odds);
    return QString::fromUtf16(u"%1　オッズ %2倍 × 確率 %3 ＝ 期待値 %4%5")
        .arg(shownCombination(row), oddsText(*odds), probabilityText(row.probability), wholePercent(percent),
             percent >= 100 ? QString::fromUtf16(u"（100% 以上）") : QString());
}

QString resultLine(const BetTable& table, const QStringList& paidTexts)
{
    QStringList parts;
    for (const QString& text : paidTexts) {
        // The paid texts must be spelled as in row.text. One without a row in the table is
        // skipped, and if none is found the whole line is empty.
        const auto found = std::find_if(table.rows.begin(), table.rows.end(),
                                        [&](const CombinationRow& row) { return row.text == text; });
        if (found == table.rows.end())
            continue;
        parts.append(QString::fromUtf16(u"%1：確率 %2（%3位 / %4通り）")
                         .arg(shownCombination(*found), probabilityText(found->probability))
                         .arg(found - table.rows.begin() + 1)
                         .arg(QLocale(QLocale::Japanese).toString(qint64(table.rows.size()))));
    }
    if (parts.isEmpty())
        return {};
    return QString::fromUtf16(u"結果　") + parts.join(QString::fromUtf16(u"　"));
}

} // namespace tarbek::bets
