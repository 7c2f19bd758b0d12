/*
 * Checks two lookups through tables of cases: GetCodeName, from a kind and a code to a label, and
 * GetBasyoCode, from a venue name to a key. A row goes into a value-parameterized test, which
 * converts its literals to QString, calls the lookup and compares the result as UTF-8. The rows
 * pin the rule a kind follows, such as text match, number match or range, more than they list
 * table contents, so a new rule needs a row of its own.
 */
#include "codes/code_tables.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using tarbek::codes::GetBasyoCode;
using tarbek::codes::GetCodeName;

namespace {

// Characters whose exact code points matter are written as escapes, so that
// a look-alike (○ U+25CB against 〇 U+3007, × against ✕) fails here.
struct CodeCase {
    // Becomes the last part of the test's name, as in
    // Kinds/CodeName.YieldsTheLabel/TenkaiThirtyIsEmpty. GoogleTest accepts only ASCII letters,
    // digits and underscores there, and the name must be unique within the suite.
    const char* rule;
    const char* kind;
    // How the code is read depends on the kind. BASYO and KECODE compare text, so "1" misses where
    // "01" is found; TJ1 compares numbers, so "041" equals 41. JYOKEN2 takes the first four
    // characters of a class code and drops leading zeros: "05000" gives "0500", then "500". JKIGO
    // divides 5000 to 20000 by 1000 and cuts the fraction, so "9999" gives "9".
    const char16_t* code;
    // An unlisted code mostly gives an empty label, but YOSOU gives a full-width space and TJ1
    // hands the code back as it came, "07" staying "07". Trailing full-width spaces in a label are
    // part of the expected value.
    const char16_t* label;
};

// Readable test names in CTest instead of the bytes of the case.
void PrintTo(const CodeCase& c, std::ostream* os)
{
    *os << c.kind << " \"" << QString::fromUtf16(c.code).toStdString() << "\"";
}

// Holds no state; it ties the CodeCase parameter type to the suite name that the instantiation
// refers to.
class CodeName : public ::testing::TestWithParam<CodeCase> {};

TEST_P(CodeName, YieldsTheLabel)
{
    const CodeCase& c = GetParam();
    // Compared as UTF-8 so that a failure prints the labels readably.
    EXPECT_EQ(GetCodeName(QString::fromLatin1(c.kind), QString::fromUtf16(c.code)).toStdString(),
              QString::fromUtf16(c.label).toStdString());
}

// One row per rule; clang-format would pack the rows.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Kinds, CodeName,
    ::testing::Values(
        CodeCase{"UnknownKind", "XYZ", u"01", u""},
        CodeCase{"KindIsCaseSensitive", "basyo", u"01", u""},

        CodeCase{"YpaceFullWidthLetter", "YPACE", u"2", u"\uFF33"},
        CodeCase{"YpaceUnlisted", "YPACE", u"3", u""},

        CodeCase{"SeibetsuHalfWidthKatakana", "SEIBETSU", u"2", u"\uFF7E\uFF9D"},

        CodeCase{"Minarai", "MINARAI", u"3", u"3kg減"},
        CodeCase{"MinaraiUnlisted", "MINARAI", u"0", u""},

        CodeCase{"YosouBullseye", "YOSOU", u"0", u"\u25CE"},
        CodeCase{"YosouCross", "YOSOU", u"4", u"\u00D7"},
        CodeCase{"YosouUnlistedIsFullWidthSpace", "YOSOU", u"5", u"\u3000"},

        CodeCase{"Chokyou", "CHOKYOU", u"4", u"\u2191"},
        CodeCase{"TextMatchDoesNotTrim", "CHOKYOU", u" 1", u""},

        CodeCase{"Sibada", "SIBADA", u"1", u"芝"},

        CodeCase{"Tenki", "TENKI", u"3", u"小雨"},

        CodeCase{"Baba", "BABA", u"3", u"不"},

        CodeCase{"PaceHalfWidthLetter", "PACE", u"0", u"H"},

        CodeCase{"BasyoFirstCode", "BASYO", u"00", u"京都"},
        CodeCase{"BasyoTwoDigits", "BASYO", u"01", u"阪神"},
        CodeCase{"BasyoOneDigitUnlisted", "BASYO", u"1", u""},
        CodeCase{"BasyoOtherPadded", "BASYO", u"10", u"他\u3000"},

        CodeCase{"Jyoken1", "JYOKEN1", u"3", u"３、４、５歳"},
        CodeCase{"Jyoken1Unlisted", "JYOKEN1", u"9", u""},

        CodeCase{"Jyoken2Named", "JYOKEN2", u"00001", u"新馬"},
        CodeCase{"Jyoken2Open", "JYOKEN2", u"00004", u"\uFF75\uFF70\uFF8C\uFF9F\uFF9D"},
        CodeCase{"Jyoken2ClassWithoutLeadingZeros", "JYOKEN2", u"05000", u"500"},
        CodeCase{"Jyoken2ClassFromFirstFour", "JYOKEN2", u"16000", u"1600"},
        CodeCase{"Jyoken2ZeroIsEmpty", "JYOKEN2", u"00000", u""},
        CodeCase{"Jyoken2NonNumericUnchanged", "JYOKEN2", u"ABCDE", u"ABCDE"},

        CodeCase{"TenkaiWithoutLeadingZeros", "TENKAI", u"05", u"5"},
        CodeCase{"TenkaiBelowThirty", "TENKAI", u"29", u"29"},
        CodeCase{"TenkaiZeroIsEmpty", "TENKAI", u"00", u""},
        CodeCase{"TenkaiThirtyIsEmpty", "TENKAI", u"30", u""},
        CodeCase{"TenkaiLeadingBlanksSkipped", "TENKAI", u"  7", u"7"},

        CodeCase{"KecodePadded", "KECODE", u"01", u"栗\u3000"},
        CodeCase{"KecodeTwoCharacters", "KECODE", u"02", u"栃栗"},
        CodeCase{"KecodeGap", "KECODE", u"14", u""},
        CodeCase{"KecodeLast", "KECODE", u"35", u"黒鹿"},
        CodeCase{"KecodeIsTextMatch", "KECODE", u"1", u""},

        CodeCase{"JkigoNew", "JKIGO", u"1", u"新"},
        CodeCase{"JkigoOpen", "JKIGO", u"4", u"OP"},
        CodeCase{"JkigoBelowRange", "JKIGO", u"4999", u""},
        CodeCase{"JkigoRangeStart", "JKIGO", u"5000", u"5"},
        CodeCase{"JkigoThousands", "JKIGO", u"9000", u"9"},
        CodeCase{"JkigoWholePartNotRounded", "JKIGO", u"9999", u"9"},
        CodeCase{"JkigoRangeEnd", "JKIGO", u"20000", u"20"},
        CodeCase{"JkigoAboveRange", "JKIGO", u"20001", u""},

        CodeCase{"Tj1ZeroIsFullWidthSpace", "TJ1", u"0", u"\u3000"},
        CodeCase{"Tj1NonNumericReadsAsZero", "TJ1", u"ab", u"\u3000"},
        CodeCase{"Tj1Fell", "TJ1", u"31", u"落馬"},
        CodeCase{"Tj1Stopped", "TJ1", u"32", u"中止"},
        CodeCase{"Tj1FirstCircled", "TJ1", u"41", u"\u2460"},
        CodeCase{"Tj1NumericIgnoresLeadingZeros", "TJ1", u"041", u"\u2460"},
        CodeCase{"Tj1LastCircled", "TJ1", u"58", u"\u2471"},
        CodeCase{"Tj1OtherUnchanged", "TJ1", u"07", u"07"},
        CodeCase{"Tj1AboveCircledUnchanged", "TJ1", u"59", u"59"},

        CodeCase{"Jfuka1First", "JFUKA1", u"1", u"九州産馬"},
        CodeCase{"Jfuka1WhiteCircle", "JFUKA1", u"04", u"\u25CB混"},
        CodeCase{"Jfuka1WhiteSquare", "JFUKA1", u"9", u"\u25A1抽"},
        CodeCase{"Jfuka1Last", "JFUKA1", u"34", u"ＪＲＡ認定"},
        CodeCase{"Jfuka1Unlisted", "JFUKA1", u"35", u""},
        CodeCase{"Jfuka1ZeroUnlisted", "JFUKA1", u"", u""},
        CodeCase{"NumberStopsAtLetter", "JFUKA1", u" 12abc", u"\u25CB招"},
        CodeCase{"NumberStopsAtBlank", "JFUKA1", u"3 4", u"牝"},
        CodeCase{"NumberTakesSign", "JFUKA1", u"+3", u"牝"},
        CodeCase{"NumberTakesDecimalPoint", "JFUKA1", u"3.0", u"牝"},
        CodeCase{"FractionIsNotListed", "JFUKA1", u"3.5", u""},
        CodeCase{"NegativeIsNotListed", "JFUKA1", u"-3", u""}),
    [](const ::testing::TestParamInfo<CodeCase>& info) { return std::string(info.param.rule); });
