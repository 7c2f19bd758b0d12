#pragma once

#include "bets/bet_types.h"
#include "model/place_probability.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace tarbek::bets {

// One runner of a race as the bets see it: its 勝率 from the forecast and
// its bracket (枠番) from the card.
struct FieldRunner {
    int horseNumber = 0;
    int bracket = 0; // 0 when the card gives none
    double win = 0;
    bool scratched = false;
};

// A race's runners with the place powers of the week's fit that made their
// 勝率: second place is drawn among the rest with strengths 勝率^second,
// third with 勝率^third (both 1: Harville's formula).
struct RaceField {
    std::vector<FieldRunner> runners;
    double secondPower = 1;
    double thirdPower = 1;
};

// The field of a forecast's runners, with the powers of its week's fit.
RaceField raceField(std::vector<FieldRunner> runners, const model::PlacePowers& powers);

// One combination: its horse numbers (bracket numbers for 枠連) in the
// combination's order, ascending where the order does not count, as the
// payouts name them; unused places 0.
struct Combination {
    std::array<int, 3> numbers{};
    double probability = 0;
};

// The order of a ranked table: the likelier first, ties by their numbers.
bool moreLikely(const Combination& a, const Combination& b);

// Every combination of the type among the starters (the scratched out), in
// the order of their numbers, with its probability by exact enumeration of
// the ordering. Their probabilities sum to 1; for 複勝 to the places paid
// (model::paidPlaces), for ワイド to the pairs among the first three (3, or
// 1 with two starters). The 勝率 are taken over the starters as shares of
// their sum, so that a forecast rounded on its way through the history still
// sums to 1. Empty when the race has too few starters for the type, no 勝率,
// or (枠連) a starter without a bracket.
std::vector<Combination> combinations(const RaceField& field, BetType type);

// The `count` most likely combinations of the type, most likely first (ties
// by their numbers), without ranking all 4,896 of an 18-runner ３連単.
std::vector<Combination> mostLikelyCombinations(const RaceField& field, BetType type, int count);

// The text the history's payouts give the combination: the number alone
// for 単勝 and 複勝 ("5"), one digit per bracket for 枠連 ("36"), two digits
// per horse for the rest ("0512", "050112").
QString combinationText(BetType type, const Combination& combination);

// 適正オッズ: the odds at which the combination returns what it costs,
// 1 / probability; 0 for a combination without a chance.
double fairOdds(double probability);

// 期待値 in %: probability × odds; 0 without odds.
double expectedValuePercent(double probability, double odds);

// One row of a table: a combination with its text and chance.
struct CombinationRow {
    QString text;
    std::array<int, 3> numbers{};
    int count = 0; // numbers used
    double probability = 0;
    double fairOdds = 0;
};

// The combinations of one bet type of a race, most likely first (ties by
// text), or why there are none.
struct BetTable {
    BetType type = BetType::Win;
    std::vector<CombinationRow> rows;
    // What the probabilities sum to (see combinations()); 0 when none.
    double total = 0;
    QString unavailable;
};

BetTable betTable(const RaceField& field, BetType type);

// The table of every type, in the order of allBetTypes().
std::vector<BetTable> everyBetTable(const RaceField& field);

// The probability of the row with this text (as the payouts give it); 0 when
// the table has none.
double probabilityOf(const BetTable& table, const QString& text);

// The chance that at least one of the tickets comes in (the sum of their
// probabilities, each text counted once) and, for a formation of that many
// 100-円 points, the payout of the hit that returns what it cost:
// 100 · points / chance (0 without a chance).
struct FormationChance {
    double probability = 0;
    int points = 0;
    double fairPayout = 0;
};
FormationChance formationChance(const BetTable& table, const QStringList& texts);

// The rows naming every runner of `axis` (軸), the others among `partners`
// (相手; any runner when empty), most likely first. Numbers are horse numbers,
// bracket numbers for 枠連; the order of an ordered type does not matter.
std::vector<CombinationRow> rowsWith(const BetTable& table, const QList<int>& axis, const QList<int>& partners);

} // namespace tarbek::bets
