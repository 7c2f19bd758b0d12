#pragma once

#include "bets/bet_probabilities.h"
#include "display/grid_data.h"
#include "rating/bet_formations.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tarbek::bets {

// The forecast's chances where the race display shows bets: the four
// suggested formations (vaSpread1) with their hit probability and fair
// payout, and the result panel (Spread3V2) with the chance the forecast
// gave each combination that came in.

// The distinct tickets of a formation of legs, as the payouts name them
// ("0512"; ascending where the order does not count). `third` only for the
// three-runner types.
QStringList formationTickets(BetType type, const QList<int>& first, const QList<int>& second,
                             const QList<int>& third = {});

// One suggested formation: its type, the row of its caption in the
// suggestion grid and its tickets.
struct SuggestedFormation {
    BetType type = BetType::Quinella;
    int captionRow = 0;
    QStringList tickets;
};
// 馬連, ３連複, 馬単 and ３連単 of the legs (the ３連単 only where its legs are
// filled, from lateRaceFrom on).
std::vector<SuggestedFormation> suggestedFormations(const rating::BetFormations& legs);

// The caption of a formation with its chance: "馬連 23.4% 適正2,560円", short
// enough for the grid's one column; the tooltip says it in full.
QString formationCaption(BetType type, const FormationChance& chance);

// The table of the type among `tables` (those of everyBetTable); null when
// none.
const BetTable* tableOfType(const std::vector<BetTable>& tables, BetType type);

// Writes each formation's chance into its caption row. Without a forecast
// (`unavailable`, or no tables) the captions stay and their tooltips say why.
void showFormationChances(display::GridData& suggestions, const std::optional<rating::BetFormations>& legs,
                          const std::vector<BetTable>& tables, const QString& unavailable);

// The combinations of a type that came in, read from the result panel as
// ReadSeiseki draws it, as the payouts name them ("0512", "36", "5").
QStringList paidCombinations(const display::GridData& payouts, BetType type);

// Gives each combination that came in, and its payout, a tooltip with the
// chance the forecast gave it, its rank and 適正オッズ.
void showPayoutChances(display::GridData& payouts, const std::vector<BetTable>& tables);

} // namespace tarbek::bets
