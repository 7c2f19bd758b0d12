#include "display/ui/card_keyboard.h"

#include "display/card_marks.h"
#include "display/race_card.h"
#include "display/ui/grid_painter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>
#include <cstdlib>

namespace tarbek::display::ui {

CardKeyboard::CardKeyboard(QTableWidget& card) : QObject(&card), m_card(card)
{
    card.setFocusPolicy(Qt::StrongFocus);
    // Tab leaves the card for the next control instead of walking its cells.
    card.setTabKeyNavigation(false);
    card.setSelectionBehavior(QAbstractItemView::SelectRows);
    // The frozen columns always show the current runner: moving between
    // runners never scrolls the card back to its left edge.
    card.setAutoScroll(false);
    card.installEventFilter(this);
    connect(card.selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        const int row = current.row() + 1;
        if (current.isValid() && row != m_row && isRunnerRow(row))
            setCurrentRow(row);
    });
}

void CardKeyboard::setCurrentRow(int row)
{
    m_row = isRunnerRow(row) ? row : 0;
    mark();
}

void CardKeyboard::forgetCurrentRow()
{
    m_row = 0;
    m_card.selectionModel()->clear();
}

bool CardKeyboard::isRunnerRow(int row) const
{
    return row >= 2 && row <= m_card.rowCount() && isPressableButton(m_card, card_column::Detail, row);
}

void CardKeyboard::moveBy(int step)
{
    // Without a current runner any move starts at the first one.
    if (m_row == 0) {
        setCurrentRow(2);
        return;
    }
    const int direction = step < 0 ? -1 : 1;
    int row = m_row;
    for (int moved = 0; moved < std::abs(step) && isRunnerRow(row + direction); ++moved)
        row += direction;
    setCurrentRow(row);
}

void CardKeyboard::mark()
{
    QItemSelectionModel* selection = m_card.selectionModel();
    if (m_row > 0)
        showWholeRow();
    if (m_row == 0 || !m_card.hasFocus()) {
        selection->clearSelection();
        return;
    }
    const QModelIndex current = selection->currentIndex();
    const int column = current.isValid() ? current.column() : 0;
    selection->setCurrentIndex(m_card.model()->index(m_row - 1, column),
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CardKeyboard::showWholeRow()
{
    // Up or down only: the sideways scroll stays where the user left it.
    const int top = m_card.rowViewportPosition(m_row - 1);
    const int bottom = top + m_card.rowHeight(m_row - 1);
    QScrollBar* down = m_card.verticalScrollBar();
    const int height = m_card.viewport()->height();
    if (top < 0)
        down->setValue(down->value() + top);
    else if (bottom > height)
        down->setValue(down->value() + std::min(top, bottom - height));
}

bool CardKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_card)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (!isRunnerRow(m_row))
            m_row = isRunnerRow(2) ? 2 : 0;
        mark();
        return false;
    case QEvent::FocusOut:
        mark();
        return false;
    case QEvent::KeyPress:
        break;
    default:
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    QScrollBar* sideways = m_card.horizontalScrollBar();
    switch (key->key()) {
    case Qt::Key_Up:
        moveBy(-1);
        return true;
    case Qt::Key_Down:
        moveBy(1);
        return true;
    case Qt::Key_Home:
    case Qt::Key_PageUp:
        moveBy(-kCardRows);
        return true;
    case Qt::Key_End:
    case Qt::Key_PageDown:
        moveBy(kCardRows);
        return true;
    // The card comes to rest at whole columns: a step of one pixel goes on
    // to the next column in its direction.
    case Qt::Key_Left:
        sideways->setValue(sideways->value() - 1);
        return true;
    case Qt::Key_Right:
        sideways->setValue(sideways->value() + 1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_row > 0)
            emit detailRequested(m_row);
        return true;
    case Qt::Key_Escape:
        emit closeRequested();
        return true;
    default:
        break;
    }
    if (const auto userMark = userMarkForKey(key->key())) {
        if (m_row > 0)
            emit markRequested(m_row, *userMark);
        return true;
    }
    return false;
}

} // namespace tarbek::display::ui
