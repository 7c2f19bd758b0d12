// Grid layouts from spread25 on screens of 15 and 12 device units per pixel.

#include "panel_test_support.h"

#include "display/grid_layout.h"
#include "support/temp_install.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using tarbek::display::GridLayout;
using tarbek::display::rowHeightsFilling;
using tarbek::display::SetGridLayout;
using tarbek::test::Fields;
using tarbek::test::insertRow;

namespace {

// Works on the spread25 table of a new installation. That table already holds the shipped layouts,
// so a test adds a row only when it needs chosen values.
class GridLayoutTable : public ::testing::Test {
protected:
    // A layout of 16 sized columns; the stored widths go on to column 37.
    void addLayout(int loopcol)
    {
        Fields fields = {{"fname", QStringLiteral("TEST_FRM")},
                         {"sname", QStringLiteral("Spread9")},
                         {"loopcol", loopcol},
                         {"Hcol", 10},
                         {"Hrow", 6},
                         {"Gtakasa", 15},
                         {"MaxRow", 8}};
        // constData() below points into these byte arrays, so the list must live until insertRow
        // has used the fields. Being static, it is also built just once.
        static const QByteArrayList names = [] {
            QByteArrayList list;
            for (int column = 1; column <= 37; ++column)
                list << (column <= 2 ? "Col" : "col") + QByteArray::number(column);
            return list;
        }();
        // The width changes from 31 to 62 after column 16, so a result shows at once whether a
        // column beyond loopcol 16 was read.
        for (int column = 1; column <= 37; ++column)
            fields.push_back({names.at(column - 1).constData(), column <= 16 ? 31 : 62});
        insertRow(m_install.database(), QStringLiteral("spread25"), fields);
    }

    std::optional<GridLayout> layout(int twipsPerPixel)
    {
        return SetGridLayout(m_install.database(), QStringLiteral("TEST_FRM"), QStringLiteral("Spread9"), true,
                             twipsPerPixel);
    }

    tarbek::test::TempInstall m_install;
};

TEST_F(GridLayoutTable, StoredValuesUnchangedAtFifteenUnitsPerPixel)
{
    addLayout(16);

    // At 15 units per pixel nothing is scaled: the height of 15 is exactly one pixel, as the last
    // check shows.
    const std::optional<GridLayout> grid = layout(15);

    ASSERT_TRUE(grid.has_value());
    EXPECT_DOUBLE_EQ(grid->rowHeight, 15);
    EXPECT_EQ(grid->sizedRows, 8);
    EXPECT_EQ(grid->columnWidths, QList<double>(16, 31));
    EXPECT_EQ(grid->visibleColumns, 10);
    EXPECT_EQ(grid->visibleRows, 6);
    EXPECT_TRUE(grid->autoSize);
    EXPECT_DOUBLE_EQ(grid->toPixels(grid->rowHeight), 1);
}

TEST_F(GridLayoutTable, HeightsScaleByFifteenAndWidthsByFifteenAndAHalfAtTwelve)
{
    addLayout(16);

    // The height goes by 15: 15 / 15 × 12 = 12. The widths go by 15.5: 31 / 15.5 × 12 = 24, where
    // dividing by 15 would give 24.8. Counts of rows and columns are not scaled.
    const std::optional<GridLayout> grid = layout(12);

    ASSERT_TRUE(grid.has_value());
    EXPECT_DOUBLE_EQ(grid->rowHeight, 12);
    // loopcol 16: columns 17 and later keep their design width.
    ASSERT_EQ(grid->columnWidths.size(), 16);
    for (double width : grid->columnWidths)
        EXPECT_DOUBLE_EQ(width, 24);
    EXPECT_EQ(grid->visibleColumns, 10);
    EXPECT_EQ(grid->visibleRows, 6);
}

TEST_F(GridLayoutTable, LoopcolBeyondTheStoredWidthsStopsAtColumn37)
{
    // Only 37 widths are stored, so a loopcol of 40 must not ask for columns 38 to 40. Index 16 is
    // column 17, the first with a width of 62.
    addLayout(40);

    const std::optional<GridLayout> grid = layout(15);

    ASSERT_TRUE(grid.has_value());
    ASSERT_EQ(grid->columnWidths.size(), 37);
    EXPECT_DOUBLE_EQ(grid->columnWidths.at(16), 62);
}

TEST_F(GridLayoutTable, GridWithoutRowKeepsItsDesign)
{
    // A missing row is no error: the empty optional tells the caller to leave the grid as
    // designed.
    EXPECT_FALSE(SetGridLayout(m_install.database(), QStringLiteral("MAIN_FRM"), QStringLiteral("Spread1V2"), true, 15)
                     .has_value());
}

TEST_F(GridLayoutTable, ShippedLayoutOfThePayoutGrid)
{
    // No row is added here; the expected figures are those the installation brings along.
    const std::optional<GridLayout> grid =
        SetGridLayout(m_install.database(), QStringLiteral("MAIN_FRM"), QStringLiteral("Spread3V2"), true, 15);

    ASSERT_TRUE(grid.has_value());
    EXPECT_EQ(grid->columnWidths.size(), 16);
    EXPECT_DOUBLE_EQ(grid->columnWidths.at(0), 300);
    EXPECT_DOUBLE_EQ(grid->columnWidths.at(15), 690);
    EXPECT_DOUBLE_EQ(grid->rowHeight, 225);
    EXPECT_EQ(grid->sizedRows, 8);
}

TEST(RowHeightsFilling, RowsGrowAlikeUpToTheirLimitWithinTheRoom)
{
    // Rows grow by one common factor, room over total height, capped by the limit. For a room of
    // 100 it is 100 / 57 = 1.754, so 27 becomes 47.4 and 15 becomes 26.3. Cut to whole pixels that
    // is 47, 26 and 26, or 99 in all, which leaves one pixel unused.
    const struct {
        QList<int> heights;
        int room;
        double limit;
        QList<int> grown;
    } cases[] = {
        {{27, 15, 15}, 50, 2.5, {27, 15, 15}},   // a view lower than the rows keeps them
        {{27, 15, 15}, 57, 2.5, {27, 15, 15}},   // exactly as high
        {{27, 15, 15}, 114, 2.5, {54, 30, 30}},  // twice as high: each row doubles
        {{27, 15, 15}, 100, 2.5, {47, 26, 26}},  // whole pixels, never more than the room
        {{27, 15, 15}, 1000, 2.0, {54, 30, 30}}, // no taller than the limit
        {{27, 15, 15}, 1000, 1.0, {27, 15, 15}}, // a limit of 1 keeps them
        {{}, 500, 2.0, {}},
    };
    for (const auto& c : cases) {
        const QList<int> grown = rowHeightsFilling(c.heights, c.room, c.limit);
        EXPECT_EQ(grown, c.grown) << c.room << " px, limit " << c.limit;
        // Rows never shrink, so where the room is smaller than they are, their own total is the
        // bound instead of the room.
        const int given = std::accumulate(c.heights.cbegin(), c.heights.cend(), 0);
        EXPECT_LE(std::accumulate(grown.cbegin(), grown.cend(), 0), std::max(c.room, given));
    }
}

} // namespace
