#include "common/cp932.h"

#include <gtest/gtest.h>

using tarbek::common::converterError;
using tarbek::common::cp932ConverterError;
using tarbek::common::decodeCp932;
using tarbek::common::encodeCp932;

namespace {

struct Cp932Case {
    const char* bytes;
    const char16_t* text;
};

class Cp932RoundTrip : public ::testing::TestWithParam<Cp932Case> {};

TEST_P(Cp932RoundTrip, DecodesAndEncodesBack)
{
    const QByteArray bytes(GetParam().bytes);
    const QString text = QString::fromUtf16(GetParam().text);
    EXPECT_EQ(decodeCp932(bytes), text);
    EXPECT_EQ(encodeCp932(text), bytes);
}

INSTANTIATE_TEST_SUITE_P(Characters, Cp932RoundTrip,
                         ::testing::Values(Cp932Case{"ABC 012", u"ABC 012"},
                                           Cp932Case{"\x93\x8c\x8b\x9e", u"東京"}, // JIS level 1 kanji
                                           Cp932Case{"\xb6\xc0\xb6\xc5", u"ｶﾀｶﾅ"}, // half-width katakana
                                           Cp932Case{"\x81\x40", u"\u3000"},       // full-width space
                                           Cp932Case{"\x87\x40\x87\x51", u"①⑱"},   // NEC row 13 circled numerals
                                           Cp932Case{"\x87\x54\x87\x5d", u"ⅠⅩ"},   // NEC row 13 Roman numerals
                                           Cp932Case{"\xfa\x40", u"ⅰ"},            // IBM extension
                                           Cp932Case{"\xfb\xfc", u"髙"}));         // IBM extended kanji

TEST(Cp932, InvalidBytesBecomeReplacementCharacters)
{
    // 0x81 0x20 is a lead byte with an invalid trail: the blank survives.
    EXPECT_EQ(decodeCp932(QByteArray("\x81\x20"
                                     "A",
                                     3)),
              QString::fromUtf16(u"\uFFFD A"));
    // A lead byte cut off at the end of a field.
    EXPECT_EQ(decodeCp932(QByteArray("A\x93", 2)), QString::fromUtf16(u"A\uFFFD"));
    EXPECT_EQ(decodeCp932(QByteArray("\xff", 1)), QString::fromUtf16(u"\uFFFD"));
}

TEST(Cp932, NecSelectedIbmDuplicateEncodesToThePreferredCode)
{
    // 纊 exists as NEC-selected 0xED40 and IBM 0xFA5C; Windows writes the IBM code.
    EXPECT_EQ(decodeCp932(QByteArray("\xed\x40", 2)), QString::fromUtf16(u"纊"));
    EXPECT_EQ(encodeCp932(QString::fromUtf16(u"纊")), QByteArray("\xfa\x5c", 2));
}

TEST(Cp932, EveryHalfWidthKatakanaDecodesToItsUnicodeForm)
{
    // 0xA1 (｡) to 0xDF (ﾟ) are U+FF61 to U+FF9F, one byte each.
    for (int byte = 0xA1; byte <= 0xDF; ++byte) {
        const QByteArray bytes(1, static_cast<char>(byte));
        const QString text(QChar(static_cast<char16_t>(0xFF61 + byte - 0xA1)));
        EXPECT_EQ(decodeCp932(bytes), text) << std::hex << byte;
        EXPECT_EQ(encodeCp932(text), bytes) << std::hex << byte;
    }
}

// Rows 13 (0x8740–0x879C) of the NEC special characters, the NEC-selected IBM
// extensions (0xED40–0xEEFC) and the IBM extensions (0xFA40–0xFC4B): every code
// that names a character decodes to it, and its encoding decodes back to the
// same character (some characters have two codes; one is written).
TEST(Cp932, NecAndIbmExtensionsDecodeAndEncodeBack)
{
    const struct {
        int first;
        int last;
        int minimumCharacters;
    } blocks[] = {{0x8740, 0x879C, 83}, {0xED40, 0xEEFC, 374}, {0xFA40, 0xFC4B, 388}};
    for (const auto& block : blocks) {
        int characters = 0;
        for (int code = block.first; code <= block.last; ++code) {
            const char pair[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
            const QByteArray bytes(pair, 2);
            const QString text = decodeCp932(bytes);
            if (text.contains(QChar(0xFFFD)))
                continue;
            ++characters;
            ASSERT_EQ(text.size(), 1) << std::hex << code;
            bool unmappable = false;
            EXPECT_EQ(decodeCp932(encodeCp932(text, &unmappable)), text) << std::hex << code;
            EXPECT_FALSE(unmappable) << std::hex << code;
        }
        EXPECT_GE(characters, block.minimumCharacters) << std::hex << block.first;
    }
}

TEST(Cp932, AMissingConverterIsAnErrorNamingIt)
{
    EXPECT_EQ(cp932ConverterError(), QString());
    const QString error = converterError("NO-SUCH-CHARSET-9");
    EXPECT_TRUE(error.contains(QStringLiteral("NO-SUCH-CHARSET-9"))) << qPrintable(error);
}

TEST(Cp932, UnmappableCharactersAreReported)
{
    bool unmappable = false;
    EXPECT_EQ(encodeCp932(QString::fromUtf16(u"A😀"), &unmappable), QByteArray("A??"));
    EXPECT_TRUE(unmappable);
}

} // namespace
