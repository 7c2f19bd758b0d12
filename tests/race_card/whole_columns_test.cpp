#include "display/whole_columns.h"

#include <gtest/gtest.h>

using tarbek::display::wholeColumnMaximum;
using tarbek::display::wholeColumnOffset;

namespace {

// Columns of 40, 60, 50 and 30 pixels scroll behind the frozen ones; the
// grid can scroll by 120 at most, so it rests at 0, 40, 100 and 120 (the last
// column's end at the right edge).
TEST(WholeColumns, AMoveComesToRestAtTheNextColumnStartInItsDirection)
{
    const QList<int> widths = {40, 60, 50, 30};
    const struct {
        int value;
        int previous;
        int expected;
        const char* why;
    } cases[] = {
        {0, 0, 0, "at the start"},
        {1, 0, 40, "one pixel right goes on to the next column"},
        {20, 0, 40, "a wheel step right"},
        {39, 40, 0, "one pixel left goes back a column"},
        {70, 40, 100, "right from the second column"},
        {101, 100, 120, "right from the third: the end"},
        {120, 100, 120, "dragged to the end"},
        {200, 0, 120, "beyond the end"},
        {110, 120, 100, "left from the end"},
        {-5, 40, 0, "beyond the start"},
        {55, 55, 40, "not moved: the nearest"},
        {75, 75, 100, "not moved: the nearest, right"},
        {40, 0, 40, "exactly at a column start"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wholeColumnOffset(widths, 120, c.value, c.previous), c.expected) << c.why;
}

// Scrolled fully right, a scrolled column starts at the frozen columns' edge:
// the largest offset goes on to the next column start.
TEST(WholeColumns, TheFurthestOffsetIsAColumnStart)
{
    const QList<int> widths = {40, 60, 50, 30};
    const struct {
        int maximum;
        int expected;
    } cases[] = {
        {120, 150}, // at 120 the third column is cut by 20 px: on to the fourth's start
        {100, 100}, // already a column start
        {101, 150}, {1, 40}, {0, 0}, {-3, 0}, {180, 180}, // the whole width: nothing beyond
    };
    for (const auto& c : cases)
        EXPECT_EQ(wholeColumnMaximum(widths, c.maximum), c.expected) << c.maximum;
}

TEST(WholeColumns, AGridThatDoesNotScrollStaysAtZero)
{
    EXPECT_EQ(wholeColumnOffset({40, 60}, 0, 30, 0), 0);
    EXPECT_EQ(wholeColumnOffset({}, 50, 30, 0), 50) << "no columns: only the ends";
}

} // namespace
