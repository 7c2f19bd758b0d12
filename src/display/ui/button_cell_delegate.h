#pragma once

#include <QStyledItemDelegate>

namespace tarbek::display::ui {

// Draws the grid cells that are buttons as push buttons with their caption;
// other cells are drawn as usual.
class ButtonCellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace tarbek::display::ui
