#pragma once

#include "display/colour.h"

#include <QString>

#include <optional>

namespace tarbek::display {

// The race card's colour rules as pure functions. An empty optional means the
// rule leaves the cell as its block painted it.

// Background and text colour of one cell.
struct CellColours {
    Colour background;
    Colour foreground;
    bool operator==(const CellColours&) const = default;
};

// The grey of empty and unmarked cells.
inline constexpr Colour kCardGrey{0xEEEEEE};

// Win odds (forecast or live): 0 grey, below 3 cyan, below 5 green, below 10
// yellow, below 20 orange, from 20 red. Negative odds leave the cell.
std::optional<Colour> SpreadCellsColorOdds(double odds);

// Speed figure: from 90 cyan, from 80 green, from 70 yellow, above 0 red;
// 0 or less leaves the cell.
std::optional<Colour> SpreadCellsColorUserUmaB(double figure);

// JRA bracket colours of the horse-number cell, by WAKBAN read as a number;
// any other bracket is black on grey.
CellColours bracketColours(const QString& wakban);

// Sex SEIBET: 0 colt blue, 1 filly red (both white text), 2 gelding yellow
// with black text; anything else, blank included, leaves the cell.
std::optional<CellColours> sexColours(const QString& seibet);

// Running style, trimmed: 逃 cyan, 先 green, 差 yellow, 追 red, else grey.
Colour runningStyleColour(const QString& style);

// The user's rank mark 1–4 (Ａ–Ｄ): cyan, green, yellow, magenta; any other
// rank has no colour of its own.
std::optional<Colour> rankColour(int rank);

// 期待値 in percent: from 100 a pink of its own (no other scale of the card
// uses it); below, the cell keeps its block's grey.
std::optional<Colour> expectedValueColour(double percent);

} // namespace tarbek::display
