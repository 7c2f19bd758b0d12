#pragma once

#include <QStyledItemDelegate>

namespace tarbek::display::ui {

// Paints every cell of the grids: its background, and its text on one line or
// broken into the lines its row holds, never elided. Cells that are buttons
// are drawn as raised faces with their caption. Selected cells, the current
// row of a grid used by keyboard, are framed above and below.
class GridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace tarbek::display::ui
