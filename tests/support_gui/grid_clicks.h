#pragma once

#include <QString>
#include <QStringList>

class QTableWidget;
class QWidget;

namespace tarbek::test {

// Reading and clicking the widgets of the offscreen windows as a user would.

// Clicks the cell of a table (1-based column and row) with the mouse, after
// scrolling it into view.
void clickCell(QTableWidget& table, int column, int row);
// Clicks the button of that object name inside parent; nothing when missing.
void clickButton(QWidget& parent, const QString& objectName);
// The text of a cell (1-based column and row); empty when it has no item.
QString cellText(const QTableWidget& table, int column, int row);
// The texts of a one-column list, top to bottom.
QStringList listNames(const QTableWidget& list);
// The trimmed texts of one column (1-based), top to bottom, without empty items.
QStringList columnTexts(const QTableWidget& table, int column);
// The trimmed texts of every column, left to right.
QStringList allTexts(const QTableWidget& table);

} // namespace tarbek::test
