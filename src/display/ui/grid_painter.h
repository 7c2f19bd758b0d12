#pragma once

#include "display/grid_data.h"

class QTableWidget;

namespace tarbek::display::ui {

// Paints a grid's content into a table widget: texts, colours, alignment,
// button cells (drawn as buttons by ButtonCellDelegate), column widths in
// character units and row heights in points. The table's own headers are
// hidden; row 1 of the data is the grid's header row.
void paintGrid(QTableWidget& table, const GridData& data);

// Role under which a cell records that it is a button (0 none, 1 pressable,
// 2 shown but locked).
inline constexpr int ButtonRole = Qt::UserRole + 1;

// True when the cell (1-based column and row) is a pressable button.
bool isPressableButton(const QTableWidget& table, int column, int row);

} // namespace tarbek::display::ui
