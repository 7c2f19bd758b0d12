/*
 * Turns bet tables into what the race display shows: hit chances in the captions of the suggested
 * formations and tooltips on the combinations that paid. Formations are expanded into ticket texts
 * and panel entries are parsed back into the same texts, and these strings are the key by which
 * both are looked up in the BetTable of their type. Grids are addressed as cell(column, row), with
 * rowCount() and columnCount() themselves still valid indices. Where a table or a match is
 * lacking, the cell text stays as it was.
 */
#include "bets/result_panel_chances.h"

#include "bets/bets_output.h"

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>

namespace tarbek::bets {

namespace {

// The result panel's columns of each type's combinations (its payouts are
// in the next column), as ReadSeiseki lays them out, and its rows of
// entries: below the header, above the ratio row.
struct PanelColumn {
    BetType type;
    int column;
};
constexpr PanelColumn kPanelColumns[] = {
    {BetType::Win, 1},  {BetType::Place, 3},   {BetType::BracketQuinella, 5}, {BetType::Quinella, 7},
    {BetType::Wide, 9}, {BetType::Exacta, 11}, {BetType::Trio, 13},           {BetType::Trifecta, 15},
};
constexpr int kFirstEntryRow = 2;

// Tickets built from legs and entries parsed from the panel both take their text from here, so
// equal combinations compare equal as strings.
QString ticketText(BetType type, std::array<int, 3> numbers)
{
    Combination combination;
    combination.numbers = numbers;
    return combinationText(type, combination);
}

// "5,400円"; from 100,000 on in 万円 with one decimal, so that the caption
// of a long-shot formation fits its column.
QString payoutText(double yen)
{
    // 123,456 becomes 12.3万円; 5,400 is below the limit and is written out with separators.
    if (yen >= 100000)
        return QString::number(yen / 10000, 'f', 1) + QString::fromUtf16(u"万円");
    return QLocale(QLocale::Japanese).toString(qint64(std::lround(yen))) + QString::fromUtf16(u"円");
}

QString captionName(BetType type)
{
    return japaneseName(type);
}

// "5->1->12", "1-5-12", "3-6" or "5" back to the payout's text.
QString payoutTextOfShown(BetType type, const QString& shown)
{
    const QString trimmed = shown.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QStringList parts =
        trimmed.split(type == BetType::Trifecta ? QStringLiteral("->") : QStringLiteral("-"), Qt::SkipEmptyParts);
    // Refuses text of another shape, such as "3-6" for a trio, and keeps the index below within
    // the three places of `numbers`.
    if (parts.size() != numbersPerCombination(type))
        return {};
    std::array<int, 3> numbers{};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        numbers[size_t(i)] = parts.at(i).trimmed().toInt(&ok);
        // 0 is refused because it marks an unused place in `numbers`.
        if (!ok || numbers[size_t(i)] <= 0)
            return {};
    }
    return ticketText(type, numbers);
}

} // namespace

// Each pair or triple of the legs is tried, and one that repeats a runner is skipped. Where order
// does not count the numbers are sorted first, so that a set reached by two routes is kept once:
// quinella legs {1, 2} and {1, 2, 3} give 1-2, 1-3 and 2-3, the pair 2-1 being dropped as a
// repeat. A three-runner type with `third` empty yields no tickets.
QStringList formationTickets(BetType type, const QList<int>& first, const QList<int>& second, const QList<int>& third)
{
    QStringList tickets;
    QSet<QString> seen;
    auto add = [&](std::array<int, 3> numbers) {
        if (!ordered(type)) {
            // Ascending, the unused third place (0) left where it is.
            if (numbers[0] > numbers[1])
                std::swap(numbers[0], numbers[1]);
            // With the swap above, these two sort three numbers: 12, 5, 1 becomes 5, 12, 1, then
            // 5, 1, 12, then 1, 5, 12.
            if (numbers[2] != 0) {
                if (numbers[1] > numbers[2])
                    std::swap(numbers[1], numbers[2]);
                if (numbers[0] > numbers[1])
                    std::swap(numbers[0], numbers[1]);
            }
        }
        const QString text = ticketText(type, numbers);
        if (!seen.contains(text)) {
            seen.insert(text);
            tickets.append(text);
        }
    };
    for (int a : first) {
        for (int b : second) {
            if (a == b)
                continue;
            if (numbersPerCombination(type) == 2) {
                add({a, b, 0});
                continue;
            }
            for (int c : third) {
                if (c != a && c != b)
                    add({a, b, c});
            }
        }
    }
    return tickets;
}

std::vector<SuggestedFormation> suggestedFormations(const rating::BetFormations& legs)
{
    // The second value is the caption's row, which must match the layout of the suggestion grid.
    std::vector<SuggestedFormation> formations{
        {BetType::Quinella, 1, formationTickets(BetType::Quinella, legs.quinellaFirst, legs.quinellaSecond)},
        {BetType::Trio, 5, formationTickets(BetType::Trio, legs.trioFirst, legs.trioSecond, legs.trioThird)},
        {BetType::Exacta, 9, formationTickets(BetType::Exacta, legs.exactaFirst, legs.exactaSecond)},
    };
    if (!legs.trifectaFirst.isEmpty()) {
        formations.push_back(
            {BetType::Trifecta, 13,
             formationTickets(BetType::Trifecta, legs.trifectaFirst, legs.trifectaSecond, legs.trifectaThird)});
    }
    return formations;
}

