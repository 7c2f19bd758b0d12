#pragma once

#include "display/grid_data.h"

#include <QHash>
#include <QString>
#include <QtGlobal>

namespace tarbek::display {

// The 単勝 stakes on the race card, in the column right of 期待値
// (card_column::WinStake): yen by horse number, sized by a library above the
// display (the bets' Kelly rule) from the forecast and the odds the card's
// 期待値 goes by.
struct CardStakes {
    QHash<int, qint64> yen; // runners Kelly backs; 0 where the stake rounds to nothing
    qint64 total = 0;
    bool capped = false; // scaled down to the race's share of the bank
    // The rules in words, for the header's tooltip: "資金 100,000円 …".
    QString rules;
    // Why no stakes are sized (the settings' bank, fraction or cap); the
    // header's tooltip says it.
    QString problem;
};

// The header tooltip of the stake column, for the empty card.
void drawStakeHeader(GridData& card);

// Fills the stake column of every runner row: the yen with thousands
// separators, "0" for a runner Kelly backs with less than the unit, empty
// for the rest. The header's tooltip gives the rules, the race's total and
// whether the cap scaled the stakes down.
void showStakes(GridData& card, const CardStakes& stakes);

} // namespace tarbek::display
