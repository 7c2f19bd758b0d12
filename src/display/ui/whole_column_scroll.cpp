/*
 * Listens to a grid's horizontal scroll bar and, on each change of its value, moves the bar on to
 * an offset where a scrolled column starts. It measures the visible columns behind the frozen
 * ones, lets wholeColumnOffset pick the offset and remembers it, so that the next move's direction
 * can be told.
 */
#include "display/ui/whole_column_scroll.h"

#include "display/ui/frozen_columns.h"
#include "display/whole_columns.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>

namespace tarbek::display::ui {

void WholeColumnScroll::attach(QTableView& grid)
{
    if (!grid.findChild<WholeColumnScroll*>(QString(), Qt::FindDirectChildrenOnly))
        new WholeColumnScroll(grid);
}

WholeColumnScroll::WholeColumnScroll(QTableView& grid) : QObject(&grid), m_grid(grid)
{
    QScrollBar* sideways = grid.horizontalScrollBar();
    m_previous = sideways->value();
    connect(sideways, &QScrollBar::valueChanged, this, &WholeColumnScroll::snap);
}

void WholeColumnScroll::snap(int value)
{
    const auto* table = qobject_cast<const QTableWidget*>(&m_grid);
    const FrozenColumns* frozen = table ? FrozenColumns::of(*table) : nullptr;
    const int frozenCount = frozen ? frozen->columns() : 0;
    const QHeaderView* header = m_grid.horizontalHeader();
    QList<int> scrolledWidths;
    for (int visual = frozenCount; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column))
            scrolledWidths.append(header->sectionSize(column));
    }
    QScrollBar* sideways = m_grid.horizontalScrollBar();
    const int resting = wholeColumnOffset(scrolledWidths, sideways->maximum(), value, m_previous);
    m_previous = resting;
    // This enters snap again with the resting offset, which wholeColumnOffset gives back
    // unchanged, so the second call moves nothing and the recursion ends.
    if (resting != value)
        sideways->setValue(resting);
}

} // namespace tarbek::display::ui
