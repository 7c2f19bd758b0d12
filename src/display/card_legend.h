#pragma once

#include <QString>

namespace tarbek::display {

// What the colours and marks of the race screen mean, in the words a tooltip
// shows beside them. Each text names the value's own colour first, then the
// whole scale, so that one look at any cell teaches the legend.

// A race button: the odds pattern that chose its colour (パターン of W_DEN1).
QString oddsPatternMeaning(double pattern);

// Forecast or live win odds (the card's two odds columns).
QString oddsColourTip(double odds);

// A speed figure of the card.
QString speedFigureColourTip(double figure);

// The user's rank mark of a horse, sire, jockey or trainer cell (0: none),
// with how to set it.
QString rankColourTip(int rank);

// The 馬番 cell, coloured by the bracket WAKBAN (JRA's bracket colours).
QString bracketColourTip(const QString& wakban);

// The 脚質 cell, coloured by the running style.
QString runningStyleColourTip(const QString& style);

// The 歳 cell, coloured by the horse's sex SEIBET; empty for an unknown sex.
QString sexColourTip(const QString& seibet);

// 期待値 (勝率 × 単勝オッズ, in percent); a negative value marks no band,
// for the column's header.
QString expectedValueColourTip(double percent);

// The 調教 button: the training mark's meaning; empty when there is no mark.
QString trainingMarkTip(const QString& mark);

} // namespace tarbek::display
