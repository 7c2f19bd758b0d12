/*
 * Maps one value of the card to a cell colour through fixed limits or small code tables, keeping
 * no state, so calls may come in any order. The odds and figure scales are ladders of early
 * returns: a value falls through to the first limit it meets, which makes the order of the tests
 * part of the rule. The tooltip scales in card_legend.cpp spell out the same limits separately, so
 * a changed limit or colour has to be changed there too.
 */
#include "display/card_colours.h"

#include "common/number_format.h"
#include "display/palette.h"

namespace tarbek::display {

namespace {

constexpr Colour kCyan{0x00FFFF};
constexpr Colour kGreen{0x80FF80};
constexpr Colour kLightYellow{0xFFFF80};
constexpr Colour kOrange{0xFF8000};
constexpr Colour kMagenta{0xFF00FF};
constexpr Colour kPink{0xFFB0D8};

} // namespace

std::optional<Colour> SpreadCellsColorOdds(double odds)
{
    // Tested ahead of the ladder, where 0 would pass the below-3 test and turn cyan.
    if (odds == 0)
        return kCardGrey;
    if (odds < 0)
        return std::nullopt;
    if (odds < 3)
        return kCyan;
    if (odds < 5)
        return kGreen;
    if (odds < 10)
        return kLightYellow;
    if (odds < 20)
        return kOrange;
    return kRed;
}

std::optional<Colour> SpreadCellsColorUserUmaB(double figure)
{
    if (figure >= 90)
        return kCyan;
    if (figure >= 80)
        return kGreen;
    if (figure >= 70)
        return kLightYellow;
    if (figure > 0)
        return kRed;
    return std::nullopt;
}

CellColours bracketColours(const QString& wakban)
{
    static const CellColours brackets[] = {
        {kWhite, kBlack},           // 1
        {kBlack, kWhite},           // 2
        {kRed, kBlack},             // 3
        {Colour(0x0000FF), kWhite}, // 4
        {Colour(0xFFFF00), kBlack}, // 5
        {Colour(0x00FF00), kBlack}, // 6
        {kOrange, kBlack},          // 7
        {kMagenta, kBlack},         // 8
    };
    const double number = common::readNumber(wakban);
    // The range test comes before the casts, so the index stays within 0 to 7. 8 picks
    // brackets[7], while 3.5 differs from int(3.5) = 3 and falls to grey.
    if (number >= 1 && number <= 8 && number == int(number))
        return brackets[int(number) - 1];
    return {kCardGrey, kBlack};
}

std::optional<CellColours> sexColours(const QString& seibet)
{
    const QString code = seibet.trimmed();
    bool isNumber = false;
    const int sex = code.toInt(&isNumber);
    // A blank text also converts to 0, the code of the blue cell, so the flag has to be checked
    // before the value is used.
    if (!isNumber)
        return std::nullopt;
    switch (sex) {
    case 0:
        return CellColours{Colour(0x0000FF), kWhite};
    case 1:
        return CellColours{kRed, kWhite};
    case 2:
        return CellColours{Colour(0xFFFF00), kBlack};
    default:
        return std::nullopt;
    }
}

Colour runningStyleColour(const QString& style)
{
    const QString trimmed = style.trimmed();
    if (trimmed == u"逃")
        return kCyan;
    if (trimmed == u"先")
        return kGreen;
    if (trimmed == u"差")
        return kLightYellow;
    if (trimmed == u"追")
        return kRed;
    return kCardGrey;
}

std::optional<Colour> rankColour(int rank)
{
    switch (rank) {
    case 1:
        return kCyan;
    case 2:
        return kGreen;
    case 3:
        return kLightYellow;
    case 4:
        return kMagenta;
    default:
        return std::nullopt;
    }
}

std::optional<Colour> expectedValueColour(double percent)
{
    if (percent >= 100)
        return kPink;
    return std::nullopt;
}

} // namespace tarbek::display
