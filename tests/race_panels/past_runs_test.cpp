// The past-run grid: order of the runs, the formats of every column and the
// colour rules, and the time-difference and finishing-time rules on their own.

#include "panel_test_support.h"

#include "display/date_text.h"
#include "display/past_runs.h"
#include "support/temp_install.h"

#include <gtest/gtest.h>

#include <ostream>

using tarbek::display::finishingTime;
using tarbek::display::GridData;
using tarbek::display::Read_W_SEI2;
using tarbek::display::slashedDate;
using tarbek::display::slashedMonthDay;
using tarbek::display::timeDifference;
using tarbek::test::background;
using tarbek::test::foreground;
using tarbek::test::insertRow;
using tarbek::test::text;

namespace {

// timesa counts tenths of a second, so 6 is 0.6 seconds. The background is compared as text and
// must be written as "#" with upper-case digits.
struct DifferenceCase {
    int place;
    double timesa;
    const char* text;
    const char* background;
};

// Names the failing case by its inputs instead of the bytes of the struct.
void PrintTo(const DifferenceCase& c, std::ostream* os)
{
    *os << "place " << c.place << ", timesa " << c.timesa;
}

class TimeDifferenceRule : public ::testing::TestWithParam<DifferenceCase> {};

// The limits are tested from both sides: for a winner 5 is still light blue and 6 dark blue, for
// the others 9 is light blue and 10 grey. The sign comes from the place alone, so place 0 with 25
// reads "2.5" like any beaten run, and a winner's margin of 0 shows no minus.
TEST_P(TimeDifferenceRule, TextAndBackground)
{
    const DifferenceCase& c = GetParam();
    const auto difference = timeDifference(c.place, c.timesa);
    EXPECT_EQ(difference.text.toStdString(), c.text);
    EXPECT_EQ(difference.background.name().toStdString(), c.background);
}

// A winner's margin shows negative and is dark blue above half a second; any
// other run is light blue under one second behind and grey from one second.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Margins, TimeDifferenceRule,
    ::testing::Values(
        DifferenceCase{1, 6, "-0.6", "#0000FF"},
        DifferenceCase{1, 5, "-0.5", "#0080C0"},
        DifferenceCase{1, 2, "-0.2", "#0080C0"},
        DifferenceCase{1, 0, "0.0", "#0080C0"},
        DifferenceCase{1, 12, "-1.2", "#0000FF"},
        DifferenceCase{3, 9, "0.9", "#0080C0"},
        DifferenceCase{2, 10, "1.0", "#404040"},
        DifferenceCase{5, 0, "0.0", "#0080C0"},
        DifferenceCase{0, 25, "2.5", "#404040"}));
// clang-format on

TEST(FinishingTime, MinutesOnlyAboveOneMinute)
{
    // The stored digits are one for minutes, two for seconds and one for tenths: 1234 is 1 minute
    // 23.4 seconds.
    EXPECT_EQ(finishingTime(QStringLiteral("1234")).toStdString(), "1.23.4");
    EXPECT_EQ(finishingTime(QStringLiteral("2005")).toStdString(), "2.00.5");
    // With a minute digit of 0 the minutes and their dot are left out.
    EXPECT_EQ(finishingTime(QStringLiteral("0589")).toStdString(), "58.9");
    EXPECT_EQ(finishingTime(QStringLiteral("1000")).toStdString(), "00.0");
    // Blanks mean that no time is stored and must not turn into a time of zero.
    EXPECT_EQ(finishingTime(QStringLiteral("    ")).toStdString(), "");
}

// Works on one horse, 1111111: addRun stores runs under that code and read asks for the same code.
// A test that needs another horse's run inserts it itself.
class PastRuns : public ::testing::Test {
protected:
    // Takes the fields by value because it adds the horse code in front, which leaves the caller's
    // list untouched. Columns a test doesn't name get no value from here.
    void addRun(tarbek::test::Fields fields)
    {
        fields.insert(fields.begin(), {"UMACD", QStringLiteral("1111111")});
        insertRow(m_install.database(), QStringLiteral("W_SEI2"), fields);
    }

    GridData read() { return Read_W_SEI2(m_install.database(), QStringLiteral("1111111")); }

    tarbek::test::TempInstall m_install;
};

