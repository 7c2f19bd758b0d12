#pragma once

#include "display/grid_data.h"

#include <QList>
#include <QString>

#include <optional>

namespace tarbek::db {
class Database;
}

namespace tarbek::display {

// The four formation bets of a race as horse-number legs, each leg best total
// rate first: 馬連 (first leg × second leg, unordered), ３連複 (three legs,
// unordered), 馬単 and ３連単 (legs in finishing order). The trifecta legs are
// empty before lateRaceFrom. The suggestion grid shows them as text; the
// history report turns them into tickets.
struct BetFormations {
    QList<int> quinellaFirst, quinellaSecond;
    QList<int> trioFirst, trioSecond, trioThird;
    QList<int> exactaFirst, exactaSecond;
    QList<int> trifectaFirst, trifectaSecond, trifectaThird;
};

// The formations of a race from its ranking list (horse numbers by total rate,
// best first, ties by horse number). Nothing for a newcomer race (curJyoken1
// "00001") or a race without runners.
std::optional<BetFormations> betFormations(const QList<int>& ranking, int raceNumber, int lateRaceFrom,
                                           const QString& curJyoken1);

// The formations of a race of the race database, its ranking read as
// Sp_SetKaime reads it.
std::optional<BetFormations> raceFormations(db::Database& database, const QString& raceCode, int raceNumber,
                                            int lateRaceFrom, const QString& curJyoken1);

// The suggestion grid of formations (the fixed texts only without).
GridData suggestionsOf(const std::optional<BetFormations>& formations);

// The suggestion grid vaSpread1 (1 column × 16 rows): four formations built
// from the runners of the race ordered by total rate, under the fixed texts of
// rows 1, 5, 9 and 13. raceCode is the full race code (venue prefix and race
// number); raceNumber is compared with lateRaceFrom, from which on the
// trifecta rows are filled. A newcomer race (curJyoken1 "00001") and a race
// without runners get the fixed texts only.
GridData Sp_SetKaime(db::Database& database, const QString& raceCode, int raceNumber, int lateRaceFrom,
                     const QString& curJyoken1);

// The suggestion grid before a race is chosen: its fixed texts only.
GridData emptySuggestions();

} // namespace tarbek::display
