#pragma once

#include "display/grid_data.h"
#include "display/grid_layout.h"

class QTableWidget;

namespace tarbek::display::ui {

// Paints a grid's content into a table widget: texts, colours, alignment,
// button cells (drawn as buttons by ButtonCellDelegate), column widths in
// character units and row heights in points. The table's own headers are
// hidden; row 1 of the data is the grid's header row.
void paintGrid(QTableWidget& table, const GridData& data);

// Applies a layout row of the layout table: heights of the sized rows and the
// widths of the first columns, in pixels; other rows and columns keep theirs.
void applyGridLayout(QTableWidget& table, const GridLayout& layout);

// Role under which a cell records that it is a button (0 none, 1 pressable,
// 2 shown but locked).
inline constexpr int ButtonRole = Qt::UserRole + 1;

// True when the cell (1-based column and row) is a pressable button.
bool isPressableButton(const QTableWidget& table, int column, int row);

} // namespace tarbek::display::ui
