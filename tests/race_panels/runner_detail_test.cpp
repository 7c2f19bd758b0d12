// The runner panel: record texts through ChgSei, the profile and the record
// totals of a horse.

#include "panel_test_support.h"

#include "display/runner_detail.h"
#include "support/temp_install.h"

#include <gtest/gtest.h>

#include <ostream>

using tarbek::display::ChgSei;
using tarbek::display::ShowUmaProfile;
using tarbek::display::UmaProfile;
using tarbek::test::background;
using tarbek::test::columnTexts;
using tarbek::test::insertRow;
using tarbek::test::text;

namespace {

// One record text with the cell text expected for it. The test reads record as Latin-1, so it has
// to stay within that character set.
struct RecordCase {
    const char* record;
    const char* shown;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// RecordCase. Without it a failing case would be listed as the bytes of the struct, not as its
// record text.
void PrintTo(const RecordCase& c, std::ostream* os)
{
    *os << '"' << c.record << '"';
}

class RecordText : public ::testing::TestWithParam<RecordCase> {};

// The text splits into four equal fields, two characters each when it has eight and three each
// when it has twelve: "12000310" reads as 12, 00, 03 and 10. Counts are padded with blanks to
// three places. A record of nothing but zeros gives an empty text, while a zero beside a non-zero
// count is still written.
TEST_P(RecordText, ShowsFourRightAlignedCounts)
{
    EXPECT_EQ(ChgSei(QString::fromLatin1(GetParam().record)).toStdString(), GetParam().shown);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Records, RecordText,
    ::testing::Values(
        RecordCase{"", ""},
        RecordCase{"00000000", ""},
        RecordCase{"000000000000", ""},
        RecordCase{"01000003", "  1.  0.  0.  3"},
        RecordCase{"01020304", "  1.  2.  3.  4"},
        RecordCase{"12000310", " 12.  0.  3. 10"},
        RecordCase{"001002003004", "  1.  2.  3.  4"},
        RecordCase{"100000000000", "100.  0.  0.  0"},
        RecordCase{"  0  0  0  1", "  0.  0.  0.  1"}));
// clang-format on

class HorseProfile : public ::testing::Test {
protected:
    // GoogleTest constructs the fixture anew for each test, so the two tests don't share this
    // object.
    tarbek::test::TempInstall m_install;
};

TEST_F(HorseProfile, FillsProfileAndRecordTotalsFromTheHorseRow)
{
    // The values are chosen to exercise the formatting. SYOKIN 123456789 divided by 10,000 is
    // 12,345.6789 and shows as 12,346; SSYOKIN 4995000 gives 499.5 and shows as 500. Several names
    // carry blanks at the ends, and the records come in both the eight- and the twelve-digit form.
    insertRow(m_install.database(), QStringLiteral("W_UMA"),
              {{"UMACD", QStringLiteral("1234567")},
               {"KBAMEI", QStringLiteral("トウカイテイオー  ")},
               {"NENREI", QStringLiteral("03")},
               {"SEIBET", QStringLiteral("0")},
               {"SEINEN", QStringLiteral("1999")},
               {"KEIROCD", QStringLiteral("04")},
               {"SYOKIN", 123456789},
               {"SSYOKIN", 4995000},
               {"HUKASYO", 0},
               {"Fname", QStringLiteral(" シンボリルドルフ ")},
               {"MNAME", QStringLiteral("トウカイナチュラル\u3000 ")},
               {"MFNAME", QStringLiteral("ナイスダンサー")},
               {"MMNAME", QStringLiteral("トウカイミドリ")},
               {"banusi", QStringLiteral("内村正則")},
               {"SEISAN", QStringLiteral("長浜牧場")},
               {"STOTAL1", 3},
               {"STOTAL2", 1},
               {"STOTAL3", 0},
               {"STOTAL4", 12},
               {"TNIGE", 2},
               {"TSENKO", 1},
               {"TSASI", 0},
               {"TOIKOM", 0},
               {"SRTOTAL", QStringLiteral("01020304")},
               {"DRTOTAL", QStringLiteral("00000000")},
               {"MARUTIT", QStringLiteral("001000000002")},
               {"SK36", QStringLiteral("00000001")},
               {"DK36", QStringLiteral("01000000")}});

    const UmaProfile horse = ShowUmaProfile(m_install.database(), QStringLiteral("1234567"));

    EXPECT_EQ(horse.caption.toStdString(), "トウカイテイオー");

    // The size checks are ASSERTs, so a grid of the wrong shape ends the test before single cells
    // are read.
    ASSERT_EQ(horse.profile.columnCount(), 2);
    ASSERT_EQ(horse.profile.rowCount(), 12);
    // Cells are addressed column first and counted from 1; the arguments after the grid are the
    // column, the first row and the last row.
    EXPECT_EQ(columnTexts(horse.profile, 1, 1, 12),
              (std::vector<std::string>{"年齢/性別", "生年月日", "毛色", "本賞金", "総賞金", "附加賞", "父馬名",
                                        "母馬名", "母父馬名", "母母馬名", "馬主名", "生産者名"}));
    // Prize money in units of ten thousand yen, rounded; names lose their
    // half-width blanks only.
    EXPECT_EQ(
        columnTexts(horse.profile, 2, 1, 12),
        (std::vector<std::string>{"3歳　牡", "1999", "黒鹿", "12,346", "500", "0", "シンボリルドルフ",
                                  "トウカイナチュラル　", "ナイスダンサー", "トウカイミドリ", "内村正則", "長浜牧場"}));
    // Row 7 is the row of the father's name.
    EXPECT_EQ(background(horse.profile, 2, 7), "#FFFFE1");

    ASSERT_EQ(horse.records.columnCount(), 3);
    ASSERT_EQ(horse.records.rowCount(), 20);
    EXPECT_EQ(text(horse.records, 1, 1), "成績トータル");
    EXPECT_EQ(text(horse.records, 2, 1), "  3.  1.  0. 12");
    // The dash is a fixed filler in this row: it also appears for a horse without a row, so it
    // doesn't stand for a record of zeros.
    EXPECT_EQ(text(horse.records, 3, 1), "－");
    EXPECT_EQ(text(horse.records, 2, 2), "  2.  1.  0.  0");
    EXPECT_EQ(text(horse.records, 1, 3), "右");
    EXPECT_EQ(text(horse.records, 2, 3), "  1.  2.  3.  4");
    // DRTOTAL is all zeros, which empties the cell; compare the dash in rows 1 and 7.
    EXPECT_EQ(text(horse.records, 3, 3), "");
    EXPECT_EQ(text(horse.records, 1, 7), "（地）[地][外]");
    // MARUTIT is the twelve-digit form, so 001, 000, 000, 002 become 1, 0, 0 and 2.
    EXPECT_EQ(text(horse.records, 2, 7), "  1.  0.  0.  2");
    EXPECT_EQ(text(horse.records, 3, 7), "－");
    EXPECT_EQ(text(horse.records, 1, 20), "2201～");
    // The last row takes column 2 from SK36 and column 3 from DK36; the two differ so that swapped
    // columns would fail.
    EXPECT_EQ(text(horse.records, 2, 20), "  0.  0.  0.  1");
    EXPECT_EQ(text(horse.records, 3, 20), "  1.  0.  0.  0");
}

TEST_F(HorseProfile, HorseWithoutRowShowsEmptyCaptionAndEmptyValues)
{
    const UmaProfile horse = ShowUmaProfile(m_install.database(), QStringLiteral("7654321"));

    EXPECT_EQ(horse.caption.toStdString(), "");
    EXPECT_EQ(text(horse.profile, 1, 1), "年齢/性別");
    // Age and sex are missing, but the fixed parts between them, the age suffix and the full-width
    // space, remain.
    EXPECT_EQ(text(horse.profile, 2, 1), "歳　");
    EXPECT_EQ(text(horse.profile, 2, 4), "");
    // The totals of a missing horse are empty, not four zeros, while the row labels are still
    // filled in.
    EXPECT_EQ(text(horse.records, 2, 1), "");
    EXPECT_EQ(text(horse.records, 3, 1), "－");
    EXPECT_EQ(text(horse.records, 2, 13), "");
    EXPECT_EQ(text(horse.records, 1, 13), "～1000ｍ");
}

} // namespace
