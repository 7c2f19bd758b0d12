#pragma once

#include <QFont>
#include <QRect>
#include <QStringList>

class QFontMetricsF;
class QModelIndex;

namespace tarbek::display::ui {

// How a grid cell's text is laid out in its rectangle: on one line when it
// fits, otherwise broken at character boundaries into as many lines as the
// row's height holds. Nothing is elided; a text that still does not fit is
// clipped by its cell, which the readability test counts.

// A cell's rectangle as the grid lays it out, less the grid lines that its
// painting draws on its last pixel column and row.
QRect cellInsideGridLines(const QRect& cellRect);

// The area of a cell that holds text: the cell (inside its grid lines) less
// its side margins.
QRect cellTextArea(const QRect& cellRect);

// The height of one text line: the font's em, in which the Japanese faces
// draw every glyph.
int cellLineHeight(const QFont& font);

// The lines a text is drawn in within an area. A text that does not fit loses
// its blanks at both ends first; blanks at a line break are dropped, so
// "ス　　　１" becomes ス over １ in a narrow column.
QStringList cellTextLines(const QFontMetricsF& metrics, const QString& text, const QRect& area, int lineHeight);

// True when every line fits the area's width and all lines its height.
bool cellTextFits(const QFontMetricsF& metrics, const QStringList& lines, const QRect& area, int lineHeight);

// The font a cell is painted with: the view's font with the cell's own
// changes (bold) on top.
QFont cellFont(const QFont& viewFont, const QModelIndex& index);

} // namespace tarbek::display::ui
