#pragma once

#include <QList>
#include <QObject>

class QTableView;
class QTableWidget;

namespace tarbek::display::ui {

// Makes a grid's sideways scrolling come to rest at whole columns: after
// every move of its scroll bar (wheel, drag, keys) the grid goes on to the
// next column start in that direction, so that the first scrolled column
// begins right at the frozen columns' edge (or the grid's left edge) and no
// number is shown cut in half there. Scrolled fully right, it goes far
// enough for that too, past the end of its last column if need be.
class WholeColumnScroll : public QObject {
    Q_OBJECT

public:
    // Attaches to a grid once; later calls do nothing.
    static void attach(QTableView& grid);

private:
    explicit WholeColumnScroll(QTableView& grid);
    // The widths of the columns that scroll, in the order shown.
    QList<int> scrolledWidths() const;
    void reachWholeColumns();
    void snap(int value);

    QTableView& m_grid;
    // The grid as a table widget, found while it is whole: the scroll bar's
    // signals may still come while it is being destroyed.
    QTableWidget* m_table;
    int m_previous = 0;
};

} // namespace tarbek::display::ui
