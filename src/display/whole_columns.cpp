/*
 * Adds up column widths from the left to find the offsets where a column starts; a negative width
 * counts as 0.
 */
#include "display/whole_columns.h"

#include <algorithm>
#include <cstdlib>

namespace tarbek::display {

int wholeColumnOffset(const QList<int>& scrolledWidths, int maximum, int value, int previous)
{
    if (maximum <= 0)
        return 0;
    value = std::clamp(value, 0, maximum);
    QList<int> resting = {0};
    int start = 0;
    for (const int width : scrolledWidths) {
        start += std::max(0, width);
        if (start >= maximum)
            break;
        resting.append(start);
    }
    resting.append(maximum);

    // Widths 50, 80, 60 with maximum 100 rest at 0, 50 and 100: asked for 60, a move from 50 goes
    // on to 100, one from 100 back to 50.
    const auto after = std::lower_bound(resting.cbegin(), resting.cend(), value);
    if (*after == value)
        return value;
    const int above = *after;
    const int below = *(after - 1);
    if (value > previous)
        return above;
    if (value < previous)
        return below;
    return value - below <= above - value ? below : above;
}

// With the same widths and maximum 100 this gives 130, the third column's start.
int wholeColumnMaximum(const QList<int>& scrolledWidths, int maximum)
{
    if (maximum <= 0)
        return 0;
    int start = 0;
    for (const int width : scrolledWidths) {
        if (start >= maximum)
            return start;
        start += std::max(0, width);
    }
    return maximum;
}

} // namespace tarbek::display
