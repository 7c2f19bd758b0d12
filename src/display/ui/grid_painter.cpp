#include "display/ui/grid_painter.h"

#include "display/ui/button_cell_delegate.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>

#include <cmath>

namespace tarbek::display::ui {

namespace {

void applyGeometry(QTableWidget& table, const GridData& data)
{
    // Rows may be lower than the font's default section size.
    table.verticalHeader()->setMinimumSectionSize(1);
    table.horizontalHeader()->setMinimumSectionSize(1);
    // A grid without its own geometry fills its widget, as the small grids of
    // the main window are designed to.
    const auto fill = [](QHeaderView* header, bool stretch) {
        header->setSectionResizeMode(stretch ? QHeaderView::Stretch : QHeaderView::Interactive);
    };
    fill(table.horizontalHeader(), data.columnWidths.isEmpty() && !table.property("layoutApplied").toBool());
    fill(table.verticalHeader(), data.rowHeights.isEmpty() && !table.property("layoutApplied").toBool()
                                     && data.rowCount() * 14 <= table.height());
    const QFontMetrics metrics(table.font());
    // One character unit of the grids is the width of a digit and a bit of
    // the cell's margin.
    const double characterWidth = metrics.horizontalAdvance(QLatin1Char('0')) + 1.0;
    for (int column = 0; column < data.columnWidths.size() && column < table.columnCount(); ++column) {
        const double width = data.columnWidths.at(column);
        if (width <= 0) {
            table.setColumnHidden(column, true);
            continue;
        }
        table.setColumnHidden(column, false);
        // One character unit is the width of an average character plus the
        // cell's margins shared out, as spreadsheet grids measure them.
        table.setColumnWidth(column, static_cast<int>(std::lround(width * characterWidth)));
    }
    const double pixelsPerPoint = table.logicalDpiY() / 72.0;
    for (int row = 0; row < data.rowHeights.size() && row < table.rowCount(); ++row)
        table.setRowHeight(row, static_cast<int>(std::lround(data.rowHeights.at(row) * pixelsPerPoint)));
}

} // namespace

void paintGrid(QTableWidget& table, const GridData& data)
{
    table.setUpdatesEnabled(false);
    // Cell by cell change signals cost more than the painting itself; the
    // view is repainted once at the end instead.
    const QSignalBlocker blockModel(table.model());
    if (!qobject_cast<ButtonCellDelegate*>(table.itemDelegate()))
        table.setItemDelegate(new ButtonCellDelegate(&table));
    table.horizontalHeader()->hide();
    table.verticalHeader()->hide();
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.setSelectionMode(QAbstractItemView::NoSelection);
    table.setFocusPolicy(Qt::NoFocus);
    if (table.columnCount() != data.columnCount())
        table.setColumnCount(data.columnCount());
    if (table.rowCount() != data.rowCount())
        table.setRowCount(data.rowCount());
    // Geometry changes relayout the headers: only when the grid's shape changed.
    const QString shape = QStringLiteral("%1x%2:").arg(data.columnCount()).arg(data.rowCount())
        + QString::number(qHashRange(data.columnWidths.begin(), data.columnWidths.end())) + u':'
        + QString::number(qHashRange(data.rowHeights.begin(), data.rowHeights.end())) + u':'
        + QString::number(table.height());
    if (table.property("paintedShape").toString() != shape) {
        applyGeometry(table, data);
        table.setProperty("paintedShape", shape);
    }

    const QColor defaultBackground = table.palette().color(QPalette::Base);
    const QColor defaultText = table.palette().color(QPalette::Text);
    for (int row = 1; row <= data.rowCount(); ++row) {
        for (int column = 1; column <= data.columnCount(); ++column) {
            const Cell& cell = data.cell(column, row);
            QTableWidgetItem* item = table.item(row - 1, column - 1);
            if (!item) {
                item = new QTableWidgetItem;
                item->setFlags(Qt::ItemIsEnabled);
                table.setItem(row - 1, column - 1, item);
            }
            item->setText(cell.text);
            item->setBackground(cell.background.isValid() ? QColor(QRgb(cell.background.rgb())) : defaultBackground);
            item->setForeground(cell.foreground.isValid() ? QColor(QRgb(cell.foreground.rgb())) : defaultText);
            item->setTextAlignment(cell.alignment);
            if (item->font().bold() != cell.bold) {
                QFont font = item->font();
                font.setBold(cell.bold);
                item->setFont(font);
            }
            item->setData(ButtonRole, cell.button ? (cell.buttonEnabled ? 1 : 2) : 0);
        }
    }
    table.setUpdatesEnabled(true);
    table.viewport()->update();
}

void applyGridLayout(QTableWidget& table, const GridLayout& layout)
{
    table.setUpdatesEnabled(false);
    const int height = static_cast<int>(std::lround(layout.toPixels(layout.rowHeight)));
    for (int row = 0; row < layout.sizedRows && row < table.rowCount(); ++row)
        table.setRowHeight(row, height);
    for (int column = 0; column < layout.columnWidths.size() && column < table.columnCount(); ++column)
        table.setColumnWidth(column, static_cast<int>(std::lround(layout.toPixels(layout.columnWidths.at(column)))));
    table.setProperty("layoutApplied", true);
    table.setUpdatesEnabled(true);
}

bool isPressableButton(const QTableWidget& table, int column, int row)
{
    const QTableWidgetItem* item = table.item(row - 1, column - 1);
    return item && item->data(ButtonRole).toInt() == 1;
}

} // namespace tarbek::display::ui