// Follows three runs of one horse from the table to the grid. The newest has nearly all its fields
// filled and is checked in all 30 columns; the other two hold the values at the limits of the
// colour rules and the blank fields. Row 1 is the header, so the runs are in rows 2 to 4.
TEST_F(PastRuns, NewestRunFirstWithEveryColumnFormatted)
{
    // Inserted out of order; a later month with an earlier day is newer.
    addRun({{"RACECD", QStringLiteral("052002010207")},
            {"ne", 2002},
            {"ga", 1},
            {"hi", 20},
            {"RACE", QStringLiteral("07")},
            {"basyocd", QStringLiteral("05")},
            {"SHIBADA", QStringLiteral("0")},
            {"KTIME", QStringLiteral("0589")},
            {"timesa", QStringLiteral("010")},
            {"CYAKJUN", QStringLiteral("03")},
            {"ninki", QStringLiteral("03")},
            {"UKOUH3", QStringLiteral("350")}});
    // The oldest run has the highest RACECD of this horse, so an order by race code descending
    // would put it first. The order has to come from ne, ga and hi. Its KTIME and odds are blank,
    // and SPsisu is not given.
    addRun({{"RACECD", QStringLiteral("082001040305")},
            {"ne", 2001},
            {"ga", 12},
            {"hi", 5},
            {"RACE", QStringLiteral("05")},
            {"basyocd", QStringLiteral("08")},
            {"SHIBADA", QStringLiteral("1")},
            {"KTIME", QStringLiteral("    ")},
            {"timesa", QStringLiteral("002")},
            {"CYAKJUN", QStringLiteral("01")},
            {"ninki", QStringLiteral("1")},
            {"odds", QStringLiteral("    ")},
            {"UKOUH3", QStringLiteral("300")}});
    // March 10 is newer than January 20 although its day is smaller, so the month has to be
    // compared before the day.
    addRun({{"RACECD", QStringLiteral("042002020108")},
            {"ne", 2002},
            {"ga", 3},
            {"hi", 10},
            {"RACE", QStringLiteral("08")},
            {"basyocd", QStringLiteral("04")},
            {"JKIGO", QStringLiteral("OP")},
            {"JYOKEN1", QStringLiteral("00004")},
            {"SHIBADA", QStringLiteral("1")},
            {"kyori", QStringLiteral("1600")},
            {"baba", QStringLiteral("0")},
            {"pace", QStringLiteral("1")},
            {"KTIME", QStringLiteral("1345")},
            {"timesa", QStringLiteral("006")},
            {"TOSU", QStringLiteral("16")},
            {"ninki", QStringLiteral("02")},
            {"odds", QStringLiteral("0035")},
            {"CYAKJUN", QStringLiteral("01")},
            {"kinryo", QStringLiteral("550")},
            {"TOKU7", QStringLiteral("弥生賞")},
            {"JYONS", QStringLiteral("1")},
            {"JYOHUK1", QStringLiteral("21")},
            {"umaban", 5},
            {"BKISYU", QStringLiteral("武豊")},
            {"TKYAJIR", QStringLiteral("1")},
            {"UZENH3", QStringLiteral("355")},
            {"UKOUH3", QStringLiteral("349")},
            {"TUKA1", 3},
            {"tuka2", 3},
            {"TUKA3", 41},
            {"tuka4", 0},
            {"SPsisu", 85}});
    // A run of another horse in a later year: if the horse code were not part of the selection, it
    // would take row 2 and raise the row count to 5.
    insertRow(m_install.database(), QStringLiteral("W_SEI2"),
              {{"RACECD", QStringLiteral("042002020109")}, {"UMACD", QStringLiteral("2222222")}, {"ne", 2003}});

    const GridData grid = read();

    ASSERT_EQ(grid.columnCount(), 30);
    // One header row and the three runs of the horse asked for.
    ASSERT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(text(grid, 1, 1), "日付");
    EXPECT_EQ(text(grid, 13, 1), "ｵｯｽﾞ");
    EXPECT_EQ(text(grid, 30, 1), "枠連");
    // This header cell has colours of its own, and they are part of what is checked.
    EXPECT_EQ(background(grid, 22, 1), "#FFFF80");
    EXPECT_EQ(foreground(grid, 22, 1), "#000000");

    // The dates read with slashes.
    EXPECT_EQ(text(grid, 1, 2), "2002/03/10");
    EXPECT_EQ(text(grid, 1, 3), "2002/01/20");
    EXPECT_EQ(text(grid, 1, 4), "2001/12/05");

    // Listed in the order of the grid columns. Numbers stored without a point get one: odds 0035
    // reads 3.5, kinryo 550 reads 55.0 and UKOUH3 349 reads 34.9. Codes become words, such as
    // SHIBADA 1 as 芝. In columns 24 to 27 the values 3, 3, 41 and 0 show as 3, 3, ① and an
    // ideographic space.
    const std::vector<std::string> newest = {
        "2002/03/10", "東京", "08",   "OP", "芝",   "1600",   "良",     "M",        "1.34.5", "-0.6",
        "16",         "2",    "3.5",  "1",  "55.0", "弥生賞", "３歳",   "\u25CB指", "5",      "武豊",
        "\u25CE",     "35.5", "34.9", "3",  "3",    "\u2460", "\u3000", "85",       "5",      "042002020108"};
    // Grid columns count from 1 and the vector from 0, hence the shift by one.
    for (int column = 1; column <= 30; ++column)
        EXPECT_EQ(text(grid, column, 2), newest.at(column - 1)) << "column " << column;

    // Race 8 and later stand out; a winner's margin over half a second is dark blue.
    EXPECT_EQ(background(grid, 3, 2), "#0080C0");
    EXPECT_EQ(foreground(grid, 3, 2), "#FFFFFF");
    EXPECT_EQ(background(grid, 5, 2), "#008000");
    EXPECT_EQ(background(grid, 10, 2), "#0000FF");
    EXPECT_EQ(foreground(grid, 10, 2), "#FFFFFF");
    // The colour goes by ninki: 2 is red here, and the rows below have 3 in magenta and 1 in blue.
    EXPECT_EQ(background(grid, 12, 2), "#FF0000");
    // The place uses the same blue for 1 and magenta for 3 as the ninki column does.
    EXPECT_EQ(background(grid, 14, 2), "#0000FF");
    // 34.9 is red. The other two runs, with 35.0 and 30.0, stay black, so neither of these two
    // values belongs to the red range.
    EXPECT_EQ(foreground(grid, 23, 2), "#FF0000");
    EXPECT_EQ(foreground(grid, 29, 2), "#0000FF");
    EXPECT_EQ(foreground(grid, 30, 2), "#0000FF");
    // The pale yellow is the plain background of a cell without a rule of its own; race 07 below
    // has it too.
    EXPECT_EQ(background(grid, 16, 2), "#FFFFE8");

    // Third place in race 7 on dirt, a full second behind.
    EXPECT_EQ(text(grid, 3, 3), "07");
    // Race 7 is the last number without the highlight, next to race 8 above.
    EXPECT_EQ(background(grid, 3, 3), "#FFFFE8");
    EXPECT_EQ(foreground(grid, 3, 3), "#000000");
    EXPECT_EQ(text(grid, 5, 3), "ダ");
    EXPECT_EQ(background(grid, 5, 3), "#808080");
    EXPECT_EQ(text(grid, 9, 3), "58.9");
    EXPECT_EQ(text(grid, 10, 3), "1.0");
    // timesa 010 is exactly one second, which already falls on the grey side.
    EXPECT_EQ(background(grid, 10, 3), "#404040");
    EXPECT_EQ(background(grid, 12, 3), "#FF00FF");
    EXPECT_EQ(background(grid, 14, 3), "#FF00FF");
    EXPECT_EQ(text(grid, 23, 3), "35.0");
    EXPECT_EQ(foreground(grid, 23, 3), "#000000");
    EXPECT_EQ(foreground(grid, 29, 3), "#000000");

    // A narrow win without a stored time or odds.
    EXPECT_EQ(text(grid, 2, 4), "札幌");
    // A blank time gives an empty cell, while the blank odds of the same run read "0.0" in column
    // 13.
    EXPECT_EQ(text(grid, 9, 4), "");
    EXPECT_EQ(text(grid, 10, 4), "-0.2");
    // 0.2 seconds is no more than half a second, so this win gets the light blue and not the dark
    // blue of row 2.
    EXPECT_EQ(background(grid, 10, 4), "#0080C0");
    EXPECT_EQ(background(grid, 12, 4), "#0000FF");
    EXPECT_EQ(text(grid, 13, 4), "0.0");
    EXPECT_EQ(text(grid, 23, 4), "30.0");
    EXPECT_EQ(foreground(grid, 23, 4), "#000000");
    // SPsisu is not set for this run and is shown as 0, not as an empty cell.
    EXPECT_EQ(text(grid, 28, 4), "0");
}

