/*
 * Paints a grid cell as a raised button when the model's ButtonRole value is not zero, and leaves
 * other cells to the base delegate. The same value sets the caption's look: 1 takes the cell's own
 * text colour, other non-zero values the palette's disabled one.
 */
#include "display/ui/button_cell_delegate.h"

#include "display/ui/grid_painter.h"

#include <QPainter>

namespace tarbek::display::ui {

void ButtonCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A cell without this role gives an invalid value, which toInt turns into 0, so it is drawn as
    // an ordinary cell.
    const int button = index.data(ButtonRole).toInt();
    if (button == 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // A raised face with its caption, drawn directly: a race card has dozens
    // of these and the style's push button costs far more per cell.
    const QRect face = option.rect.adjusted(1, 1, -1, -1);
    const QVariant background = index.data(Qt::BackgroundRole);
    const QColor faceColour =
        background.canConvert<QBrush>() ? background.value<QBrush>().color() : option.palette.color(QPalette::Button);
    painter->save();
    // The base delegate is bypassed here, so the one-pixel rim around the face has to be filled
    // too.
    painter->fillRect(option.rect, option.palette.color(QPalette::Base));
    painter->fillRect(face, faceColour);
    painter->setPen(faceColour.lighter(170));
    painter->drawLine(face.topLeft(), face.topRight());
    painter->drawLine(face.topLeft(), face.bottomLeft());
    // Drawn after the light edges, the dark ones take the two corner pixels they share.
    painter->setPen(faceColour.darker(180));
    painter->drawLine(face.bottomLeft(), face.bottomRight());
    painter->drawLine(face.topRight(), face.bottomRight());
    const QString caption = index.data(Qt::DisplayRole).toString();
    if (!caption.isEmpty()) {
        const QVariant foreground = index.data(Qt::ForegroundRole);
        QColor text = foreground.canConvert<QBrush>() ? foreground.value<QBrush>().color()
                                                      : option.palette.color(QPalette::ButtonText);
        // This replaces even a text colour set by the model.
        if (button != 1)
            text = option.palette.color(QPalette::Disabled, QPalette::ButtonText);
        painter->setPen(text);
        painter->setFont(option.font);
        painter->drawText(face, Qt::AlignCenter, caption);
    }
    painter->restore();
}

} // namespace tarbek::display::ui
