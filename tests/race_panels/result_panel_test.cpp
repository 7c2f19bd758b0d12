// The result grid: every bet type's combinations and payouts with their
// "written when" rules, dead heats, the ratios of row 8, and a race without
// payouts.

#include "panel_test_support.h"

#include "display/result_panel.h"
#include "support/temp_install.h"

#include <gtest/gtest.h>

using tarbek::display::GridData;
using tarbek::display::ReadSeiseki;
using tarbek::test::columnTexts;
using tarbek::test::Fields;
using tarbek::test::insertRow;
using tarbek::test::text;

namespace {

// Date and venue are shared by addResult and read, so that only the race number decides which
// stored row a test gets back.
const QString kDate = QStringLiteral("20020420");
const QString kVenue = QStringLiteral("東京");

using Column = std::vector<std::string>;

// addResult stores a race in K_seiseki and read builds its grid through ReadSeiseki. Each bet type
// takes two neighbouring columns, the combination and then the payout, and bet returns both for
// comparison in one step.
class ResultPanel : public ::testing::Test {
protected:
    void addResult(int race, Fields fields)
    {
        // Puts the three key columns in front of the payouts the test names. The list is a copy,
        // so the caller's fields stay as they were.
        fields.insert(fields.begin(), {{"ymd", kDate}, {"basyo", kVenue}, {"rno", race}});
        insertRow(m_install.database(), QStringLiteral("K_seiseki"), fields);
    }

    GridData read(int race) { return ReadSeiseki(m_install.database(), kDate, kVenue, race); }

    // Combination and payout texts of one bet type, rows 2 to 8.
    static std::pair<Column, Column> bet(const GridData& grid, int column)
    {
        // Rows 2 to 8 give seven texts per column; row 1 is the caption and is left out.
        return {columnTexts(grid, column, 2, 8), columnTexts(grid, column + 1, 2, 8)};
    }

