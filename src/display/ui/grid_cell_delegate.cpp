#include "display/ui/grid_cell_delegate.h"

#include "display/ui/cell_text.h"
#include "display/ui/frozen_columns.h"
#include "display/ui/grid_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTableWidget>
#include <QTransform>

#include <cmath>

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
const QColor kCurrentRowLine(0x00, 0x00, 0x00);

bool isSelectedRow(const QAbstractItemView* view, const QModelIndex& index, int row)
{
    if (!view || !view->selectionModel() || row < 0 || row >= index.model()->rowCount(index.parent()))
        return false;
    return view->selectionModel()->isSelected(index.sibling(row, index.column()));
}

// Fills the screen pixels that lie wholly inside a rectangle of logical
// pixels. At 150 % a logical pixel covers one and a half screen pixels: a
// line drawn on it as usual spreads into the half pixel it shares with the
// row's text.
void fillWholePixels(QPainter& painter, const QRect& logical, const QColor& colour)
{
    const QTransform toDevice = painter.deviceTransform();
    const QRectF device = toDevice.mapRect(QRectF(logical));
    const QRectF whole(QPointF(std::ceil(device.left() - 1e-6), std::ceil(device.top() - 1e-6)),
                       QPointF(std::floor(device.right() + 1e-6), std::floor(device.bottom() + 1e-6)));
    if (whole.isEmpty())
        return;
    painter.fillRect(toDevice.inverted().mapRect(whole), colour);
}

// The grid draws its own lines, on the last pixel column and row of every
// cell, so that the current row can be marked on them: a card row has about
// half a pixel to spare around its text, and a frame inside the row would
// cover the tops of its kana and digits. A cell's right edge takes the
// grid's colour; its bottom edge is dark when it borders the current row
// (the row's own lower line, or the upper line of the row below, which this
// row draws).
void drawGridLines(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const QStyle* style = option.widget ? option.widget->style() : nullptr;
    const QColor gridColour = style ? QColor::fromRgba(static_cast<QRgb>(
                                          style->styleHint(QStyle::SH_Table_GridLineColor, &option, option.widget)))
                                    : option.palette.color(QPalette::Mid);
    const QRect& cell = option.rect;
    fillWholePixels(painter, QRect(cell.right(), cell.top(), 1, cell.height()), gridColour);
    const bool bordersCurrent = (option.state & QStyle::State_Selected) || isSelectedRow(view, index, index.row() + 1);
    fillWholePixels(painter, QRect(cell.left(), cell.bottom(), cell.width(), 1),
                    bordersCurrent ? kCurrentRowLine : gridColour);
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
    const QRect cell = cellInsideGridLines(option.rect);
    painter->save();
    painter->setClipRect(option.rect);
    // A locked button belongs to a row without a runner (below a small
    // field, or hidden by 目隠し): the row shows no buttons at all.
    if (button == 2) {
        painter->fillRect(cell, base);
    } else if (button == 0) {
        painter->fillRect(cell, roleColour(index, Qt::BackgroundRole, base));
        if (!text.isEmpty()) {
            painter->setPen(roleColour(index, Qt::ForegroundRole, option.palette.color(QPalette::Text)));
            drawLines(*painter, font, text, cell, alignment);
        }
    } else {
        // A raised face with its caption, drawn directly: a race card has
        // dozens of these and the style's push button costs far more per cell.
        const QRect face = cell.adjusted(1, 1, -1, -1);
        // The buttons of the current row light up, so that the runner in
        // hand is found at a glance even where the runner panel covers the
        // rest of it.
        const bool current = option.state & QStyle::State_Selected;
        const QColor faceColour = current
                                      ? kCurrentButtonFace
                                      : roleColour(index, Qt::BackgroundRole, option.palette.color(QPalette::Button));
        painter->fillRect(cell, base);
        painter->fillRect(face, faceColour);
        painter->setPen(faceColour.lighter(170));
        painter->drawLine(face.topLeft(), face.topRight());
        painter->drawLine(face.topLeft(), face.bottomLeft());
        painter->setPen(faceColour.darker(180));
        painter->drawLine(face.bottomLeft(), face.bottomRight());
        painter->drawLine(face.topRight(), face.bottomRight());
        if (!text.isEmpty()) {
            painter->setPen(roleColour(index, Qt::ForegroundRole, option.palette.color(QPalette::ButtonText)));
            drawLines(*painter, font, text, cell, Qt::AlignCenter);
        }
    }
    drawGridLines(*painter, option, index);
    painter->restore();
}

} // namespace tarbek::display::ui
