#include "support_gui/readability.h"

#include "display/ui/cell_text.h"

#include <QFontMetricsF>
#include <QScrollBar>
#include <QTableWidget>

namespace tarbek::test {

namespace {

QString describe(const QTableWidget& grid, int row, int column, const QString& text, const QString& why)
{
    return QStringLiteral("%1 row %2 col %3 \"%4\": %5")
        .arg(grid.objectName())
        .arg(row + 1)
        .arg(column + 1)
        .arg(text, why);
}

} // namespace

QStringList cutCellsOfGrid(const QTableWidget& grid)
{
    QStringList cut;
    // A grid that cannot scroll a way must show all of its rows or columns.
    const bool showsAllRows = grid.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
    const bool showsAllColumns = grid.horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
    const int viewportWidth = grid.viewport()->width();
    int columnsWidth = 0;
    for (int column = 0; column < grid.columnCount(); ++column) {
        if (grid.isColumnHidden(column))
            continue;
        columnsWidth += grid.columnWidth(column);
        if (showsAllColumns && columnsWidth > viewportWidth)
            cut << describe(
                grid, 0, column, grid.item(0, column) ? grid.item(0, column)->text() : QString(),
                QStringLiteral("column right of the visible area (%1 > %2 px)").arg(columnsWidth).arg(viewportWidth));
    }
    const int viewportHeight = grid.viewport()->height();
    int rowsHeight = 0;
    for (int row = 0; row < grid.rowCount(); ++row) {
        if (grid.isRowHidden(row))
            continue;
        rowsHeight += grid.rowHeight(row);
        if (showsAllRows && rowsHeight > viewportHeight)
            cut << describe(
                grid, row, 0, grid.item(row, 0) ? grid.item(row, 0)->text() : QString(),
                QStringLiteral("row below the visible area (%1 > %2 px)").arg(rowsHeight).arg(viewportHeight));
        for (int column = 0; column < grid.columnCount(); ++column) {
            if (grid.isColumnHidden(column))
                continue;
            const QTableWidgetItem* item = grid.item(row, column);
            if (!item || item->text().isEmpty())
                continue;
            const QModelIndex index = grid.model()->index(row, column);
            const QFont font = display::ui::cellFont(grid.font(), index);
            const QFontMetricsF metrics(font);
            const QRect cell = grid.visualItemRect(item);
            const QRect area = display::ui::cellTextArea(cell);
            const int lineHeight = display::ui::cellLineHeight(font);
            const QStringList lines = display::ui::cellTextLines(metrics, item->text(), area, lineHeight);
            if (!display::ui::cellTextFits(metrics, lines, area, lineHeight)) {
                double widest = 0;
                for (const QString& line : lines)
                    widest = std::max(widest, metrics.horizontalAdvance(line));
                cut << describe(grid, row, column, item->text(),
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
    for (const QTableWidget* grid : window.findChildren<QTableWidget*>()) {
        if (grid->isVisibleTo(&window))
            cut << cutCellsOfGrid(*grid);
    }
    return cut;
}

} // namespace tarbek::test
