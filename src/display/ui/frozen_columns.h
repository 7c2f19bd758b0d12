#pragma once

#include <QPointer>
#include <QTableView>

class QTableWidget;

namespace tarbek::display::ui {

// The first columns of a grid, in the order the grid shows them, kept in place while the grid scrolls sideways:
// a second view over the left edge of the grid's viewport that shares the
// grid's model, selection model and cell painting and shows only those
// columns. It follows the grid's column widths, row heights, vertical
// scrolling and size, and passes its clicks on to the grid, so that a click
// on a frozen cell acts exactly as one on the grid's own cell.
class FrozenColumns : public QTableView {
    Q_OBJECT

public:
    // Keeps columns 1 to `columns` of the grid in place, creating the block on
    // first use; 0 removes it.
    static void apply(QTableWidget& grid, int columns);
    // The block of a grid, or nullptr when it has none.
    static FrozenColumns* of(const QTableWidget& grid);

    // How many of the grid's columns, as shown, are kept in place.
    int columns() const { return m_columns; }
    // True when a column (0-based, of the model) is one of them.
    bool isFrozen(int column) const;
    // Takes over the grid's rows, widths and hidden columns after the grid
    // was painted with signals of its model held back.
    void follow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    FrozenColumns(QTableWidget& grid, int columns);
    void placeOverViewport();

    QTableWidget& m_grid;
    QPointer<QWidget> m_gridViewport;
    int m_columns;
};

} // namespace tarbek::display::ui
