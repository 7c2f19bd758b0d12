/*
 * Turns a kind keyword and a code into a label by searching constant tables. GetCodeName finds the
 * row of the kind in kKinds and compares the code as exact text or, for numeric kinds, by the
 * number it starts with. A code without an entry goes to the row's fallback function, which
 * returns empty text, a space, the code itself or a figure worked out from it. GetBasyoCode is a
 * separate search by venue name. The tables are constexpr and no call changes any state, so the
 * order of calls does not matter.
 */
#include "codes/code_tables.h"

#include <cmath>
#include <span>

namespace tarbek::codes {

namespace {

// Compared as text, so leading zeros count: 1 does not find an entry for 01.
struct TextCode {
    const char16_t* code;
    const char16_t* label;
};

// Compared by value, so 1, 01 and 1.0 all find the entry for 1.
struct NumericCode {
    int value;
    const char16_t* label;
};

// Labels are written as the service shows them: full-width padding (U+3000)
// is part of a label and is spelled out as \u3000 so that it stays visible.

constexpr TextCode kYpace[] = {{u"0", u"Ｈ"}, {u"1", u"Ｍ"}, {u"2", u"Ｓ"}};

constexpr TextCode kSeibetsu[] = {{u"0", u"牡"}, {u"1", u"牝"}, {u"2", u"ｾﾝ"}};

constexpr TextCode kMinarai[] = {{u"1", u"1kg減"}, {u"2", u"2kg減"}, {u"3", u"3kg減"}};

// The codes 5 to 8 have no entry and come out as one full-width space, the fallback of this kind.
constexpr TextCode kYosou[] = {{u"0", u"◎"}, {u"1", u"○"}, {u"2", u"▲"}, {u"3", u"△"}, {u"4", u"×"}, {u"9", u"消"}};

constexpr TextCode kChokyou[] = {{u"1", u"◎"}, {u"2", u"→"}, {u"3", u"×"}, {u"4", u"↑"}, {u"5", u"↓"}};

constexpr TextCode kSibada[] = {{u"0", u"ダ"}, {u"1", u"芝"}};

constexpr TextCode kTenki[] = {{u"0", u"晴"},   {u"1", u"曇"}, {u"2", u"雨"},
                               {u"3", u"小雨"}, {u"4", u"雪"}, {u"5", u"風"}};

constexpr TextCode kBaba[] = {{u"0", u"良"}, {u"1", u"稍"}, {u"2", u"重"}, {u"3", u"不"}};

constexpr TextCode kPace[] = {{u"0", u"H"}, {u"1", u"M"}, {u"2", u"S"}};

// Venue codes of race codes; a different order from the one-character keys of
// GetBasyoCode.
constexpr TextCode kBasyo[] = {{u"00", u"京都"}, {u"01", u"阪神"}, {u"02", u"中京"},    {u"03", u"小倉"},
                               {u"04", u"東京"}, {u"05", u"中山"}, {u"06", u"福島"},    {u"07", u"新潟"},
                               {u"08", u"札幌"}, {u"09", u"函館"}, {u"10", u"他\u3000"}};

constexpr TextCode kJyoken1[] = {{u"0", u"２歳"},         {u"1", u"３歳"},         {u"2", u"４歳"},
                                 {u"3", u"３、４、５歳"}, {u"4", u"４、５、６歳"}, {u"5", u"３歳以上"},
                                 {u"6", u"４歳以上"},     {u"7", u"３、４歳"},     {u"8", u"４、５歳"}};

// The open class is in half-width katakana here, while raceClassName writes it in full width, so
// the two labels do not compare equal.
constexpr TextCode kJyoken2[] = {
    {u"00001", u"新馬"}, {u"00002", u"未出走"}, {u"00003", u"未勝利"}, {u"00004", u"ｵｰﾌﾟﾝ"}};

// No codes 14 to 19: they fall back to empty text like any unlisted code.
constexpr TextCode kKecode[] = {
    {u"01", u"栗\u3000"}, {u"02", u"栃栗"},     {u"03", u"鹿\u3000"}, {u"04", u"黒鹿"},     {u"05", u"青鹿"},
    {u"06", u"青\u3000"}, {u"07", u"芦\u3000"}, {u"08", u"栗粕"},     {u"09", u"鹿粕"},     {u"10", u"青粕"},
    {u"11", u"白\u3000"}, {u"12", u"芦鹿"},     {u"13", u"粕\u3000"}, {u"20", u"黒鹿"},     {u"21", u"芦\u3000"},
    {u"22", u"芦\u3000"}, {u"23", u"鹿\u3000"}, {u"24", u"黒鹿"},     {u"25", u"芦\u3000"}, {u"26", u"芦\u3000"},
    {u"27", u"芦\u3000"}, {u"28", u"鹿\u3000"}, {u"29", u"芦\u3000"}, {u"30", u"鹿\u3000"}, {u"31", u"黒鹿"},
    {u"32", u"黒鹿"},     {u"33", u"黒鹿"},     {u"34", u"黒鹿"},     {u"35", u"黒鹿"}};

// 2 and 3 share a label, so a label cannot be turned back into its code.
constexpr NumericCode kJkigo[] = {{1, u"新"}, {2, u"未"}, {3, u"未"}, {4, u"OP"}};

// The entry for 0 also catches text without digits, which reads as 0: an empty TJ1 code gives the
// full-width space and never reaches tj1Position.
constexpr NumericCode kTj1[] = {{0, u"\u3000"}, {31, u"落馬"}, {32, u"中止"}};

constexpr NumericCode kJfuka1[] = {{1, u"九州産馬"},
                                   {2, u"内国"},
                                   {3, u"牝"},
                                   {4, u"○混"},
                                   {5, u"○父"},
                                   {6, u"○抽"},
                                   {7, u"○市○抽"},
                                   {8, u"○混勝入"},
                                   {9, u"□抽"},
                                   {10, u"○混牝"},
                                   {11, u"○市"},
                                   {12, u"○招"},
                                   {13, u"○混○指"},
                                   {14, u"○抽勝入"},
                                   {15, u"○抽関西配布馬"},
                                   {16, u"○抽関東配布馬"},
                                   {17, u"□抽関西配布馬"},
                                   {18, u"□抽関東配布馬"},
                                   {19, u"○市○抽関西配布馬"},
                                   {20, u"○市○抽関東配布馬"},
                                   {21, u"○指"},
                                   {22, u"芦毛"},
                                   {23, u"栗毛"},
                                   {24, u"牡"},
                                   {25, u"交流"},
                                   {26, u"千葉産"},
                                   {27, u"○混牡せん馬"},
                                   {28, u"牡せん馬"},
                                   {29, u"国際"},
                                   {30, u"○指定"},
                                   {31, u"○特指"},
                                   {32, u"□指定"},
                                   {33, u"牡・牝"},
                                   {34, u"ＪＲＡ認定"}};

// hasDigits tells a real 0 from text without a number, since value is 0 in both cases.
struct LeadingNumber {
    double value = 0;
    bool hasDigits = false;
};

// The leading numeric part of a code: optional sign, digits and one decimal
// point after leading blanks. Reading stops at the first other character, so
// "12abc" is 12, "1.5.3" is 1.5 and "3 4" is 3; text without digits is 0.
LeadingNumber readLeadingNumber(QStringView text)
{
    qsizetype pos = 0;
    while (pos < text.size() && (text[pos] == u' ' || text[pos] == u'\t')) {
        ++pos;
    }
    const qsizetype start = pos;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        ++pos;
    }
    bool hasDigits = false;
    bool hasPoint = false;
    for (; pos < text.size(); ++pos) {
        const char16_t c = text[pos].unicode();
        if (c >= u'0' && c <= u'9') {
            hasDigits = true;
        } else if (c == u'.' && !hasPoint) {
            hasPoint = true;
        } else {
            break;
        }
    }
    // A lone sign or point ends up here and counts as no number.
    if (!hasDigits) {
        return {};
    }
    // A trailing point ("5.") or a leading one ("-.5") is read by toDouble too.
    return {text.sliced(start, pos - start).toDouble(), true};
}

// The picture "#": a whole number without leading zeros, rounded half away
// from zero, and empty for zero.
QString formatWholeNumber(double value)
{
    // Rounded before the test for zero, so 0.4 gives empty text and 0.5 gives 1. It also keeps
    // -0.4 from being written as -0.
    const double rounded = std::round(value);
    if (rounded == 0) {
        return {};
    }
    return QString::number(rounded, 'f', 0);
}

// The parameter is there to fit the signature of CodeKind::fallback.
QString noLabel(const QString&)
{
    return {};
}

QString fullWidthSpace(const QString&)
{
    return QStringLiteral("\u3000");
}

// JYOKEN2 codes other than the four named classes carry a distance-like class
// figure in their first four characters (05000 → 500, 16000 → 1600).
QString classFromFirstFourCharacters(const QString& code)
{
    // An unlisted code such as 00005 is cut to 0000, reads as 0 and gives empty text. A code
    // without digits in these four characters comes back whole.
    const LeadingNumber number = readLeadingNumber(QStringView(code).left(4));
    if (!number.hasDigits) {
        return code;
    }
    return formatWholeNumber(number.value);
}

QString tenkaiPosition(const QString& code)
{
    // 05 gives 5 and 29 gives 29, while 30 and above give empty text. So do 0 and text without
    // digits, through formatWholeNumber.
    const double value = readLeadingNumber(code).value;
    if (value >= 30) {
        return {};
    }
    return formatWholeNumber(value);
}

QString jkigoClass(const QString& code)
{
    // Both limits belong to the range: 5000 gives 5 and 20000 gives 20. The cast drops the rest,
    // so 5999 is still 5. The values 1 to 4 do not get this far, as kJkigo answers them first.
    const double value = readLeadingNumber(code).value;
    if (value < 5000 || value > 20000) {
        return {};
    }
    return QString::number(static_cast<int>(value / 1000));
}

// Positions 41 to 58 mark the horse that led at that corner; the circled
// numerals ① to ⑱ are the consecutive code points U+2460 to U+2471.
QString tj1Position(const QString& code)
{
    // 43 gives 0x2460 + 43 - 41 = 0x2462, which is ③. The floor test keeps a value such as 41.5
    // out of the cast; like an ordinary position, it is returned as it was written.
    const double value = readLeadingNumber(code).value;
    if (value >= 41 && value <= 58 && value == std::floor(value)) {
        return QString(QChar(static_cast<char16_t>(0x2460 + static_cast<int>(value) - 41)));
    }
    return code;
}

// One kind with its way of searching: numeric decides which of the two spans is read, and the
// other stays empty. fallback must point to a function, because GetCodeName calls it without a
// test.
struct CodeKind {
    const char16_t* name;
    std::span<const TextCode> textCodes;
    std::span<const NumericCode> numericCodes;
    bool numeric;
    QString (*fallback)(const QString& code);
};

// Names must be unique, since the search ends at the first row that matches. The numeric flag has
// to agree with the table that is filled, or the loop runs over an empty span and each code goes
// to the fallback. TENKAI has no table at all and relies on that: its codes all go to
// tenkaiPosition.
constexpr CodeKind kKinds[] = {
    {u"YPACE", kYpace, {}, false, noLabel},     {u"SEIBETSU", kSeibetsu, {}, false, noLabel},
    {u"MINARAI", kMinarai, {}, false, noLabel}, {u"YOSOU", kYosou, {}, false, fullWidthSpace},
    {u"CHOKYOU", kChokyou, {}, false, noLabel}, {u"SIBADA", kSibada, {}, false, noLabel},
    {u"TENKI", kTenki, {}, false, noLabel},     {u"BABA", kBaba, {}, false, noLabel},
    {u"PACE", kPace, {}, false, noLabel},       {u"BASYO", kBasyo, {}, false, noLabel},
    {u"JYOKEN1", kJyoken1, {}, false, noLabel}, {u"JYOKEN2", kJyoken2, {}, false, classFromFirstFourCharacters},
    {u"TENKAI", {}, {}, true, tenkaiPosition},  {u"KECODE", kKecode, {}, false, noLabel},
    {u"JKIGO", {}, kJkigo, true, jkigoClass},   {u"TJ1", {}, kTj1, true, tj1Position},
    {u"JFUKA1", {}, kJfuka1, true, noLabel},
};

struct VenueKey {
    const char16_t* name;
    const char16_t* key;
};

constexpr VenueKey kVenueKeys[] = {{u"札幌", u"1"}, {u"函館", u"2"}, {u"福島", u"3"}, {u"新潟", u"4"}, {u"東京", u"5"},
                                   {u"中山", u"6"}, {u"中京", u"7"}, {u"京都", u"8"}, {u"阪神", u"9"}, {u"小倉", u"a"}};

} // namespace

QString GetCodeName(const QString& kind, const QString& code)
{
    for (const CodeKind& codeKind : kKinds) {
        if (kind != QStringView(codeKind.name)) {
            continue;
        }
        if (codeKind.numeric) {
            const double value = readLeadingNumber(code).value;
            for (const NumericCode& entry : codeKind.numericCodes) {
                if (value == entry.value) {
                    return QString::fromUtf16(entry.label);
                }
            }
        } else {
            for (const TextCode& entry : codeKind.textCodes) {
                if (code == QStringView(entry.code)) {
                    return QString::fromUtf16(entry.label);
                }
            }
        }
        // The fallback gets the code as it came, not the number read above, so it can return the
        // text unchanged or read it by its own rule.
        return codeKind.fallback(code);
    }
    return {};
}

// A BASYO label from GetCodeName can be passed in as it stands: 08 gives 札幌 and that gives 1. The
// padded label of code 10 is not in the list and gives empty text.
QString GetBasyoCode(const QString& venueName)
{
    for (const VenueKey& venue : kVenueKeys) {
        if (venueName == QStringView(venue.name)) {
            return QString::fromUtf16(venue.key);
        }
    }
    return {};
}

} // namespace tarbek::codes
