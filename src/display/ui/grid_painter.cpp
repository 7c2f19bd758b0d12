#include "display/ui/grid_painter.h"

#include "display/ui/cell_text.h"
#include "display/ui/frozen_columns.h"
#include "display/ui/grid_cell_delegate.h"
#include "display/ui/grid_fonts.h"
#include "display/ui/whole_column_scroll.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPoint>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace tarbek::display::ui {

namespace {

// The layout table's sizes, kept on the widget so that every later paint
// merges them with the widths the grid's texts need.
constexpr char kLayoutRowHeight[] = "layoutRowHeight";
constexpr char kLayoutSizedRows[] = "layoutSizedRows";
constexpr char kLayoutWidths[] = "layoutWidths";
// The heights the rows would have in a view of their own height, and how
// many times taller they may grow to fill a taller view (growRowsToFill).
constexpr char kBaseRowHeights[] = "baseRowHeights";
constexpr char kRowGrowthLimit[] = "rowGrowthLimit";

void fitRowsToView(QTableWidget& table)
{
    const QVariantList stored = table.property(kBaseRowHeights).toList();
    QList<int> base;
    for (const QVariant& height : stored)
        base.append(height.toInt());
    if (base.size() != table.rowCount())
        return;
    const double limit = table.property(kRowGrowthLimit).toDouble();
    const QList<int> heights = rowHeightsFilling(base, table.viewport()->height(), limit);
    for (int row = 0; row < heights.size(); ++row) {
        if (table.rowHeight(row) != heights.at(row))
            table.setRowHeight(row, heights.at(row));
    }
}

// Fits the rows again whenever the view changes its height.
class RowsFillView : public QObject {
public:
    explicit RowsFillView(QTableWidget& table) : QObject(&table), m_table(table), m_viewport(table.viewport())
    {
        table.viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The viewport kept from the start: the events of a table being
        // destroyed reach here after it is a table no more.
        if (event->type() == QEvent::Resize && watched == m_viewport)
            fitRowsToView(m_table);
        return false;
    }

private:
    QTableWidget& m_table;
    QObject* m_viewport;
};

void applyGeometry(QTableWidget& table, const GridData& data)
{
    const GridUnits units = gridUnitsFor(table.font(), table);
    const QVariantList layoutWidths = table.property(kLayoutWidths).toList();
    const int layoutRowHeight = table.property(kLayoutRowHeight).toInt();
    const int layoutSizedRows = table.property(kLayoutSizedRows).toInt();

    // Without widths of its own a grid fills its widget's width.
    table.horizontalHeader()->setSectionResizeMode(
        data.columnWidths.isEmpty() && layoutWidths.isEmpty() ? QHeaderView::Stretch : QHeaderView::Interactive);
    for (int column = 0; column < table.columnCount(); ++column) {
        const bool given = column < data.columnWidths.size();
        if (given && data.columnWidths.at(column) <= 0) {
            table.setColumnHidden(column, true);
            continue;
        }
        table.setColumnHidden(column, false);
        int width = given ? units.columnPixels(data.columnWidths.at(column)) : 0;
        if (column < layoutWidths.size())
            width = std::max(width, layoutWidths.at(column).toInt());
        if (width > 0)
            table.setColumnWidth(column, width);
    }
    // Rows keep their height whatever the number of rows filled: the data's
    // heights, the layout's, or one line of the grid's font.
    const int defaultHeight = cellLineHeight(table.font()) + 2;
    QVariantList base;
    for (int row = 0; row < table.rowCount(); ++row) {
        int height = defaultHeight;
        if (row < layoutSizedRows)
            height = layoutRowHeight;
        else if (row < data.rowHeights.size())
            height = units.rowPixels(data.rowHeights.at(row));
        table.setRowHeight(row, height);
        base.append(height);
    }
    table.setProperty(kBaseRowHeights, base);
    if (table.property(kRowGrowthLimit).toDouble() > 1)
        fitRowsToView(table);
}

// Sets the cells' column spans; only when they changed, since a span change
// relayouts the view.
void applySpans(QTableWidget& table, const QList<QPoint>& spanStarts, const GridData& data)
{
    QString key;
    for (const QPoint& start : spanStarts)
        key +=
            QStringLiteral("%1,%2,%3;").arg(start.x()).arg(start.y()).arg(data.cell(start.x(), start.y()).columnSpan);
    if (table.property("paintedSpans").toString() == key)
        return;
    table.clearSpans();
    for (const QPoint& start : spanStarts)
        table.setSpan(start.y() - 1, start.x() - 1, 1, data.cell(start.x(), start.y()).columnSpan);
    table.setProperty("paintedSpans", key);
}

// Shows the columns in the data's order; a grid without moved columns keeps
// its own.
void applyColumnOrder(QTableWidget& table, const GridData& data)
{
    QHeaderView* header = table.horizontalHeader();
    if (data.movedColumns.isEmpty() && !header->sectionsMoved())
        return;
    const QList<int> order = data.shownOrder();
    for (int visual = 0; visual < order.size() && visual < header->count(); ++visual) {
        const int from = header->visualIndex(order.at(visual) - 1);
        if (from != visual)
            header->moveSection(from, visual);
    }
}

void paintItem(QTableWidget& table, const Cell& cell, int column, int row)
{
    QTableWidgetItem* item = table.item(row - 1, column - 1);
    if (!item) {
        item = new QTableWidgetItem;
        // Selectable only so that a grid used by keyboard can mark its
        // current row; the mouse selects nothing (prepareGrid).
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        table.setItem(row - 1, column - 1, item);
    }
    item->setText(cell.text);
    item->setBackground(cell.background.isValid() ? QColor(QRgb(cell.background.rgb()))
                                                  : table.palette().color(QPalette::Base));
    item->setForeground(cell.foreground.isValid() ? QColor(QRgb(cell.foreground.rgb()))
                                                  : table.palette().color(QPalette::Text));
    item->setTextAlignment(cell.alignment);
    item->setToolTip(cell.toolTip);
    // Only the weight is the cell's own; the face is the grid's.
    const bool isBold = item->data(Qt::FontRole).isValid();
    if (isBold != cell.bold) {
        QFont bold;
        bold.setBold(true);
        item->setData(Qt::FontRole, cell.bold ? QVariant(bold) : QVariant());
    }
    item->setData(ButtonRole, cell.button ? (cell.buttonEnabled ? 1 : 2) : 0);
}

} // namespace

