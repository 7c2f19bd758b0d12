/*
 * Keeps the cells in one flat list, row after row, with index() checking each 1-based position,
 * while column moves and hidden widths leave the cells where they are.
 */
#include "display/grid_data.h"

#include <stdexcept>

namespace tarbek::display {

GridData::GridData(int columns, int rows) : m_columns(columns), m_rows(rows), m_cells(columns * rows) {}

int GridData::index(int column, int row) const
{
    if (column < 1 || column > m_columns || row < 1 || row > m_rows)
        throw std::out_of_range("grid cell outside the grid");
    // With 5 columns, column 2 of row 3 is at (3 - 1) * 5 + 1 = 11.
    return (row - 1) * m_columns + (column - 1);
}

Cell& GridData::cell(int column, int row)
{
    return m_cells[index(column, row)];
}

const Cell& GridData::cell(int column, int row) const
{
    return m_cells.at(index(column, row));
}

void GridData::paintBlock(int fromColumn, int toColumn, int fromRow, int toRow, const Colour& background,
                          const Colour& foreground, bool clearTexts)
{
    for (int row = fromRow; row <= toRow; ++row) {
        for (int column = fromColumn; column <= toColumn; ++column) {
            Cell& target = cell(column, row);
            target.background = background;
            target.foreground = foreground;
            if (clearTexts)
                target.text.clear();
        }
    }
}

QList<int> GridData::shownOrder() const
{
    QList<int> order;
    for (int column = 1; column <= m_columns; ++column)
        order.append(column);
    // Each move works on the result of the one before: of columns 1 to 4, moving 4 after 1 gives
    // 1, 4, 2, 3. An unknown `after` makes indexOf give -1, which puts the column first.
    for (const ColumnMove& move : movedColumns) {
        order.removeOne(move.column);
        order.insert(order.indexOf(move.after) + 1, move.column);
    }
    return order;
}

bool GridData::isColumnHidden(int column) const
{
    // A column without a stored width counts as shown.
    return column >= 1 && column <= columnWidths.size() && columnWidths.at(column - 1) <= 0;
}

} // namespace tarbek::display
