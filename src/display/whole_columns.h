#pragma once

#include <QList>

namespace tarbek::display {

// Where a grid that scrolls sideways comes to rest, so that no column is cut
// at the edge of its frozen columns: the scroll offset (pixels) at which a
// scrolled column starts right at that edge, or the largest offset, at which
// the last column ends at the grid's right edge.
//
// `scrolledWidths` are the widths of the columns that scroll, in the order
// shown; `maximum` is the largest offset; `value` the offset asked for and
// `previous` the offset before. A move goes on to the next resting place in
// its direction, so that a small step of the wheel or the scroll bar still
// moves a whole column; an offset that did not move comes to the nearest.
int wholeColumnOffset(const QList<int>& scrolledWidths, int maximum, int value, int previous);

// How far a grid scrolls sideways at most so that, scrolled fully right, a
// scrolled column starts right at the frozen columns' edge: `maximum` (where
// the last column ends at the right edge) taken on to the next column start.
// Scrolled that far the grid shows an empty strip after its last column
// instead of a column cut at the frozen columns, a strip of colour whose
// text cannot be shown.
int wholeColumnMaximum(const QList<int>& scrolledWidths, int maximum);

} // namespace tarbek::display
