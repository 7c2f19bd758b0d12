// The picture formats of the grids and how database values are read as
// numbers for them.

#include "common/number_format.h"

#include <gtest/gtest.h>

#include <ostream>

using tarbek::common::formatNumber;
using tarbek::common::formatValue;
using tarbek::common::readNumber;

namespace {

// One value, the picture it is shown with and the text expected.
struct PictureCase {
    double value;
    const char* picture;
    const char* text;
};

// GoogleTest finds this by its name and argument type and uses it to describe a failing case. It
// has to stay in the namespace of PictureCase for that.
void PrintTo(const PictureCase& c, std::ostream* os)
{
    *os << c.value << " \"" << c.picture << "\"";
}

class Picture : public ::testing::TestWithParam<PictureCase> {};

// A # shows no digit for zero, so 0.4 rounds to 0 and vanishes, while each 0 is a digit that must
// appear. Pictures set a least width and never cut: 1234 under 000 stays whole. Halves round away
// from zero, even 0.15, whose binary value lies just below the half. A negative value that rounds
// to zero loses its sign.
TEST_P(Picture, FormatsTheValue)
{
    const PictureCase& c = GetParam();
    EXPECT_EQ(formatNumber(c.value, QString::fromLatin1(c.picture)).toStdString(), c.text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Pictures, Picture,
    ::testing::Values(
        PictureCase{0, "#", ""},
        PictureCase{0.4, "#", ""},
        PictureCase{7, "#", "7"},
        PictureCase{123, "##", "123"},
        PictureCase{2.5, "#", "3"},
        PictureCase{-2.5, "#", "-3"},
        PictureCase{0, "#0", "0"},
        PictureCase{0, "0", "0"},
        PictureCase{5, "00", "05"},
        PictureCase{7, "000", "007"},
        PictureCase{1234, "000", "1234"},
        PictureCase{830, "0000", "0830"},
        PictureCase{55, "#0.0", "55.0"},
        PictureCase{0.25, "0.0", "0.3"},
        PictureCase{0.15, "0.0", "0.2"},
        PictureCase{2.25, "##0.0", "2.3"},
        PictureCase{-0.6, "##0.0", "-0.6"},
        PictureCase{-0.0, "##0.0", "0.0"},
        PictureCase{-0.04, "##0.0", "0.0"},
        PictureCase{0.3, "#.0", ".3"},
        PictureCase{1234.5, "####0.0", "1234.5"},
        PictureCase{0, "###,###,##0", "0"},
        PictureCase{999, "###,###,##0", "999"},
        PictureCase{1234567, "###,###,##0", "1,234,567"},
        PictureCase{123456, "###,###,###", "123,456"},
        PictureCase{0, "###,###,###", ""},
        PictureCase{0, "######", ""}));
// clang-format on

TEST(ReadNumber, ReadsTheLeadingNumberOfATextAndNullAsZero)
{
    // Reading never fails. Leading blanks are skipped and the text is read up to the first
    // character that does not belong to a number; with none at all the result is 0. A leading zero
    // does not make the number octal.
    EXPECT_EQ(readNumber(QVariant()), 0);
    EXPECT_EQ(readNumber(QVariant(qlonglong(42))), 42);
    EXPECT_EQ(readNumber(QStringLiteral("  12ab")), 12);
    EXPECT_EQ(readNumber(QStringLiteral("-3.5x")), -3.5);
    EXPECT_EQ(readNumber(QStringLiteral("0589")), 589);
    EXPECT_EQ(readNumber(QStringLiteral("")), 0);
    EXPECT_EQ(readNumber(QStringLiteral("abc")), 0);
    EXPECT_EQ(readNumber(QStringLiteral("\u3000")), 0);
}

TEST(FormatValue, LeavesEmptyFieldsEmptyAndOtherTextsUnchanged)
{
    // Unlike readNumber, null and blank fields stay empty here instead of becoming 0. A text that
    // is a number is trimmed and formatted, so " 04 " becomes 4 under ##, while A1 is passed on as
    // it is.
    EXPECT_EQ(formatValue(QVariant(), QStringLiteral("00")).toStdString(), "");
    EXPECT_EQ(formatValue(QStringLiteral("   "), QStringLiteral("0")).toStdString(), "");
    EXPECT_EQ(formatValue(QStringLiteral("4"), QStringLiteral("00")).toStdString(), "04");
    EXPECT_EQ(formatValue(QStringLiteral(" 04 "), QStringLiteral("##")).toStdString(), "4");
    EXPECT_EQ(formatValue(QVariant(qlonglong(9)), QStringLiteral("00")).toStdString(), "09");
    EXPECT_EQ(formatValue(QStringLiteral("A1"), QStringLiteral("00")).toStdString(), "A1");
}

} // namespace