TEST_F(PastRuns, HorseWithoutRunsSaysSoInItsDateColumn)
{
    const GridData grid = read();
    // The header and one row for the message, so a horse without runs doesn't leave a grid with a
    // header alone.
    ASSERT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(text(grid, 2, 1), "場所");
    EXPECT_EQ(text(grid, 1, 2), "出走歴なし");
    // Five full-width characters take ten character units.
    EXPECT_GE(grid.columnWidths.at(0), 10);
    // The message stands in column 1 only; no other cell of the row may show a formatted zero or a
    // code.
    for (int column = 2; column <= grid.columnCount(); ++column)
        EXPECT_EQ(text(grid, column, 2), "") << column;
}

// The headers read in Japanese: the class column keeps its own word beside
// クラス, and the single letters say what they stand for. The class figure of
// a run is named in its tooltip as the report names it.
TEST_F(PastRuns, HeadersReadInJapaneseAndTheClassFigureIsNamed)
{
    // jkigo is the text the cell shows and classCode the value that decides the tooltip: 16000
    // gives 3勝クラス, 10000 gives 2勝クラス, 05000 gives 1勝クラス and 00001 gives 新馬. The days run from 1 to
    // 4, so the runs are stored oldest first.
    const struct {
        const char* racecd;
        int day;
        const char* jkigo;
        const char* classCode;
        const char16_t* name;
    } runs[] = {{"052002010201", 1, "16", "16000", u"3勝クラス"},
                {"052002010202", 2, "10", "10000", u"2勝クラス"},
                {"052002010203", 3, "5", "05000", u"1勝クラス"},
                {"052002010204", 4, "新", "00001", u"新馬"}};
    // JKIGO is read as UTF-8 because one case holds a Japanese character; the codes are plain
    // ASCII.
    for (const auto& run : runs)
        addRun({{"RACECD", QString::fromLatin1(run.racecd)},
                {"ne", 2002},
                {"ga", 1},
                {"hi", run.day},
                {"JKIGO", QString::fromUtf8(run.jkigo)},
                {"JYOKEN1", QString::fromLatin1(run.classCode)}});
    const GridData grid = read();

    EXPECT_EQ(text(grid, 4, 1), "クラス Class");
    EXPECT_EQ(grid.cell(3, 1).toolTip.toStdString(), "レース番号");
    EXPECT_EQ(grid.cell(8, 1).toolTip.toStdString(), "ペース");
    // Each run is looked up by its day, because the grid shows the runs in the reverse of the
    // order they were stored in. Day 1 lands in row 2 + 4 - 1 = 5.
    for (const auto& run : runs) {
        // Newest first: day 4 is row 2.
        const int row = 2 + 4 - run.day;
        SCOPED_TRACE(run.classCode);
        EXPECT_EQ(text(grid, 4, row), run.jkigo) << "the column keeps its figure";
        EXPECT_EQ(grid.cell(4, row).toolTip, QString::fromUtf16(run.name));
        // The day is padded to two digits, so day 4 must read 2002/01/04.
        EXPECT_EQ(text(grid, 1, row), QStringLiteral("2002/01/%1").arg(run.day, 2, 10, QLatin1Char('0')).toStdString());
    }
}

// Slashes go in only when the text has the full length and digits throughout. "2024051" is one
// digit short, and "2024 519" and "05-9" have the right length but another character among the
// digits; these come back unchanged, and an empty text stays empty.
TEST(DateText, DigitsRunTogetherReadWithSlashes)
{
    // A function pointer in each case lets one loop test both formats.
    const struct {
        QString (*format)(const QString&);
        const char* in;
        const char* out;
    } cases[] = {
        {slashedDate, "20240519", "2024/05/19"}, {slashedDate, "", ""},
        {slashedDate, "2024051", "2024051"},     {slashedDate, "2024 519", "2024 519"},
        {slashedMonthDay, "0529", "05/29"},      {slashedMonthDay, "", ""},
        {slashedMonthDay, "529", "529"},         {slashedMonthDay, "05-9", "05-9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.format(QString::fromLatin1(c.in)).toStdString(), c.out) << c.in;
}

} // namespace
