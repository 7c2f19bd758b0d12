#pragma once

#include "bets/bet_probabilities.h"
#include "display/grid_data.h"

#include <QHash>
#include <QList>
#include <QString>

#include <vector>

namespace tarbek::bets {

// What the 「買い目の確率」 view shows of one bet type of the race on
// screen: the combinations most likely first, those naming the runners the
// user picked, with 確率, 適正オッズ and, where the user typed the odds JRA
// shows, 期待値. A plain table the widget paints cell by cell, so that an
// 18-runner ３連単 (4,896 rows) costs no more than its indices to build.

// The columns, in the order shown.
enum class CombinationColumn {
    Rank,          // 順位 among every combination of the type
    Combination,   // 組番 as the result panel shows it: 5-12
    Probability,   // 確率
    FairOdds,      // 適正オッズ
    Odds,          // the odds the user typed
    ExpectedValue, // 期待値 = 確率 × オッズ
};
inline constexpr int kCombinationColumns = 6;

QString combinationColumnCaption(CombinationColumn column);

// The numbers the user may pick as 軸 or 相手: the starters' horse numbers,
// or for 枠連 their brackets; ascending.
QList<int> pickableNumbers(const RaceField& field, BetType type);

struct CombinationView {
    BetType type = BetType::Win;
    // The table of every combination, most likely first; rows below index it.
    BetTable table;
    // Indices into table.rows of the combinations shown, most likely first.
    std::vector<int> shown;
    // The odds typed by the user, by the combination's payout text.
    QHash<QString, double> odds;
    // Why nothing is shown: the race has no forecast, too few starters, or
    // no combination names the picked runners.
    QString notice;
    // One line over the table: how many are shown of how many, and their
    // chance together.
    QString summary;

    int rowCount() const { return int(shown.size()); }
    const CombinationRow& row(int index) const { return table.rows[size_t(shown[size_t(index)])]; }
};

// The view of a type's table: the rows naming every number of `axis` (軸),
// the others among `partners` (相手; any when empty). A number picked as both
// counts as 軸. `unavailable` is the race's reason for having no forecast
// (RaceBets::unavailable); it wins over the table's own.
CombinationView combinationView(BetTable table, const QList<int>& axis, const QList<int>& partners,
                                const QString& unavailable = {});

// The cell of a row (0-based) and column as the view paints it: its text,
// alignment and, for a 期待値 of 100 % or more, the card's colour for it.
display::Cell combinationCell(const CombinationView& view, int row, CombinationColumn column);

// The odds as the user types them: "12.5", "１２．５" or "12.5倍"; none for a
// text that is no odds above 1 (JRA's least odds are 1.0, a refund).
std::optional<double> parseTypedOdds(const QString& text);

// The line under the odds box: the combination's 期待値 at the typed odds,
// or what is wrong with the text.
QString expectedValueLine(const CombinationRow& row, const QString& typedOdds);

// Where the race has run: the combinations that came in (as the payouts
// give them) with the chance the forecast gave them, for one line of the
// view: "結果 5-12：確率 1.23%（12位 / 153通り）".
QString resultLine(const BetTable& table, const QStringList& paidTexts);

} // namespace tarbek::bets
