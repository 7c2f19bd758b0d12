/*
 * Finds table cells whose text does not fit and returns one line for each fault. cutCellsOfGrid
 * adds up the columns and rows against the viewport where scrolling is switched off, and measures
 * the text of each cell that is not hidden. cutCellsOfWindow runs it over the table views visible
 * within a window, and for a QTableWidget also compares the frozen block with the grid beneath it.
 * Sizes are read from the live widgets, so the layout must be settled before the check.
 */
#include "support_gui/readability.h"

#include "display/ui/cell_text.h"
#include "display/ui/frozen_columns.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>

namespace tarbek::test {

namespace {

QString describe(const QTableView& grid, int row, int column, const QString& text, const QString& why)
{
    // Rows and columns are counted from 1 in the report. The text and the reason go in through one
    // arg call: set one after the other, a cell text such as "50%5" would have the reason put into
    // it.
    return QStringLiteral("%1 row %2 col %3 \"%4\": %5")
        .arg(grid.objectName())
        .arg(row + 1)
        .arg(column + 1)
        .arg(text, why);
}

QString textAt(const QTableView& grid, int row, int column)
{
    return grid.model()->index(row, column).data(Qt::DisplayRole).toString();
}

// A frozen block must lie exactly over its grid's first columns: the same
// widths and the same rows at the same heights, or its cells would name
// another row than the scrolled cells beside them.
QStringList misplacedFrozenColumns(const QTableWidget& grid)
{
    const display::ui::FrozenColumns* frozen = display::ui::FrozenColumns::of(grid);
    // A grid without a frozen block, or with a hidden one, has nothing to compare.
    if (!frozen || !frozen->isVisible())
        return {};
    QStringList faults;
    const QRect viewport = grid.viewport()->geometry();
    if (frozen->geometry().topLeft() != viewport.topLeft() || frozen->height() != viewport.height())
        faults << describe(*frozen, 0, 0, QString(), QStringLiteral("frozen block not over the grid's viewport"));
    int width = 0;
    for (int column = 0; column < grid.columnCount(); ++column) {
        // Frozen columns are counted by their place on the screen, not by their number in the
        // model: with two of them, column 5 moved to the far left is frozen.
        const bool frozenColumn =
            grid.horizontalHeader()->visualIndex(column) < frozen->columns() && !grid.isColumnHidden(column);
        // Equal flags are the fault: a frozen column that the block hides, or another column that
        // it shows. Widths are compared for the frozen ones alone.
        if (frozen->isColumnHidden(column) == frozenColumn ||
            (frozenColumn && frozen->columnWidth(column) != grid.columnWidth(column)))
            faults << describe(*frozen, 0, column, textAt(grid, 0, column),
                               QStringLiteral("frozen column differs from the grid's"));
        if (frozenColumn)
            width += grid.columnWidth(column);
    }
    // The block may not reach past the viewport: columns of 300 px in a viewport of 250 px call
    // for a block of 250 px.
    if (frozen->width() != std::min(width, viewport.width()))
        faults << describe(
            *frozen, 0, 0, QString(),
            QStringLiteral("frozen block %1 px wide for columns of %2 px").arg(frozen->width()).arg(width));
    for (int row = 0; row < grid.rowCount(); ++row) {
        // Positions are taken within each viewport, so a block scrolled differently from its grid
        // is found even when all row heights agree.
        if (frozen->rowViewportPosition(row) != grid.rowViewportPosition(row) ||
            frozen->rowHeight(row) != grid.rowHeight(row))
            faults << describe(*frozen, row, 0, textAt(grid, row, 0),
                               QStringLiteral("frozen row at %1 px, %2 high, beside the grid's at %3 px, %4 high")
                                   .arg(frozen->rowViewportPosition(row))
                                   .arg(frozen->rowHeight(row))
                                   .arg(grid.rowViewportPosition(row))
                                   .arg(grid.rowHeight(row)));
    }
    return faults;
}

} // namespace

QStringList cutCellsOfGrid(const QTableView& grid)
{
    QStringList cut;
    const int rowCount = grid.model()->rowCount();
    const int columnCount = grid.model()->columnCount();
    // A grid that cannot scroll a way must show all of its rows or columns.
    const bool showsAllRows = grid.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
    const bool showsAllColumns = grid.horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
    const int viewportWidth = grid.viewport()->width();
    int columnsWidth = 0;
    for (int column = 0; column < columnCount; ++column) {
        if (grid.isColumnHidden(column))
            continue;
        // The running sum is the right edge of this column, hidden ones left out. Three columns of
        // 100 px in 250 px report the third, with 300 > 250.
        columnsWidth += grid.columnWidth(column);
        if (showsAllColumns && columnsWidth > viewportWidth)
            cut << describe(
                grid, 0, column, textAt(grid, 0, column),
                QStringLiteral("column right of the visible area (%1 > %2 px)").arg(columnsWidth).arg(viewportWidth));
    }
    const int viewportHeight = grid.viewport()->height();
    int rowsHeight = 0;
    for (int row = 0; row < rowCount; ++row) {
        if (grid.isRowHidden(row))
            continue;
        // The sum is the row's lower edge, worked out as for the columns; the report quotes the
        // text of the row's first column.
        rowsHeight += grid.rowHeight(row);
        if (showsAllRows && rowsHeight > viewportHeight)
            cut << describe(
                grid, row, 0, textAt(grid, row, 0),
                QStringLiteral("row below the visible area (%1 > %2 px)").arg(rowsHeight).arg(viewportHeight));
        for (int column = 0; column < columnCount; ++column) {
            if (grid.isColumnHidden(column))
                continue;
            const QModelIndex index = grid.model()->index(row, column);
            const QString text = index.data(Qt::DisplayRole).toString();
            // An empty cell has nothing that could be cut.
            if (text.isEmpty())
                continue;
            // The line height, the line breaks and the widths below all rest on this font, so it
            // is asked for cell by cell.
            const QFont font = display::ui::cellFont(grid.font(), index);
            const QFontMetricsF metrics(font);
            // A spanned cell's rectangle covers all its columns.
            const QRect cell = display::ui::cellInsideGridLines(grid.visualRect(index));
            const QRect area = display::ui::cellTextArea(cell);
            const int lineHeight = display::ui::cellLineHeight(font);
            // The lines are broken for the text area, not for the whole cell, and the fit is then
            // judged against that same area.
            const QStringList lines = display::ui::cellTextLines(metrics, text, area, lineHeight);
            if (!display::ui::cellTextFits(metrics, lines, area, lineHeight)) {
                // The widest line is needed only for the report, so it is measured after the fit
                // has failed.
                double widest = 0;
                for (const QString& line : lines)
                    widest = std::max(widest, metrics.horizontalAdvance(line));
                // The height given is what the lines need: 3 lines of 16 px need 48 px, to be read
                // against the area's height at the end.
                cut << describe(grid, row, column, text,
                                QStringLiteral("%1 line(s) [%2], widest %3 px, height %4 px in %5 × %6 px")
                                    .arg(lines.size())
                                    .arg(lines.join(u'|'))
                                    .arg(widest)
                                    .arg(lines.size() * lineHeight)
                                    .arg(area.width())
                                    .arg(area.height()));
            }
        }
    }
    return cut;
}

QStringList cutCellsOfWindow(const QWidget& window)
{
    QStringList cut;
    // Every view of a cell counts: the grids and the frozen blocks over them.
    for (const QTableView* grid : window.findChildren<QTableView*>()) {
        // Asks for visibility within the window, so grids on a hidden page are left out.
        if (!grid->isVisibleTo(&window))
            continue;
        cut << cutCellsOfGrid(*grid);
        if (const auto* widget = qobject_cast<const QTableWidget*>(grid))
            cut << misplacedFrozenColumns(*widget);
    }
    return cut;
}

} // namespace tarbek::test
