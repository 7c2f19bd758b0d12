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

WholeColumnScroll::WholeColumnScroll(QTableView& grid)
    : QObject(&grid), m_grid(grid), m_table(qobject_cast<QTableWidget*>(&grid))
{
    QScrollBar* sideways = grid.horizontalScrollBar();
    m_previous = sideways->value();
    connect(sideways, &QScrollBar::valueChanged, this, &WholeColumnScroll::snap);
    // The view sets the range at every change of its size or columns; it is
    // taken on to a column start each time (a range set here comes back with
    // nothing more to do), and again at a move, once the frozen columns that
    // it depends on are known.
    connect(sideways, &QScrollBar::rangeChanged, this, &WholeColumnScroll::reachWholeColumns);
}

void WholeColumnScroll::reachWholeColumns()
{
    QScrollBar* sideways = m_grid.horizontalScrollBar();
    const int furthest = wholeColumnMaximum(scrolledWidths(), sideways->maximum());
    if (furthest != sideways->maximum())
        sideways->setRange(sideways->minimum(), furthest);
}

QList<int> WholeColumnScroll::scrolledWidths() const
{
    const FrozenColumns* frozen = m_table ? FrozenColumns::of(*m_table) : nullptr;
    const int frozenCount = frozen ? frozen->columns() : 0;
    const QHeaderView* header = m_grid.horizontalHeader();
    QList<int> widths;
    for (int visual = frozenCount; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column))
            widths.append(header->sectionSize(column));
    }
    return widths;
}

void WholeColumnScroll::snap(int value)
{
    reachWholeColumns();
    QScrollBar* sideways = m_grid.horizontalScrollBar();
    const int resting = wholeColumnOffset(scrolledWidths(), sideways->maximum(), value, m_previous);
    m_previous = resting;
    if (resting != value)
        sideways->setValue(resting);
}

} // namespace tarbek::display::ui
