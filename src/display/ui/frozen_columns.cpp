#include "display/ui/frozen_columns.h"

#include "display/ui/grid_cell_delegate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>

namespace tarbek::display::ui {

FrozenColumns::FrozenColumns(QTableWidget& grid, int columns) : QTableView(&grid), m_grid(grid), m_columns(columns)
{
    setObjectName(grid.objectName() + QStringLiteral("_frozen"));
    setModel(grid.model());
    // One selection for both views: the grid's current row is marked in the
    // frozen cells too.
    QItemSelectionModel* own = selectionModel();
    setSelectionModel(grid.selectionModel());
    delete own;
    setItemDelegate(new GridCellDelegate(this));

    horizontalHeader()->hide();
    verticalHeader()->hide();
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->setMinimumSectionSize(1);
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(grid.selectionMode());
    setSelectionBehavior(grid.selectionBehavior());
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(grid.wordWrap());
    setTextElideMode(grid.textElideMode());
    setShowGrid(grid.showGrid());
    setGridStyle(grid.gridStyle());
    setAutoScroll(false);

    // The grid acts on the clicks as on its own: cellClicked and the rest.
    connect(this, &QAbstractItemView::pressed, &grid, &QAbstractItemView::pressed);
    connect(this, &QAbstractItemView::clicked, &grid, &QAbstractItemView::clicked);
    connect(this, &QAbstractItemView::doubleClicked, &grid, &QAbstractItemView::doubleClicked);

    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, grid.verticalScrollBar(), &QAbstractSlider::setValue);
    connect(grid.verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
    connect(grid.horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (!isFrozen(column))
            return;
        setColumnWidth(column, size);
        placeOverViewport();
    });
    connect(grid.verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { setRowHeight(row, size); });

    m_gridViewport = grid.viewport();
    m_gridViewport->installEventFilter(this);
    grid.viewport()->stackUnder(this);
}

void FrozenColumns::apply(QTableWidget& grid, int columns)
{
    FrozenColumns* block = of(grid);
    if (columns <= 0) {
        delete block;
        return;
    }
    if (!block) {
        block = new FrozenColumns(grid, columns);
        block->show();
    }
    block->m_columns = columns;
    block->follow();
}

FrozenColumns* FrozenColumns::of(const QTableWidget& grid)
{
    return grid.findChild<FrozenColumns*>(QString(), Qt::FindDirectChildrenOnly);
}

void FrozenColumns::follow()
{
    // The grid is painted with the signals of its model held back, so the
    // rows and columns it gained or lost are taken over here.
    if (horizontalHeader()->count() != model()->columnCount())
        horizontalHeader()->reset();
    if (verticalHeader()->count() != model()->rowCount())
        verticalHeader()->reset();
    // The grid's columns in the grid's order: a column moved into the first
    // places is frozen with them.
    const QHeaderView* gridColumns = m_grid.horizontalHeader();
    for (int visual = 0; visual < gridColumns->count() && visual < horizontalHeader()->count(); ++visual) {
        const int from = horizontalHeader()->visualIndex(gridColumns->logicalIndex(visual));
        if (from != visual)
            horizontalHeader()->moveSection(from, visual);
    }
    for (int column = 0; column < model()->columnCount(); ++column) {
        const bool shown = isFrozen(column) && !m_grid.isColumnHidden(column);
        setColumnHidden(column, !shown);
        if (shown)
            setColumnWidth(column, m_grid.columnWidth(column));
    }
    for (int row = 0; row < model()->rowCount(); ++row) {
        setRowHidden(row, m_grid.isRowHidden(row));
        setRowHeight(row, m_grid.rowHeight(row));
        for (int column = 0; column < model()->columnCount(); ++column) {
            if (!isFrozen(column))
                continue;
            const int rows = m_grid.rowSpan(row, column);
            const int columns = m_grid.columnSpan(row, column);
            if (rowSpan(row, column) != rows || columnSpan(row, column) != columns)
                setSpan(row, column, rows, columns);
        }
    }
    placeOverViewport();
    updateGeometries();
    verticalScrollBar()->setValue(m_grid.verticalScrollBar()->value());
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

void FrozenColumns::placeOverViewport()
{
    int width = 0;
    for (int column = 0; column < model()->columnCount(); ++column) {
        if (isFrozen(column) && !isColumnHidden(column))
            width += columnWidth(column);
    }
    // The viewport's rectangle in the grid, within its frame and scroll bars.
    const QRect area = m_grid.viewport()->geometry();
    setGeometry(area.x(), area.y(), std::min(width, area.width()), area.height());
}

bool FrozenColumns::isFrozen(int column) const
{
    return m_grid.horizontalHeader()->visualIndex(column) < m_columns;
}

bool FrozenColumns::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport is compared by the pointer kept at the start: while the
    // grid is being destroyed its children still send events here, and the
    // grid must not be asked for anything then.
    if (event->type() == QEvent::Resize && watched == m_gridViewport)
        placeOverViewport();
    return QTableView::eventFilter(watched, event);
}

void FrozenColumns::mousePressEvent(QMouseEvent* event)
{
    // A click on a frozen cell focuses the grid as a click on its own would.
    if (m_grid.focusPolicy() & Qt::ClickFocus)
        m_grid.setFocus(Qt::MouseFocusReason);
    QTableView::mousePressEvent(event);
}

void FrozenColumns::wheelEvent(QWheelEvent* event)
{
    // The wheel scrolls the whole grid, sideways too; both views share the
    // viewport's coordinates.
    QCoreApplication::sendEvent(m_grid.viewport(), event);
}

} // namespace tarbek::display::ui