QString formationCaption(BetType type, const FormationChance& chance)
{
    const QString percent = QString::number(100 * chance.probability, 'f', 1) + u'%';
    if (chance.fairPayout <= 0)
        return captionName(type) + u' ' + percent;
    return captionName(type) + u' ' + percent + QString::fromUtf16(u" 適正") + payoutText(chance.fairPayout);
}

// The result points into `tables` and is valid only while that vector is left unchanged.
const BetTable* tableOfType(const std::vector<BetTable>& tables, BetType type)
{
    const auto found =
        std::find_if(tables.begin(), tables.end(), [type](const BetTable& table) { return table.type == type; });
    return found == tables.end() ? nullptr : &*found;
}

void showFormationChances(display::GridData& suggestions, const std::optional<rating::BetFormations>& legs,
                          const std::vector<BetTable>& tables, const QString& unavailable)
{
    if (!legs)
        return;
    for (const SuggestedFormation& formation : suggestedFormations(*legs)) {
        if (formation.captionRow > suggestions.rowCount() || formation.tickets.isEmpty())
            continue;
        display::Cell& caption = suggestions.cell(1, formation.captionRow);
        const BetTable* table = tableOfType(tables, formation.type);
        if (!unavailable.isEmpty() || !table || table->rows.empty()) {
            // The race's own reason goes first, then the one of the type's table, then a general
            // text when no table exists.
            const QString why = !unavailable.isEmpty() ? unavailable
                                : table                ? table->unavailable
                                        : QString::fromUtf16(u"このレースの勝率がありません");
            caption.toolTip = QString::fromUtf16(u"的中する確率は表示できません：") + why;
            continue;
        }
        const FormationChance chance = formationChance(*table, formation.tickets);
        caption.text = formationCaption(formation.type, chance);
        // Each arg() fills the lowest markers still open, so the calls must follow their
        // numbering. The last amount is the whole stake at 100 yen a ticket: 12 tickets give
        // 1,200円.
        caption.toolTip = QString::fromUtf16(u"%1 フォーメーション %2点\n的中する確率 %3（組番の確率の合計）\n"
                                             u"適正配当 %4：100円 1点あたり、的中すれば払戻が賭け金 %5と"
                                             u"等しくなる配当")
                              .arg(captionName(formation.type))
                              .arg(chance.points)
                              .arg(probabilityText(chance.probability), payoutText(chance.fairPayout),
                                   payoutText(100.0 * chance.points));
    }
}

QStringList paidCombinations(const display::GridData& payouts, BetType type)
{
    QStringList texts;
    for (const PanelColumn& panel : kPanelColumns) {
        if (panel.type != type || panel.column + 1 > payouts.columnCount())
            continue;
        for (int row = kFirstEntryRow; row <= payouts.rowCount(); ++row) {
            const QString text = payoutTextOfShown(type, payouts.cell(panel.column, row).text);
            // An entry counts only with a payout beside it; this and the parsing keep out rows
            // that are not results.
            const bool paid = !payouts.cell(panel.column + 1, row).text.trimmed().isEmpty();
            if (!text.isEmpty() && paid && !texts.contains(text))
                texts.append(text);
        }
    }
    return texts;
}

void showPayoutChances(display::GridData& payouts, const std::vector<BetTable>& tables)
{
    for (const PanelColumn& panel : kPanelColumns) {
        const BetTable* table = tableOfType(tables, panel.type);
        if (!table || table->rows.empty() || panel.column + 1 > payouts.columnCount())
            continue;
        for (int row = kFirstEntryRow; row <= payouts.rowCount(); ++row) {
            const QString text = payoutTextOfShown(panel.type, payouts.cell(panel.column, row).text);
            if (text.isEmpty())
                continue;
            const auto found = std::find_if(table->rows.begin(), table->rows.end(),
                                            [&](const CombinationRow& r) { return r.text == text; });
            if (found == table->rows.end())
                continue;
            // The rank is the position in the table plus one, so it depends on the rows being
            // ordered from the most probable down.
            const QString tip =
                QString::fromUtf16(u"%1 %2：予想の確率 %3（%4位 / %5通り）、適正オッズ %6倍")
                    .arg(japaneseName(panel.type), shownCombination(*found), probabilityText(found->probability))
                    .arg(found - table->rows.begin() + 1)
                    .arg(table->rows.size())
                    .arg(QString::number(found->fairOdds, 'f', 1));
            payouts.cell(panel.column, row).toolTip = tip;
            payouts.cell(panel.column + 1, row).toolTip = tip;
        }
    }
}

} // namespace tarbek::bets