    tarbek::test::TempInstall m_install;
};

// Fills several entries per bet type, as dead heats do, and compares whole columns, so that a text
// in the wrong row fails as well as a wrong text.
TEST_F(ResultPanel, DeadHeatsEveryBetTypeAndTheRatios)
{
    // Some entries have a combination but a payout of 0, such as wakno2 and umano2. widno7 is
    // filled while 3 to 6 are not, to show that an entry keeps its own row.
    addResult(11, {{"tanno1", 5},
                   {"tanhaito1", 320},
                   {"tanno2", 12},
                   {"tanhaito2", 450},
                   {"fukno1", 5},
                   {"fukhaito1", 150},
                   {"fukno2", 12},
                   {"fukhaito2", 180},
                   {"fukno3", 3},
                   {"fukhaito3", 1200},
                   {"wakno1", QStringLiteral("36")},
                   {"wakhaito1", 1230},
                   {"wakno2", QStringLiteral("37")},
                   {"wakhaito2", 0},
                   {"wakno3", QStringLiteral("38")},
                   {"wakhaito3", 990},
                   {"umano1", QStringLiteral("0512")},
                   {"umahaito1", 2000},
                   {"umano2", QStringLiteral("0305")},
                   {"umahaito2", 0},
                   {"widno1", QStringLiteral("0512")},
                   {"widhaito1", 600},
                   {"widno2", QStringLiteral("0305")},
                   {"widhaito2", 700},
                   {"widno7", QStringLiteral("0112")},
                   {"widhaito7", 300},
                   {"ut1", QStringLiteral("0512")},
                   {"uthaito1", 4500},
                   {"ut2", QStringLiteral("1205")},
                   {"uthaito2", 3800},
                   {"f31", QStringLiteral("030512")},
                   {"f3haito1", 12345},
                   {"t31", QStringLiteral("050112")},
                   {"t3haito1", 1234567},
                   {"yosoumaren", 1600}});

    const GridData grid = read(11);

    // Eight bet types with two columns each; the header and seven entries make eight rows.
    ASSERT_EQ(grid.columnCount(), 16);
    ASSERT_EQ(grid.rowCount(), 8);

    EXPECT_EQ(bet(grid, 1),
              std::make_pair(Column{"5", "12", "", "", "", "", ""}, Column{"320", "450", "", "", "", "", ""}));
    // From 1,000 on a payout gets a comma, and the smaller ones stay plain.
    EXPECT_EQ(bet(grid, 3),
              std::make_pair(Column{"5", "12", "3", "", "", "", ""}, Column{"150", "180", "1,200", "", "", "", ""}));
    // The second bracket entry pays nothing and is left out; the third pays.
    EXPECT_EQ(bet(grid, 5),
              std::make_pair(Column{"3-6", "", "3-8", "", "", "", ""}, Column{"1,230", "", "990", "", "", "", ""}));
    // Row 8 holds the ratio of this bet type: the quinella payout over yosoumaren, 2000 / 1600 =
    // 1.25, shown as 1.3.
    EXPECT_EQ(bet(grid, 7),
              std::make_pair(Column{"5-12", "", "", "", "", "", "損得"}, Column{"2,000", "", "", "", "", "", "1.3"}));
    // Here row 8 is an ordinary seventh entry and not a ratio. The empty rows between stay, so
    // entries are not moved up.
    EXPECT_EQ(bet(grid, 9), std::make_pair(Column{"5-12", "3-5", "", "", "", "", "1-12"},
                                           Column{"600", "700", "", "", "", "", "300"}));
    // Exacta over quinella 4500 / 2000 = 2.25, rounded half away from zero.
    EXPECT_EQ(bet(grid, 11), std::make_pair(Column{"5-12", "12-5", "", "", "", "", "馬連比"},
                                            Column{"4,500", "3,800", "", "", "", "", "2.3"}));
    // Trio over quinella: 12345 / 2000 = 6.17, shown as 6.2.
    EXPECT_EQ(bet(grid, 13), std::make_pair(Column{"3-5-12", "", "", "", "", "", "馬連比"},
                                            Column{"12,345", "", "", "", "", "", "6.2"}));
    // The order of arrival counts in this bet, so its numbers are joined by "->", while the other
    // combinations use "-". The zeros in front of single digits go: 050112 reads 5->1->12.
    EXPECT_EQ(bet(grid, 15),
              std::make_pair(Column{"5->1->12", "", "", "", "", "", ""}, Column{"1,234,567", "", "", "", "", "", ""}));
}

// Two races each leave out a different part of the ratios. A label may appear only together with
// its figure, so the label columns are checked as well.
TEST_F(ResultPanel, EachRatioNeedsBothPayouts)
{
    // No forecast quinella payout and no exacta: only the trio ratio.
    addResult(1, {{"umano1", QStringLiteral("0102")},
                  {"umahaito1", 1000},
                  {"f31", QStringLiteral("010203")},
                  {"f3haito1", 3000}});
    // No quinella payout: no ratio at all.
    addResult(2, {{"umano1", QStringLiteral("0102")},
                  {"umahaito1", 0},
                  {"ut1", QStringLiteral("0102")},
                  {"uthaito1", 3000},
                  {"f31", QStringLiteral("010203")},
                  {"f3haito1", 5000},
                  {"yosoumaren", 800}});

    // Only 3000 / 1000 = 3.0 can be worked out here; yosoumaren and uthaito1 are not stored.
    const GridData onlyTrio = read(1);
    Column ratioRow;
    // Columns 7 to 14 cover the three pairs that may hold a ratio and the wide pair between them,
    // which must stay empty too.
    for (int column = 7; column <= 14; ++column)
        ratioRow.push_back(text(onlyTrio, column, 8));
    EXPECT_EQ(ratioRow, (Column{"", "", "", "", "", "", "馬連比", "3.0"}));

    // The quinella payout is the divisor of two ratios and the dividend of the third, so a 0 there
    // takes away all three, although the exacta, the trio and yosoumaren are stored.
    const GridData noQuinella = read(2);
    for (int column = 7; column <= 16; ++column)
        EXPECT_EQ(text(noQuinella, column, 8), "") << "column " << column;
    // The quinella entry itself disappears because it pays 0, while the exacta beside it is still
    // shown.
    EXPECT_EQ(text(noQuinella, 7, 2), "");
    EXPECT_EQ(text(noQuinella, 11, 2), "1-2");
}

TEST_F(ResultPanel, EachBetTypeHasOneCaptionOverItsTwoColumns)
{
    // The captions stand over the odd columns, where the combinations are.
    const struct {
        int column;
        const char* caption;
    } captions[] = {{1, "単勝"},   {3, "複勝"},  {5, "枠連"},    {7, "馬連"},
                    {9, "ワイド"}, {11, "馬単"}, {13, "３連複"}, {15, "３連単"}};
    // No race is stored in this test, so read(1) finds nothing. Its header has to match the one of
    // the panel built without reading, or the captions would change when a race is loaded.
    for (const GridData& grid : {tarbek::display::emptyResultPanel(), read(1)}) {
        for (const auto& c : captions) {
            EXPECT_EQ(text(grid, c.column, 1), c.caption);
            // The span carries the caption over the payout column, which is why that cell must
            // stay empty.
            EXPECT_EQ(grid.cell(c.column, 1).columnSpan, 2) << c.caption;
            EXPECT_EQ(text(grid, c.column + 1, 1), "") << "the payout column has no caption of its own";
        }
    }
}

TEST_F(ResultPanel, EveryPayoutHasThousandsSeparators)
{
    // The combination is a QVariant because the first two bet types store a plain number and the
    // others a text with leading zeros. gridColumn is the payout column, hence always even.
    const struct {
        const char* combinationColumn;
        QVariant combination;
        const char* payoutColumn;
        int payout;
        int gridColumn;
        const char* shown;
    } cases[] = {
        {"tanno1", 5, "tanhaito1", 15920, 2, "15,920"},
        {"fukno1", 5, "fukhaito1", 2500, 4, "2,500"},
        {"wakno1", QStringLiteral("36"), "wakhaito1", 990, 6, "990"},
        {"umano1", QStringLiteral("0512"), "umahaito1", 123450, 8, "123,450"},
        {"widno1", QStringLiteral("0512"), "widhaito1", 1000, 10, "1,000"},
        {"ut1", QStringLiteral("0512"), "uthaito1", 1234560, 12, "1,234,560"},
        {"f31", QStringLiteral("010512"), "f3haito1", 55550, 14, "55,550"},
        {"t31", QStringLiteral("050112"), "t3haito1", 29832950, 16, "29,832,950"},
    };
    // All eight payouts go into one row of the table, so a payout read from the wrong column shows
    // up as another case's number.
    Fields fields;
    for (const auto& c : cases) {
        fields.push_back({c.combinationColumn, c.combination});
        fields.push_back({c.payoutColumn, c.payout});
    }
    addResult(3, fields);

    const GridData grid = read(3);

    // The first entry of each bet type stands in row 2, right below the captions. 990 shows that a
    // number under 1,000 gets no comma.
    for (const auto& c : cases)
        EXPECT_EQ(text(grid, c.gridColumn, 2), c.shown) << c.payoutColumn;
}

// Uses very large payouts so that the longest texts are measured against the column widths. The
// longest, 29832950, takes ten characters with its commas.
TEST_F(ResultPanel, EveryTextFitsItsColumnEvenARecordPayout)
{
    // yosoumaren is only 10, which makes the quinella ratio as long as a payout.
    addResult(4, {{"tanno1", 18},
                  {"tanhaito1", 56940},
                  {"umano1", QStringLiteral("1018")},
                  {"umahaito1", 220000},
                  {"yosoumaren", 10},
                  {"ut1", QStringLiteral("1810")},
                  {"uthaito1", 609000},
                  {"f31", QStringLiteral("101518")},
                  {"f3haito1", 5559000},
                  {"t31", QStringLiteral("181510")},
                  {"t3haito1", 29832950}});

    const GridData grid = read(4);

    // Every text here is half-width, one character unit per character; the
    // labels of row 8 are full-width.
    for (int column = 1; column <= 16; ++column) {
        // Starts at row 2 because a caption spans two columns and need not fit into one.
        for (int row = 2; row <= 8; ++row) {
            const QString shown = grid.cell(column, row).text;
            // The first character decides for the whole text: above 0xFF it is a full-width label
            // and counts two units per character. The ratios beside the labels begin with a digit
            // and count one.
            const bool fullWidth = row == 8 && !shown.isEmpty() && shown.at(0).unicode() > 0xFF;
            EXPECT_LE(shown.size() * (fullWidth ? 2 : 1), grid.columnWidths.at(column - 1))
                << shown.toStdString() << " in column " << column;
        }
    }
    // 220000 / 10 = 22000.0; unlike the payouts, a ratio has no thousands separator.
    EXPECT_EQ(text(grid, 8, 8), "22000.0") << "損得 of a quinella paid 22,000 times the forecast";
}

// Race 11 is stored and race 10 is read, with the same date and venue, so a query that ignored the
// race number would show 5 and 320 here.
TEST_F(ResultPanel, RaceWithoutPayoutsShowsTheHeaderOnly)
{
    addResult(11, {{"tanno1", 5}, {"tanhaito1", 320}});

    const GridData grid = read(10);

    // The header must be there even without data, so the grid keeps its shape between races.
    EXPECT_EQ(text(grid, 1, 1), "単勝");
    // Row 8 is included: without payouts the ratio labels must stay away too.
    for (int row = 2; row <= 8; ++row) {
        for (int column = 1; column <= 16; ++column)
            EXPECT_EQ(text(grid, column, row), "") << column << "," << row;
    }
}

} // namespace