void prepareGrid(QTableWidget& table)
{
    if (qobject_cast<GridCellDelegate*>(table.itemDelegate()))
        return;
    table.setItemDelegate(new GridCellDelegate(&table));
    table.horizontalHeader()->hide();
    table.verticalHeader()->hide();
    table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows may be lower than the font's default section size.
    table.verticalHeader()->setMinimumSectionSize(1);
    table.horizontalHeader()->setMinimumSectionSize(1);
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.setSelectionMode(QAbstractItemView::NoSelection);
    table.setFocusPolicy(Qt::NoFocus);
    table.setWordWrap(false);
    table.setTextElideMode(Qt::ElideNone);
    // The cells draw the grid lines themselves, the current row's in a dark
    // colour (GridCellDelegate); the row above the current one draws the
    // line between them, so a change of row repaints the whole view.
    table.setShowGrid(false);
    QObject::connect(table.selectionModel(), &QItemSelectionModel::selectionChanged, &table, [&table] {
        table.viewport()->update();
        if (FrozenColumns* frozen = FrozenColumns::of(table))
            frozen->viewport()->update();
    });
    // Scrolling moves by pixels, so a wide last column can be read whole,
    // and sideways it comes to rest at whole columns.
    table.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    WholeColumnScroll::attach(table);
}

void paintGrid(QTableWidget& table, const GridData& data)
{
    prepareGrid(table);
    table.setUpdatesEnabled(false);
    // Cell by cell change signals cost more than the painting itself; the
    // view is repainted once at the end instead.
    const QSignalBlocker blockModel(table.model());
    if (table.columnCount() != data.columnCount())
        table.setColumnCount(data.columnCount());
    if (table.rowCount() != data.rowCount())
        table.setRowCount(data.rowCount());
    // Geometry changes relayout the headers: only when the grid's shape changed.
    const QString shape = QStringLiteral("%1x%2:").arg(data.columnCount()).arg(data.rowCount()) +
                          QString::number(qHashRange(data.columnWidths.begin(), data.columnWidths.end())) + u':' +
                          QString::number(qHashRange(data.rowHeights.begin(), data.rowHeights.end())) + u':' +
                          table.font().key();
    if (table.property("paintedShape").toString() != shape) {
        applyGeometry(table, data);
        table.setProperty("paintedShape", shape);
    }

    QList<QPoint> spanStarts;
    for (int row = 1; row <= data.rowCount(); ++row) {
        for (int column = 1; column <= data.columnCount(); ++column) {
            const Cell& cell = data.cell(column, row);
            if (cell.columnSpan > 1)
                spanStarts.append(QPoint(column, row));
            paintItem(table, cell, column, row);
        }
    }
    applySpans(table, spanStarts, data);
    applyColumnOrder(table, data);
    FrozenColumns::apply(table, data.frozenColumns);
    table.setUpdatesEnabled(true);
    table.viewport()->update();
}

void paintCell(QTableWidget& table, const GridData& data, int column, int row)
{
    // The item's change signal repaints that cell, in the frozen block too.
    paintItem(table, data.cell(column, row), column, row);
}

void applyGridLayout(QTableWidget& table, const GridLayout& layout)
{
    prepareGrid(table);
    const int height = static_cast<int>(std::lround(layout.toPixels(layout.rowHeight)));
    QVariantList widths;
    for (double width : layout.columnWidths)
        widths.append(static_cast<int>(std::lround(layout.toPixels(width))));
    table.setProperty(kLayoutRowHeight, height);
    table.setProperty(kLayoutSizedRows, layout.sizedRows);
    table.setProperty(kLayoutWidths, widths);
    table.setUpdatesEnabled(false);
    for (int row = 0; row < layout.sizedRows && row < table.rowCount(); ++row)
        table.setRowHeight(row, height);
    for (int column = 0; column < widths.size() && column < table.columnCount(); ++column)
        table.setColumnWidth(column, widths.at(column).toInt());
    // The next paint merges the layout with the grid's own widths.
    table.setProperty("paintedShape", QVariant());
    table.setUpdatesEnabled(true);
}

void growRowsToFill(QTableWidget& table, double limit)
{
    prepareGrid(table);
    if (table.property(kRowGrowthLimit).isNull())
        new RowsFillView(table);
    table.setProperty(kRowGrowthLimit, limit);
    fitRowsToView(table);
}

void scrollToTopLeft(QTableWidget& table)
{
    table.horizontalScrollBar()->setValue(0);
    table.verticalScrollBar()->setValue(0);
}

bool isPressableButton(const QTableWidget& table, int column, int row)
{
    const QTableWidgetItem* item = table.item(row - 1, column - 1);
    return item && item->data(ButtonRole).toInt() == 1;
}

} // namespace tarbek::display::ui
