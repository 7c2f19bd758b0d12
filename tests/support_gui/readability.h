#pragma once

#include <QStringList>

class QTableView;
class QWidget;

namespace tarbek::test {

// The cells of a grid whose text is not shown whole: for every cell of a
// shown row and column, header cells included, the text is laid out as the
// grid paints it (its font, its lines) and measured against the cell's
// rectangle. A grid that cannot scroll down (or sideways) also reports every
// row below (column right of) its visible area. Each entry names grid, row,
// column and text.
QStringList cutCellsOfGrid(const QTableView& grid);

// The same for every grid of a window that is shown, and for the frozen
// column blocks over them, each also checked to lie exactly over its grid's
// first columns and rows.
QStringList cutCellsOfWindow(const QWidget& window);

} // namespace tarbek::test
