/*
 * Drives table and button widgets with simulated mouse clicks and reads their texts back for
 * comparison. Callers count columns and rows from 1, column first, while Qt counts from 0 and
 * takes the row first; the conversion happens here.
 */
#include "support_gui/grid_clicks.h"

#include <QAbstractButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace tarbek::test {

void clickCell(QTableWidget& table, int column, int row)
{
    // Column 2, row 3 becomes item(2, 1).
    QTableWidgetItem* item = table.item(row - 1, column - 1);
    if (!item) {
        ADD_FAILURE() << "no cell at column " << column << ", row " << row;
        return;
    }
    // Scrolling has to come first, because the rectangle is in viewport coordinates and changes
    // with the scroll position.
    table.scrollToItem(item);
    const QRect rect = table.visualItemRect(item);
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, rect.center());
}

void clickButton(QWidget& parent, const QString& objectName)
{
    if (auto* button = parent.findChild<QAbstractButton*>(objectName))
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

QString cellText(const QTableWidget& table, int column, int row)
{
    const QTableWidgetItem* item = table.item(row - 1, column - 1);
    return item ? item->text() : QString();
}

QStringList listNames(const QTableWidget& list)
{
    QStringList names;
    for (int row = 1; row <= list.rowCount(); ++row)
        names << cellText(list, 1, row);
    return names;
}

QStringList columnTexts(const QTableWidget& table, int column)
{
    QStringList texts;
    for (int row = 0; row < table.rowCount(); ++row) {
        // Cells without an item are skipped, so an index in the result need not match the row
        // number.
        if (const QTableWidgetItem* item = table.item(row, column - 1))
            texts.append(item->text().trimmed());
    }
    return texts;
}

QStringList allTexts(const QTableWidget& table)
{
    QStringList texts;
    for (int column = 1; column <= table.columnCount(); ++column)
        texts += columnTexts(table, column);
    return texts;
}

} // namespace tarbek::test