// clang-format on

struct VenueCase {
    const char* rule;
    const char16_t* name;
    // Not the BASYO code of the same venue: 京都 is "00" there and "8" here, so the two must not be
    // interchanged. Keys are one character and go on into lower-case letters, as "a" for 小倉. A
    // name that matches no entry gives an empty key, and a trailing full-width space is enough to
    // miss.
    const char16_t* key;
};

// GoogleTest finds this overload through the argument's type, so it has to stay in the namespace
// that declares VenueCase.
void PrintTo(const VenueCase& c, std::ostream* os)
{
    *os << "\"" << QString::fromUtf16(c.name).toStdString() << "\"";
}

class BasyoCode : public ::testing::TestWithParam<VenueCase> {};

TEST_P(BasyoCode, YieldsTheVenueKey)
{
    EXPECT_EQ(GetBasyoCode(QString::fromUtf16(GetParam().name)).toStdString(),
              QString::fromUtf16(GetParam().key).toStdString());
}

// 他 has no key here although BASYO has a label for it, so a label from GetCodeName does not always
// lead back to a venue key.
INSTANTIATE_TEST_SUITE_P(Venues, BasyoCode,
                         ::testing::Values(VenueCase{"FirstKey", u"札幌", u"1"},
                                           VenueCase{"OrderDiffersFromBasyoCodes", u"京都", u"8"},
                                           VenueCase{"LastKeyIsLowerCaseLetter", u"小倉", u"a"},
                                           VenueCase{"OtherName", u"他", u""},
                                           VenueCase{"ExactNameOnly", u"東京\u3000", u""}),
                         [](const ::testing::TestParamInfo<VenueCase>& info) { return std::string(info.param.rule); });

} // namespace
