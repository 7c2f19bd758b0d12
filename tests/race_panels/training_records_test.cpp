// The training grid: three workouts with their own "前" marks, the counts and
// comments of rows 5 to 7, and the runners that show nothing.

#include "panel_test_support.h"

#include "display/training_records.h"
#include "support/temp_install.h"

#include <gtest/gtest.h>

using tarbek::display::GridData;
using tarbek::display::Sp_Set_1;
using tarbek::test::columnTexts;
using tarbek::test::insertRow;
using tarbek::test::text;

namespace {

// addTraining and read both use this pair of keys, so an inserted row is the one looked up.
const QString kRace = QStringLiteral("042002030811");
const QString kHorse = QStringLiteral("1234567");

class TrainingRecords : public ::testing::Test {
protected:
    // Takes the fields by value because it puts the two key columns in front of them; a test lists
    // only the training columns it cares about.
    void addTraining(tarbek::test::Fields fields)
    {
        fields.insert(fields.begin(), {{"RACECD", kRace}, {"UMACD", kHorse}});
        insertRow(m_install.database(), QStringLiteral("W_SEI2調教"), fields);
    }

    // Works without an inserted row too, which is the case of the last test.
    GridData read() { return Sp_Set_1(m_install.database(), kRace, kHorse); }

    tarbek::test::TempInstall m_install;
};

TEST_F(TrainingRecords, WorkoutsInRowsTwoToFourAndSummaryInRowsFiveToSeven)
{
    // One database row holds all three workouts: the first in columns without a suffix, the others
    // in columns ending in 2 and 3. Workout n is shown in grid row n + 1, below the header.
    // Columns left out here test how missing values are shown.
    addTraining({{"TKKFLG", QStringLiteral("1")},
                 {"TKKSKYCD", QStringLiteral("助手")},
                 {"TKNEGAHI", QStringLiteral("20020410")},
                 {"TKBASYO", QStringLiteral("美浦")},
                 {"TKCOURSE", QStringLiteral("南Ｗ")},
                 {"TKBABA", QStringLiteral("良")},
                 {"TK8F", QStringLiteral("")},
                 {"TK7F", QStringLiteral("")},
                 {"TK6F", QStringLiteral("82.1")},
                 {"TK5F", QStringLiteral("66.0")},
                 {"TK4F", QStringLiteral("51.5")},
                 {"TK3F", QStringLiteral("38.0")},
                 {"TK1F", QStringLiteral("12.4")},
                 {"TKNANBU", QStringLiteral("内")},
                 {"TKASIRO", QStringLiteral("馬なり")},
                 {"TKYAJIR", QStringLiteral("4")},
                 {"TKZF", QStringLiteral("  ")},
                 {"TKKFLG2", QStringLiteral("0")},
                 {"TKNEGAHI2", QStringLiteral("20020403")},
                 {"TKBASYO2", QStringLiteral("美浦")},
                 {"TKYAJIR2", QStringLiteral("1")},
                 {"TKZF2", QStringLiteral(" 併せ遅れ ")},
                 {"TKKFLG3", QStringLiteral("1")},
                 {"TKBASYO3", QStringLiteral("坂路")},
                 {"調教本数コース", QStringLiteral("05")},
                 {"調教本数坂路", QStringLiteral("12")},
                 {"TKA", QStringLiteral(" 古馬500万 ")},
                 {"調教短評", QStringLiteral("動き軽快")}});

    const GridData grid = read();

    // Stops here if the grid has another shape, as the cell checks below rely on 17 columns and 7
    // rows.
    ASSERT_EQ(grid.columnCount(), 17);
    ASSERT_EQ(grid.rowCount(), 7);
    EXPECT_EQ(text(grid, 1, 1), "前回");
    EXPECT_EQ(text(grid, 7, 1), "８Ｆ");
    EXPECT_EQ(text(grid, 17, 1), "調教例外");

    // A TKKFLG of "1" leaves the mark cell empty; the "0" of workout 2 sets the mark.
    EXPECT_EQ(text(grid, 1, 2), "");
    EXPECT_EQ(text(grid, 2, 2), "助手");
    // The date loses its year: "20020410" becomes "04/10".
    EXPECT_EQ(text(grid, 3, 2), "04/10");
    EXPECT_EQ(text(grid, 4, 2), "美浦");
    EXPECT_EQ(text(grid, 9, 2), "82.1");
    EXPECT_EQ(text(grid, 13, 2), "12.4");
    EXPECT_EQ(text(grid, 15, 2), "馬なり");
    // The code in TKYAJIR is turned into a symbol: "4" gives an upward arrow, and the "1" of
    // workout 2 a double circle.
    EXPECT_EQ(text(grid, 16, 2), "\u2191");
    // TKZF is present but blank, and trimming leaves an empty text. That differs from the missing
    // column of workout 3 below.
    EXPECT_EQ(text(grid, 17, 2), "");

    // Workout 2 was the previous race: its mark stands in its own row.
    EXPECT_EQ(text(grid, 1, 3), "前");
    EXPECT_EQ(text(grid, 3, 3), "04/03");
    EXPECT_EQ(text(grid, 16, 3), "\u25CE");
    // The blanks around the stored note are trimmed.
    EXPECT_EQ(text(grid, 17, 3), "併せ遅れ");
    EXPECT_EQ(text(grid, 1, 4), "");
    EXPECT_EQ(text(grid, 4, 4), "坂路");
    // A missing extra note of workout 3 shows as one full-width space.
    EXPECT_EQ(text(grid, 17, 4), "\u3000");

    EXPECT_EQ(columnTexts(grid, 2, 5, 7), (std::vector<std::string>{"コース", "坂路", "プール"}));
    // The counts are shown as numbers, so "05" loses its leading zero. No count was stored for the
    // third label, and it shows as 0, not as an empty cell.
    EXPECT_EQ(columnTexts(grid, 3, 5, 7), (std::vector<std::string>{"5", "12", "0"}));
    EXPECT_EQ(columnTexts(grid, 16, 5, 7), (std::vector<std::string>{"併せ", "短評", "休養"}));
    // The third comment was not stored and shows as a full-width space, like the missing note of
    // workout 3.
    EXPECT_EQ(columnTexts(grid, 17, 5, 7), (std::vector<std::string>{"古馬500万", "動き軽快", "\u3000"}));
}

TEST_F(TrainingRecords, FirstWorkoutWithoutPlaceLeavesTheGridEmpty)
{
    // The place of the first workout decides for the whole grid. Workout 2 has a place and a mark
    // and a course count is stored, yet none of them may appear.
    addTraining({{"TKBASYO", QStringLiteral("")},
                 {"TKKFLG2", QStringLiteral("0")},
                 {"TKBASYO2", QStringLiteral("美浦")},
                 {"調教本数コース", QStringLiteral("05")}});

    const GridData grid = read();

    EXPECT_EQ(text(grid, 1, 1), "前回");
    // Covers every cell below the header, so the fixed labels of rows 5 to 7 must be absent as
    // well.
    for (int row = 2; row <= 7; ++row) {
        for (int column = 1; column <= 17; ++column)
            EXPECT_EQ(text(grid, column, row), "") << column << "," << row;
    }
}

TEST_F(TrainingRecords, RunnerWithoutRowShowsTheHeaderOnly)
{
    const GridData grid = read();
    EXPECT_EQ(text(grid, 16, 1), "矢印");
    EXPECT_EQ(text(grid, 4, 2), "");
    // With a row present this cell would hold the first label of the summary block; without one,
    // even that label is left out.
    EXPECT_EQ(text(grid, 2, 5), "");
}

} // namespace
