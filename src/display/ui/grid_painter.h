#pragma once

#include "display/grid_data.h"
#include "display/grid_layout.h"

class QTableWidget;

namespace tarbek::display::ui {

// Makes a table widget a grid of the main window: its own row and column
// headers hidden, read-only, no selection, no focus, fixed row heights and
// every cell painted by GridCellDelegate. Idempotent.
void prepareGrid(QTableWidget& table);

// Paints a grid's content into a table widget: texts, colours, alignment,
// button cells, column spans, column widths in character units and row
// heights in points, converted by the grid units of the table's font, and
// the block of frozen columns. Row 1 of the data is the grid's header row.
void paintGrid(QTableWidget& table, const GridData& data);

// Paints one cell of a grid painted before, after only that cell changed:
// the rest of the grid is left as it is.
void paintCell(QTableWidget& table, const GridData& data, int column, int row);

// Applies a layout row of the layout table: heights of the sized rows and the
// widths of the first columns, in pixels. A column whose width the grid's data
// gives in character units is widened to it when the layout's is narrower, so
// that its texts stay whole.
void applyGridLayout(QTableWidget& table, const GridLayout& layout);

// Lets a grid's rows grow alike to fill a view taller than they are, up to
// `limit` times their own height, following the view's size; lower, the
// rows keep their heights and the grid scrolls.
void growRowsToFill(QTableWidget& table, double limit);

// Shows a grid's top-left corner.
void scrollToTopLeft(QTableWidget& table);

// Role under which a cell records that it is a button (0 none, 1 pressable,
// 2 shown but locked).
inline constexpr int ButtonRole = Qt::UserRole + 1;

// True when the cell (1-based column and row) is a pressable button.
bool isPressableButton(const QTableWidget& table, int column, int row);

} // namespace tarbek::display::ui
