#include "display/ui/grid_cell_delegate.h"

#include "display/ui/cell_text.h"
#include "display/ui/frozen_columns.h"
#include "display/ui/grid_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTableWidget>

namespace tarbek::display::ui {

namespace {

QColor roleColour(const QModelIndex& index, int role, const QColor& fallback)
{
    const QVariant value = index.data(role);
    return value.canConvert<QBrush>() ? value.value<QBrush>().color() : fallback;
}

void drawLines(QPainter& painter, const QFont& font, const QString& text, const QRect& cell, Qt::Alignment alignment)
{
    const QFontMetricsF metrics(font);
    const QRect area = cellTextArea(cell);
    const int lineHeight = cellLineHeight(font);
    const QStringList lines = cellTextLines(metrics, text, area, lineHeight);
    // The lines sit in the middle of the cell, each centred in its em box.
    const double blockTop = area.top() + (area.height() - lines.size() * lineHeight) / 2.0;
    const double baselineInLine = (lineHeight + metrics.ascent() - metrics.descent()) / 2.0;
    painter.setFont(font);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const double width = metrics.horizontalAdvance(line);
        double x = area.left();
        if (alignment & Qt::AlignRight)
            x = area.right() + 1 - width;
        else if (alignment & Qt::AlignHCenter)
            x = area.left() + (area.width() - width) / 2.0;
        painter.drawText(QPointF(x, blockTop + i * lineHeight + baselineInLine), line);
    }
}

const QColor kCurrentButtonFace(0xFF, 0xD0, 0x00);

// The current row of a grid that has the keyboard (its selected row) is
// framed above and below by a dark and a light line, which shows on every
// cell colour without covering the colours themselves.
void markCurrentRow(QPainter& painter, const QRect& cell)
{
    const int left = cell.left();
    const int right = cell.right();
    painter.setPen(QColor(0x00, 0x00, 0x00));
    painter.drawLine(left, cell.top(), right, cell.top());
    painter.drawLine(left, cell.bottom(), right, cell.bottom());
    painter.setPen(QColor(0xFF, 0xFF, 0xFF));
    painter.drawLine(left, cell.top() + 1, right, cell.top() + 1);
    painter.drawLine(left, cell.bottom() - 1, right, cell.bottom() - 1);
}

// True when the cell lies wholly in the part of its view that shows it: not
// cut by the viewport's edges, nor half under the grid's frozen columns. A
// cell that could not be whole in any place (larger than the view) counts as
// whole.
bool wholeInView(const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    if (!view)
        return true;
    QRect visible = view->viewport()->rect();
    if (const auto* table = qobject_cast<const QTableWidget*>(view)) {
        const FrozenColumns* frozen = FrozenColumns::of(*table);
        if (frozen && frozen->isVisible() && !frozen->isFrozen(index.column()))
            visible.setLeft(frozen->width());
    }
    if (option.rect.width() > visible.width() || option.rect.height() > visible.height())
        return true;
    return visible.contains(option.rect);
}

} // namespace

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int button = index.data(ButtonRole).toInt();
    // A cell cut at the edge of the view shows its colour but no text, so
    // that no figure is read with digits missing ("86.2" as "86.").
    const QString text = wholeInView(option, index) ? index.data(Qt::DisplayRole).toString() : QString();
    const QFont font = cellFont(option.font, index);
    const auto alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    const QColor base = option.palette.color(QPalette::Base);
    painter->save();
    painter->setClipRect(option.rect);
    // A locked button belongs to a row without a runner (below a small
    // field, or hidden by 目隠し): the row shows no buttons at all.
    if (button == 2) {
        painter->fillRect(option.rect, base);
        painter->restore();
        return;
    }
    if (button == 0) {
        painter->fillRect(option.rect, roleColour(index, Qt::BackgroundRole, base));
        if (!text.isEmpty()) {
            painter->setPen(roleColour(index, Qt::ForegroundRole, option.palette.color(QPalette::Text)));
            drawLines(*painter, font, text, option.rect, alignment);
        }
        if (option.state & QStyle::State_Selected)
            markCurrentRow(*painter, option.rect);
        painter->restore();
        return;
    }
    // A raised face with its caption, drawn directly: a race card has dozens
    // of these and the style's push button costs far more per cell.
    const QRect face = option.rect.adjusted(1, 1, -1, -1);
    // The buttons of the current row light up, so that the runner in hand is
    // found at a glance even where the runner panel covers the rest of it.
    const bool current = option.state & QStyle::State_Selected;
    const QColor faceColour =
        current ? kCurrentButtonFace : roleColour(index, Qt::BackgroundRole, option.palette.color(QPalette::Button));
    painter->fillRect(option.rect, base);
    painter->fillRect(face, faceColour);
    painter->setPen(faceColour.lighter(170));
    painter->drawLine(face.topLeft(), face.topRight());
    painter->drawLine(face.topLeft(), face.bottomLeft());
    painter->setPen(faceColour.darker(180));
    painter->drawLine(face.bottomLeft(), face.bottomRight());
    painter->drawLine(face.topRight(), face.bottomRight());
    if (!text.isEmpty()) {
        painter->setPen(roleColour(index, Qt::ForegroundRole, option.palette.color(QPalette::ButtonText)));
        drawLines(*painter, font, text, option.rect, Qt::AlignCenter);
    }
    if (option.state & QStyle::State_Selected)
        markCurrentRow(*painter, option.rect);
    painter->restore();
}

} // namespace tarbek::display::ui
