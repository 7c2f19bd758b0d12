#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tarbek::db {
class Database;
}

namespace tarbek::rating {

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

// The formations of a race of the race database, its ranking read as the
// suggestion grid reads it (Q_出馬表 by 総合率).
std::optional<BetFormations> raceFormations(db::Database& database, const QString& raceCode, int raceNumber,
                                            int lateRaceFrom, const QString& curJyoken1);

} // namespace tarbek::rating
