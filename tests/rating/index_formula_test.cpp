/*
 * Pins the rating formula with figures worked out by hand. computeIndex adds the rating, the
 * running style figure, the jockey figure and the popularity terms, takes off the last time
 * difference and divides by ten to give the base index; the total rate is that plus the five
 * additions. The helpers that feed it, and winPotential, are also tested alone, mostly at the
 * values where a rule changes. The results are floats compared exactly, and storedSingle gives the
 * double that goes into the database.
 */
#include "rating/index_formula.h"

#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace tarbek::rating;

namespace {

// A baseline whose base index is just 80 / 10 = 8.0. Odds of 20, popularity rank 6 and rating rank
// 4 keep it clear of the bonus, the penalty and the low rating allowance, so a test sees only the
// effect of the input it changes.
IndexInputs plainRunner()
{
    IndexInputs in;
    in.rating = 80;
    in.jockeyFigure = 0;
    in.odds = 20.0f;
    in.popularityRank = 6;
    in.ratingRank = 4;
    return in;
}

// The sum is 85 for the rating, 39 for the running style, 100 for the capped jockey figure, 200
// for a second favourite below odds of 8, less 5 for the last time difference: 419, or 41.9 after
// division by ten. The additions 2 and -1 then bring the total to 42.9.
TEST(IndexFormula, WorkedExampleGivesExactly41Point9And42Point9)
{
    IndexInputs in;
    in.rating = 85;
    in.leadCount = 3;
    in.prominentCount = 12;
    in.jockeyFigure = 137;
    in.lastTimeDifference = 5;
    in.popularityRank = 2;
    in.odds = 5.4f;
    in.ratingRank = 1;
    in.additions[2] = 2;
    in.additions[3] = -1;

    const IndexFigures figures = computeIndex(in);
    EXPECT_EQ(figures.baseIndex, 41.9f);
    EXPECT_EQ(figures.totalRate, 42.9f);
    // The database receives the seven-digit decimal form, so it holds 41.9 itself.
    EXPECT_EQ(storedSingle(figures.baseIndex), 41.9);
    // Widening the float 42.9f directly would give a double that differs from 42.9, so this exact
    // comparison holds only through the decimal form.
    EXPECT_EQ(storedSingle(figures.totalRate), 42.9);
}

TEST(IndexFormula, OddsPatternBoundaries)
{
    // Below 3.0 the pattern is 1, from 3.0 to 3.5 it is 3, and from 3.6 on it is 4.
    const struct {
        double storedOdds;
        int pattern;
    } cases[] = {
        {2.9, 1},
        {2.99, 1},
        {3.0, 3},
        {3.5, 3},
        {3.6, 4},
        {12.0, 4},
        // Odds stored from a single read back a little below 3.6 and still count as 3.6.
        {static_cast<double>(3.6f), 4},
        {static_cast<double>(3.0f), 3},
    };
    // The cast to float makes 3.6 and the widened 3.6f the same value, so the boundary has to be
    // compared in single precision.
    for (const auto& c : cases)
        EXPECT_EQ(oddsPattern(static_cast<float>(c.storedOdds)), c.pattern) << c.storedOdds;
}

// Each count is held to 9 and becomes one digit, the lead count first: 3 and 12 give 39, and 12
// and 3 give 93.
TEST(IndexFormula, RunningStyleFigureIsTheTwoCountsAsDigits)
{
    const struct {
        int lead;
        int prominent;
        int figure;
    } cases[] = {
        {1, 0, 10}, // counts: added to the rating
        {0, 9, 9},  // a one-digit figure: not added
        {0, 0, 0},  {3, 12, 39}, {12, 3, 93}, {10, 10, 99}, {9, 9, 99}, {4, 7, 47},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runningStyleFigure(c.lead, c.prominent), c.figure) << c.lead << "/" << c.prominent;

    // The figure enters the sum only from 10 upwards, so a runner with no lead count gets nothing
    // from it, however many prominent runs it has.
    IndexInputs in = plainRunner();
    in.leadCount = 1;
    EXPECT_EQ(computeIndex(in).baseIndex, 9.0f) << "S = 10 is added: (80 + 10) / 10";
    in.leadCount = 0;
    in.prominentCount = 9;
    EXPECT_EQ(computeIndex(in).baseIndex, 8.0f) << "S = 9 is not added";
}

// From 100 on, the figure counts as 100: (80 + 100) / 10 = 18.0. Just below the cap it counts in
// full, 99 giving 17.9, and a negative figure lowers the index, -1 giving 7.9.
TEST(IndexFormula, JockeyFigureIsCappedAt100)
{
    const struct {
        int figure;
        float baseIndex;
    } cases[] = {{100, 18.0f}, {101, 18.0f}, {137, 18.0f}, {99, 17.9f}, {-1, 7.9f}};
    for (const auto& c : cases) {
        IndexInputs in = plainRunner();
        in.jockeyFigure = c.figure;
        EXPECT_EQ(computeIndex(in).baseIndex, c.baseIndex) << c.figure;
    }
}

// At odds below 8 the favourite gets 250 and the second and third favourites 200 before the
// division by ten: (80 + 250) / 10 = 33.0. A rating rank of 8 or 9 adds 10. The penalty of 200
// applies at long odds too: 80 + 10 - 200 = -110 gives -11.0. Without a popularity rank neither
// bonus nor penalty applies.
TEST(IndexFormula, PopularityBonusPenaltyAndLowRatingAllowance)
{
    const struct {
        const char* what;
        std::optional<int> popularity;
        float odds;
        std::optional<int> ratingRank;
        float baseIndex; // from a rating of 80
    } cases[] = {
        {"favourite", 1, 7.9f, 4, 33.0f},
        {"favourite at odds exactly 8", 1, 8.0f, 4, 8.0f},
        {"second favourite", 2, 7.9f, 4, 28.0f},
        {"third favourite", 3, 5.0f, 4, 28.0f},
        {"fourth favourite", 4, 5.0f, 4, 8.0f},
        {"second favourite rated ninth: +200 -200 +10", 2, 5.0f, 9, 9.0f},
        {"favourite at long odds rated ninth", 1, 9.0f, 9, -11.0f},
        {"rated eighth", 6, 20.0f, 8, 9.0f},
        {"rated seventh", 6, 20.0f, 7, 8.0f},
        {"no popularity rank", std::nullopt, 2.0f, 9, 9.0f},
    };
    for (const auto& c : cases) {
        IndexInputs in = plainRunner();
        in.popularityRank = c.popularity;
        in.odds = c.odds;
        in.ratingRank = c.ratingRank;
        EXPECT_EQ(computeIndex(in).baseIndex, c.baseIndex) << c.what;
    }
}

// The additions 1 to 5 sum to 15 and are not divided by ten: (80 - 3) / 10 = 7.7, and 7.7 + 15 =
// 22.7.
TEST(IndexFormula, TotalRateAddsAllFiveAdditions)
{
    IndexInputs in = plainRunner();
    for (int a = 0; a < 5; ++a)
        in.additions[a] = a + 1;
    in.lastTimeDifference = 3;
    const IndexFigures figures = computeIndex(in);
    EXPECT_EQ(figures.baseIndex, 7.7f);
    EXPECT_EQ(storedSingle(figures.totalRate), 22.7);
}

// The first two favourites get rating + 2000, and this comes before the rule for third by rating,
// rating + 1000. The cases rated first, second, fifth and seventh get rating + odds + 500, as in
// 70 + 70 + 500 = 640. From rank 8 on, or without a rank, it is rating - odds: 65 - 80 = -15.
// Halves go to the even neighbour, so 57.5 and 58.5 both give 58.
TEST(IndexFormula, WinPotentialRulesAndHalfToEvenRounding)
{
    const struct {
        const char* what;
        int rating;
        float odds;
        std::optional<int> ratingRank;
        std::optional<int> popularity;
        int wp;
    } cases[] = {
        {"third by rating", 90, 30.0f, 3, 5, 1090},
        {"first by rating", 100, 10.0f, 1, 3, 610},
        {"seventh by rating", 70, 70.0f, 7, 9, 640},
        {"eighth by rating", 65, 80.0f, 8, 10, -15},
        {"no rating rank", 65, 80.0f, std::nullopt, std::nullopt, -15},
        {"favourite", 55, 2.5f, 10, 1, 2055},
        {"second favourite, also third by rating", 90, 3.0f, 3, 2, 2090},
        {"third favourite", 90, 4.0f, 5, 3, 594},
        {"610.5 rounds to 610", 100, 10.5f, 2, 5, 610},
        {"611.5 rounds to 612", 101, 10.5f, 2, 5, 612},
        {"57.5 rounds to 58", 60, 2.5f, 9, 4, 58},
        {"58.5 rounds to 58", 61, 2.5f, 9, 4, 58},
        {"590.4 rounds to 590", 85, 5.4f, 1, 4, 590},
        {"no forecast odds", 80, 9999.9f, 9, 12, -9920},
    };
    for (const auto& c : cases)
        EXPECT_EQ(winPotential(c.rating, c.odds, c.ratingRank, c.popularity), c.wp) << c.what;
}

// leadingNumber skips leading blanks, accepts a minus sign and stops at the first other character;
// a text without digits there gives 0. jockeyTenThousands cuts off the remainder instead of
// rounding, so 19,999 gives 1.
TEST(IndexFormula, LeadingNumberAndJockeyFigure)
{
    EXPECT_EQ(leadingNumber(QStringLiteral("-3")), -3);
    EXPECT_EQ(leadingNumber(QStringLiteral("10")), 10);
    EXPECT_EQ(leadingNumber(QStringLiteral(" 7x")), 7);
    EXPECT_EQ(leadingNumber(QStringLiteral("")), 0);
    EXPECT_EQ(leadingNumber(QStringLiteral("-")), 0);
    EXPECT_EQ(leadingNumber(QStringLiteral("ab")), 0);

    EXPECT_EQ(jockeyTenThousands(1370000), 137);
    EXPECT_EQ(jockeyTenThousands(19999), 1);
    EXPECT_EQ(jockeyTenThousands(9999), 0);
}

} // namespace

