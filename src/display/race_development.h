#pragma once

#include "display/grid_data.h"

#include <QStringList>
#include <QVariantList>

namespace tarbek::display {

// The race-development grid vaSpread7: 5 columns × 4 rows. Column 1 labels
// the groups 逃げ, 好位, 中位, 後方; columns 2–5 hold the expected horse numbers
// of each group.
inline constexpr int kDevelopmentColumns = 5;
inline constexpr int kDevelopmentRows = 4;

// The sixteen W_DEN1 columns レース展開11 … レース展開44 in row order: the
// first digit is the grid row, the second the grid column minus 1.
QStringList raceDevelopmentColumns();

// The grid for the values of those sixteen columns, in that order. Without
// values (no race row), or when レース展開11 is Null, the horse-number cells
// stay empty; labels and row colours are always there.
GridData raceDevelopmentGrid(const QVariantList& values = {});

} // namespace tarbek::display
