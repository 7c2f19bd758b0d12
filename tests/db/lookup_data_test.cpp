// The lookup rows a new database ships with.

#include "db_test_support.h"

#include "support/temp_install.h"

#include <gtest/gtest.h>

namespace {

// The rows checked here are in a new database without any test adding them: the rates of T_指数 and
// the spread25 layout of one grid. The first test counts the rates and then asks for each kind,
// pattern and rank by itself; the second adds up the stored sizes and holds them against the grid.
// Each test has its own TempInstall, which must outlive the database reference taken from it.
TEST(LookupData, RateTableHasAFallingRateForEveryKindPatternAndRank)
{
    tarbek::test::TempInstall install;
    auto& database = install.database();
    // 2 kinds × 3 patterns × 18 ranks make 108 rows. Together with exactly one row for each
    // combination below, this leaves no room for a stray or doubled row.
    EXPECT_EQ(tarbek::test::rowCount(database, QStringLiteral("T_指数")), 2 * 3 * 18);

    for (const QString& kind : {QStringLiteral("R"), QStringLiteral("N")}) {
        for (const int pattern : {1, 3, 4}) {
            SCOPED_TRACE(QStringLiteral("%1 pattern %2").arg(kind).arg(pattern).toStdString());
            // The lookup of the index computation, one rank at a time.
            double previous = 0;
            for (int rank = 1; rank <= 18; ++rank) {
                const auto rate = database.query(
                    QStringLiteral(" SELECT 率, typeof(率) AS kind From T_指数 where 識別=? and oddsptn =? and 順位=?"),
                    {kind, pattern, rank});
                ASSERT_EQ(rate.rowCount(), 1) << "rank " << rank;
                EXPECT_EQ(rate.value(QStringLiteral("kind")), QStringLiteral("real"));
                const double value = rate.value(QStringLiteral("率")).toDouble();
                EXPECT_GT(value, 0.0) << "rank " << rank;
                // Rank 1 has no rank before it. From rank 2 on the rate must be strictly lower, so
                // two equal neighbours fail too.
                if (rank > 1) {
                    EXPECT_LT(value, previous) << "rank " << rank;
                }
                previous = value;
            }
        }
    }
    // Pattern 2 is never produced, so it has no rates.
    EXPECT_TRUE(database.query(QStringLiteral("SELECT * FROM T_指数 WHERE oddsptn = ?"), {2}).isEmpty());
}

TEST(LookupData, PayoutGridLayoutFitsTheGrid)
{
    tarbek::test::TempInstall install;
    const auto layout =
        install.database().query(QStringLiteral("SELECT * FROM spread25 WHERE fname = ? AND sname = ?;"),
                                 {QStringLiteral("MAIN_FRM"), QStringLiteral("Spread3V2")});
    ASSERT_EQ(layout.rowCount(), 1);

    // The grid is 553 × 129 pixels with 16 columns and 8 rows; the table holds
    // 1/15 pixel.
    const int loopcol = layout.value(QStringLiteral("loopcol")).toInt();
    // This count also builds the column names read below, col1 to col16.
    EXPECT_EQ(loopcol, 16);
    EXPECT_EQ(layout.value(QStringLiteral("Hcol")).toInt(), 16);
    double width = 0;
    for (int column = 1; column <= loopcol; ++column) {
        const double columnWidth = layout.value(QStringLiteral("col%1").arg(column)).toDouble();
        EXPECT_GT(columnWidth, 0.0) << "column " << column;
        width += columnWidth;
    }
    // The sum must lie between 7500 (500 × 15) and 8295 (553 × 15).
    EXPECT_LE(width, 553 * 15);
    EXPECT_GE(width, 500 * 15) << "the columns fill the grid";

    const double rowHeight = layout.value(QStringLiteral("Gtakasa")).toDouble();
    EXPECT_EQ(layout.value(QStringLiteral("MaxRow")).toInt(), 8);
    EXPECT_EQ(layout.value(QStringLiteral("Hrow")).toInt(), 8);
    EXPECT_GT(rowHeight, 0.0);
    // 129 × 15 is 1935, so a row may be at most 241.875 high.
    EXPECT_LE(8 * rowHeight, 129 * 15);
}

} // namespace
