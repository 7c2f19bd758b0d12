#pragma once

#include "display/colour.h"

#include <QList>
#include <QString>

namespace tarbek::display {

// What one grid cell shows: text, colours, alignment, and whether it is a
// button the user can press. An invalid colour means the grid's default.
struct Cell {
    QString text;
    Colour background;
    Colour foreground;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool bold = false;
    QString toolTip;
    bool button = false;        // drawn and clicked as a button
    bool buttonEnabled = false; // a button the user can press now
    // Columns the cell covers, itself and those to its right; the cells it
    // covers show nothing of their own.
    int columnSpan = 1;
};

// The content of a grid as plain data, computed in the core and painted by
// the widget layer. Columns and rows are 1-based, as the grids number them.
class GridData {
public:
    GridData() = default;
    GridData(int columns, int rows);

    int columnCount() const { return m_columns; }
    int rowCount() const { return m_rows; }

    Cell& cell(int column, int row);
    const Cell& cell(int column, int row) const;

    // Sets background and text colour of a block, and clears its texts when
    // asked, as the grids' block operations do.
    void paintBlock(int fromColumn, int toColumn, int fromRow, int toRow, const Colour& background,
                    const Colour& foreground, bool clearTexts);

    // Column widths in the grid's character units (0 hides the column) and
    // row heights in points; empty lists keep the grid's defaults.
    QList<double> columnWidths;
    QList<double> rowHeights;
    // A column shown elsewhere than at its own place: right after another
    // one. Its cells keep their column number; only the view moves them.
    struct ColumnMove {
        int column = 0;
        int after = 0;
        bool operator==(const ColumnMove&) const = default;
    };
    QList<ColumnMove> movedColumns;
    // The first frozenColumns columns as shown (moves applied) stay in place
    // while the grid scrolls sideways, so that a row's other cells stay
    // matched to what names it.
    int frozenColumns = 0;

    // The columns (1-based) in the order they are shown, hidden ones included.
    QList<int> shownOrder() const;

    bool isColumnHidden(int column) const;

private:
    int index(int column, int row) const;

    int m_columns = 0;
    int m_rows = 0;
    QList<Cell> m_cells;
};

} // namespace tarbek::display
