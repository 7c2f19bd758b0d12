#include "display/ui/button_cell_delegate.h"

#include "display/ui/grid_painter.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionButton>

namespace tarbek::display::ui {

void ButtonCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int button = index.data(ButtonRole).toInt();
    if (button == 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionButton face;
    face.rect = option.rect.adjusted(1, 1, -1, -1);
    face.text = index.data(Qt::DisplayRole).toString();
    face.state = QStyle::State_Raised;
    if (button == 1)
        face.state |= QStyle::State_Enabled;
    const QVariant background = index.data(Qt::BackgroundRole);
    painter->save();
    if (background.canConvert<QBrush>())
        painter->fillRect(option.rect, background.value<QBrush>());
    face.palette = option.palette;
    if (background.canConvert<QBrush>())
        face.palette.setBrush(QPalette::Button, background.value<QBrush>());
    const QVariant foreground = index.data(Qt::ForegroundRole);
    if (foreground.canConvert<QBrush>())
        face.palette.setBrush(QPalette::ButtonText, foreground.value<QBrush>());
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &face, painter, option.widget);
    painter->restore();
}

} // namespace tarbek::display::ui
