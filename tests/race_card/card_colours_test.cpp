// The colour rules of the race card and the race buttons, as tables of cases.

#include "card_test_support.h"

#include "display/card_colours.h"
#include "display/race_buttons.h"

#include <gtest/gtest.h>

namespace {

using namespace tarbek::display;
using race_card_test::hex;

// Keeps "no change" apart from "paint it plain": an empty optional gives "leave", which cannot
// equal a colour text starting with #.
QString hexOrLeave(const std::optional<Colour>& colour)
{
    return colour ? hex(*colour) : QStringLiteral("leave");
}

struct NumberCase {
    double value;
    const char* colour; // "leave" when the rule leaves the cell
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NumberCase. Without it a failing case would be shown as raw bytes instead of its value.
void PrintTo(const NumberCase& c, std::ostream* out)
{
    *out << c.value;
}

class OddsColour : public ::testing::TestWithParam<NumberCase> {};

TEST_P(OddsColour, FollowsTheThresholds)
{
    EXPECT_EQ(hexOrLeave(SpreadCellsColorOdds(GetParam().value)), QString::fromUtf8(GetParam().colour));
}

// Each threshold belongs to the band above it: 2.9 is still #00FFFF and 3.0 is already #80FF80,
// likewise at 5, 10 and 20. Zero is painted plain, while a negative value leaves the cell alone.
INSTANTIATE_TEST_SUITE_P(Thresholds, OddsColour,
                         ::testing::Values(NumberCase{0, "#EEEEEE"}, NumberCase{0.1, "#00FFFF"},
                                           NumberCase{2.9, "#00FFFF"}, NumberCase{3.0, "#80FF80"},
                                           NumberCase{4.9, "#80FF80"}, NumberCase{5.0, "#FFFF80"},
                                           NumberCase{9.9, "#FFFF80"}, NumberCase{10.0, "#FF8000"},
                                           NumberCase{19.9, "#FF8000"}, NumberCase{20.0, "#FF0000"},
                                           NumberCase{999.9, "#FF0000"}, NumberCase{-1, "leave"}));

// The parameterised suite runs as Thresholds/OddsColour, so this plain test can use the name
// OddsColour without clashing with its fixture class.
TEST(OddsColour, SinglePrecisionOddsMeetTheSameThresholds)
{
    // Live odds arrive as singles: 2.9f is slightly above 2.9 but still below 3.
    EXPECT_EQ(hexOrLeave(SpreadCellsColorOdds(2.9f)), QStringLiteral("#00FFFF"));
    // 3.0 is exact in single precision, so widening it to double lands on the threshold itself and
    // in the upper band.
    EXPECT_EQ(hexOrLeave(SpreadCellsColorOdds(3.0f)), QStringLiteral("#80FF80"));
}

class SpeedFigureColour : public ::testing::TestWithParam<NumberCase> {};

TEST_P(SpeedFigureColour, FollowsTheThresholds)
{
    EXPECT_EQ(hexOrLeave(SpreadCellsColorUserUmaB(GetParam().value)), QString::fromUtf8(GetParam().colour));
}

// The scale runs the other way from the odds: the highest figures get #00FFFF, from 90 up, and
// those below 70 get red. Zero also differs, since here it leaves the cell unchanged instead of
// painting it plain.
INSTANTIATE_TEST_SUITE_P(Thresholds, SpeedFigureColour,
                         ::testing::Values(NumberCase{120, "#00FFFF"}, NumberCase{90, "#00FFFF"},
                                           NumberCase{89.9, "#80FF80"}, NumberCase{85, "#80FF80"},
                                           NumberCase{80, "#80FF80"}, NumberCase{79.9, "#FFFF80"},
                                           NumberCase{70, "#FFFF80"}, NumberCase{69.9, "#FF0000"},
                                           NumberCase{0.1, "#FF0000"}, NumberCase{0, "leave"},
                                           NumberCase{-5, "leave"}));

// Shared by three suites. The running style cases leave foreground empty because their test
// compares the background only.
struct TextCase {
    const char* code;
    const char* background; // "leave" when the rule leaves the cell
    const char* foreground;
};

// The quotes make an empty code or one with blanks around it visible in the test output.
void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << '"' << c.code << '"';
}

class BracketColour : public ::testing::TestWithParam<TextCase> {};

// bracketColours returns a colour pair for any code in the table, so unlike the sex rule it has no
// "leave" case.
TEST_P(BracketColour, IsTheJraBracketColour)
{
    const CellColours colours = bracketColours(QString::fromUtf8(GetParam().code));
    EXPECT_EQ(hex(colours.background), QString::fromUtf8(GetParam().background));
    EXPECT_EQ(hex(colours.foreground), QString::fromUtf8(GetParam().foreground));
}

// Brackets 2 and 4 have dark backgrounds and need white text. Codes outside 1 to 8, the empty one
// included, fall back to the plain background with black text.
INSTANTIATE_TEST_SUITE_P(Brackets, BracketColour,
                         ::testing::Values(TextCase{"1", "#FFFFFF", "#000000"}, TextCase{"2", "#000000", "#FFFFFF"},
                                           TextCase{"3", "#FF0000", "#000000"}, TextCase{"4", "#0000FF", "#FFFFFF"},
                                           TextCase{"5", "#FFFF00", "#000000"}, TextCase{"6", "#00FF00", "#000000"},
                                           TextCase{"7", "#FF8000", "#000000"}, TextCase{"8", "#FF00FF", "#000000"},
                                           TextCase{"0", "#EEEEEE", "#000000"}, TextCase{"9", "#EEEEEE", "#000000"},
                                           TextCase{"", "#EEEEEE", "#000000"}));

class SexColour : public ::testing::TestWithParam<TextCase> {};

TEST_P(SexColour, ColoursTheAgeCell)
{
    // One optional covers both colours, so background and foreground are either set together or
    // left together.
    const auto colours = sexColours(QString::fromUtf8(GetParam().code));
    EXPECT_EQ(colours ? hex(colours->background) : QStringLiteral("leave"), QString::fromUtf8(GetParam().background));
    EXPECT_EQ(colours ? hex(colours->foreground) : QStringLiteral("leave"), QString::fromUtf8(GetParam().foreground));
}

// Only the codes 0, 1 and 2 have colours. The written character 牡 is not a code and leaves the
// cell as it is.
INSTANTIATE_TEST_SUITE_P(Sexes, SexColour,
                         ::testing::Values(TextCase{"0", "#0000FF", "#FFFFFF"}, TextCase{"1", "#FF0000", "#FFFFFF"},
                                           TextCase{"2", "#FFFF00", "#000000"}, TextCase{"3", "leave", "leave"},
                                           TextCase{"", "leave", "leave"}, TextCase{"牡", "leave", "leave"}));

class RunningStyleColour : public ::testing::TestWithParam<TextCase> {};

TEST_P(RunningStyleColour, ColoursTheStyleCell)
{
    EXPECT_EQ(hex(runningStyleColour(QString::fromUtf8(GetParam().code))), QString::fromUtf8(GetParam().background));
}

// Blanks around the style are ignored, so " 差 " is coloured like 差. An unknown or empty style
// returns the plain colour and not "leave", so applying it replaces an earlier style colour.
INSTANTIATE_TEST_SUITE_P(Styles, RunningStyleColour,
                         ::testing::Values(TextCase{"逃", "#00FFFF", ""}, TextCase{"先", "#80FF80", ""},
                                           TextCase{" 差 ", "#FFFF80", ""}, TextCase{"追", "#FF0000", ""},
                                           TextCase{"自", "#EEEEEE", ""}, TextCase{"\u3000", "#EEEEEE", ""},
                                           TextCase{"", "#EEEEEE", ""}));

// Ranks 0 and 5 give the same empty result, so rankColour cannot tell a cleared rank from an
// unknown one. Code that resets a cell on 0, as applyRankMark does, has to handle that case
// itself.
TEST(RankColour, MarksRanksOneToFourOnly)
{
    EXPECT_EQ(hexOrLeave(rankColour(0)), QStringLiteral("leave"));
    EXPECT_EQ(hexOrLeave(rankColour(1)), QStringLiteral("#00FFFF"));
    EXPECT_EQ(hexOrLeave(rankColour(2)), QStringLiteral("#80FF80"));
    EXPECT_EQ(hexOrLeave(rankColour(3)), QStringLiteral("#FFFF80"));
    EXPECT_EQ(hexOrLeave(rankColour(4)), QStringLiteral("#FF00FF"));
    EXPECT_EQ(hexOrLeave(rankColour(5)), QStringLiteral("leave"));
}

// The pattern is a QVariant so that a null can be tested as a case of its own next to 0.
struct PatternCase {
    QVariant pattern;
    const char* colour;
};

// A null pattern would convert to an empty text, so it is printed by name.
void PrintTo(const PatternCase& c, std::ostream* out)
{
    *out << (c.pattern.isNull() ? std::string("Null") : c.pattern.toString().toStdString());
}

class RaceButtonColour : public ::testing::TestWithParam<PatternCase> {};

TEST_P(RaceButtonColour, FollowsTheOddsPattern)
{
    EXPECT_EQ(hex(raceButtonColour(GetParam().pattern)), QString::fromUtf8(GetParam().colour));
}

// Patterns 2 and 3 share a colour, as do 4 and 5. Anything outside 1 to 5, null included, gives
// black, so the rule returns a colour in each of these cases and has no "leave".
INSTANTIATE_TEST_SUITE_P(Patterns, RaceButtonColour,
                         ::testing::Values(PatternCase{1, "#0000FF"}, PatternCase{2, "#FFFF80"},
                                           PatternCase{3, "#FFFF80"}, PatternCase{4, "#FF00FF"},
                                           PatternCase{5, "#FF00FF"}, PatternCase{0, "#000000"},
                                           PatternCase{6, "#000000"}, PatternCase{QVariant(), "#000000"}));

} // namespace
