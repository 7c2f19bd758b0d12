#pragma once

#include "history/history_store.h"

#include <QList>
#include <QString>

namespace tarbek::db {
class Snapshot;
}

namespace tarbek::history {

// One paying ticket of a race: its combination as horse numbers (bracket
// numbers for 枠連) in the order of the combination text, and its payout in
// yen for 100 yen. A dead heat gives several tickets of one kind.
struct Payout {
    BetKind bet = BetKind::Win;
    QList<int> numbers;
    qint64 yen = 0;

    bool operator==(const Payout&) const = default;
};

// The horse numbers placed first, second and third. A dead heat puts several
// horses on one place and leaves the next place empty: two winners leave no
// second.
struct FinishingPlaces {
    QList<int> first, second, third;

    bool operator==(const FinishingPlaces&) const = default;
};

// How many numbers a combination of the bet kind names.
int numbersPerCombination(BetKind bet);

// The payouts of the current row of a K_seiseki result; entries without a
// payout (0 or empty) and combinations that are not numbers are left out.
QList<Payout> payoutsOfRow(const db::Snapshot& row);

// The combination as stored: two digits per horse (0512), one per bracket (36),
// in the combination's own order.
QString combinationText(const Payout& payout);
// The numbers of a stored combination text; empty when it is not one.
QList<int> combinationNumbers(BetKind bet, const QString& text);

// The first three places as the payouts tell them: the winners from 単勝, the
// second from 馬単 (or 馬連), the third from ３連単 (or ３連複, or 複勝).
FinishingPlaces finishingPlaces(const QList<Payout>& payouts);

} // namespace tarbek::history