namespace {

// The stored form of a figure is its seven-digit decimal text read back, as
// the text Qt writes for it reads; every float of a wide spread, the odd ones
// included, must come out the same.
TEST(IndexFormula, StoredSingleIsTheSevenDigitTextReadBack)
{
    // Picked values come first: both zeros, magnitudes near the ends of the float range, the
    // infinities and the smallest denormal.
    std::vector<float> values{0.0f,
                              -0.0f,
                              41.9f,
                              42.9f,
                              22.7f,
                              9999.9f,
                              1e-8f,
                              3.4e38f,
                              -123.4567f,
                              0.1f,
                              1.5f,
                              2.5f,
                              1e7f,
                              1e-7f,
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::denorm_min()};
    // Every 9,973rd bit pattern of the finite floats, both signs.
    for (quint32 bits = 0; bits < 0x7F800000u; bits += 9973u * 4096u) {
        // memcpy reinterprets the bits; assigning the integer would convert its numeric value
        // instead. The step is 9,973 * 4,096 = 40,849,408, so 53 patterns are visited. The loop
        // ends before 0x7F800000, the pattern of infinity, and negation supplies the other sign.
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        values.push_back(value);
        values.push_back(-value);
    }
    // The step has no exact float form and rounding errors build up in the sum, which yields
    // thousands of uneven values in the usual range of the figures.
    for (float value = -50.0f; value < 50.0f; value += 0.0137f)
        values.push_back(value);
    for (const float value : values) {
        // Equality treats 0.0 and -0.0 as the same, so the sign of a zero is not checked here.
        const double qtText = QString::number(value, 'g', 7).toDouble();
        EXPECT_EQ(storedSingle(value), qtText) << value;
    }
    // NaN is unequal even to itself and can't go through the loop's comparison.
    EXPECT_TRUE(std::isnan(storedSingle(std::numeric_limits<float>::quiet_NaN())));
}

} // namespace
