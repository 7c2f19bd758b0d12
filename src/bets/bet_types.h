#pragma once

#include <QString>

#include <optional>
#include <span>

namespace tarbek::bets {

// The bet types JRA sells, numbered as the history stores its payouts
// (hist_payouts.bet, history::BetKind).
enum class BetType {
    Win = 1,             // 単勝
    Place = 2,           // 複勝
    BracketQuinella = 3, // 枠連
    Quinella = 4,        // 馬連
    Wide = 5,            // ワイド
    Exacta = 6,          // 馬単
    Trio = 7,            // ３連複
    Trifecta = 8,        // ３連単
};

// Every type, in the order JRA lists them.
std::span<const BetType> allBetTypes();

// The name a command line gives the type (tansho, fukusho, wakuren, umaren,
// wide, umatan, sanrenpuku, sanrentan) and the type of such a name.
QString commandName(BetType type);
std::optional<BetType> betTypeNamed(const QString& name);
// The names of every type joined by "|", for usage texts.
QString commandNames();

// 単勝, 複勝 … as the payouts show them.
QString japaneseName(BetType type);

// How many runners (brackets for 枠連) a combination names, and whether
// their order counts (馬単, ３連単).
int numbersPerCombination(BetType type);
bool ordered(BetType type);

} // namespace tarbek::bets
