/*
 * Checks the odds layout rules on their own: how one text field becomes odds, which horse pair a
 * slot stands for, and which pair area a runner count selects. Three of the rules run over tables
 * of cases, where each case struct feeds a parameterised test and its PrintTo names the case that
 * failed. No file or database takes part, so a failure here points at the rules and not at reading
 * or storing.
 */
#include "reader_recorder.h"

#include "import/odds_layout.h"

#include <gtest/gtest.h>

#include <set>

using namespace tarbek::import;

namespace {

struct WinCase {
    const char* field;
    // An empty optional means the horse does not run, which differs from 9999.9, the value for a
    // field without usable odds.
    std::optional<double> odds;
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside
// WinCase; without it a failure would show the struct's raw bytes.
void PrintTo(const WinCase& c, std::ostream* os)
{
    *os << '"' << c.field << '"';
}

class ForecastWinOdds : public ::testing::TestWithParam<WinCase> {};

TEST_P(ForecastWinOdds, FollowsTheWinRule)
{
    // Compares doubles exactly, with no tolerance: "00054" must give the very double written as
    // 5.4.
    EXPECT_EQ(forecastWinOdds(QString::fromLatin1(GetParam().field)), GetParam().odds);
}

// Digits count tenths, so "00054" is 5.4, and spaces on either side are ignored. A mark counts
// only when it stands alone: "-" gives no value, but "--" falls through to 9999.9.
INSTANTIATE_TEST_SUITE_P(Cases, ForecastWinOdds,
                         ::testing::Values(WinCase{"00054", 5.4}, WinCase{"  123", 12.3}, WinCase{"123  ", 12.3},
                                           WinCase{"00010", 1.0}, WinCase{"09999", 999.9}, WinCase{"    *", 50.0},
                                           WinCase{"*", 50.0}, WinCase{"    -", std::nullopt},
                                           WinCase{"  -  ", std::nullopt}, WinCase{"00000", 9999.9},
                                           WinCase{"     ", 9999.9}, WinCase{"", 9999.9},
                                           WinCase{"12A45", 9999.9}, // damaged: no value
                                           WinCase{"--", 9999.9},    // not the mark for no runner
                                           WinCase{"**", 9999.9}));

struct PairCase {
    const char* field;
    PairArea area;
    std::optional<double> odds;
};

void PrintTo(const PairCase& c, std::ostream* os)
{
    *os << '"' << c.field << "\" in the " << (c.area == PairArea::UpToEightRunners ? "36" : "153") << "-slot area";
}

class ForecastPairOdds : public ::testing::TestWithParam<PairCase> {};

TEST_P(ForecastPairOdds, FollowsThePairRule)
{
    EXPECT_EQ(forecastPairOdds(QString::fromLatin1(GetParam().field), GetParam().area), GetParam().odds);
}

constexpr PairArea kSmall = PairArea::UpToEightRunners;
constexpr PairArea kLarge = PairArea::NineOrMoreRunners;

// Unlike the win rule, the value for "*" depends on the area, 100.0 or 1000.0, and unusable text
// gives 0.0.
INSTANTIATE_TEST_SUITE_P(Cases, ForecastPairOdds,
                         ::testing::Values(PairCase{"00123", kSmall, 12.3}, PairCase{"0012345", kLarge, 1234.5},
                                           PairCase{"    *", kSmall, 100.0}, PairCase{"      *", kLarge, 1000.0},
                                           PairCase{"    -", kSmall, std::nullopt},
                                           PairCase{"      -", kLarge, std::nullopt},
                                           PairCase{"     ", kSmall, 0.0}, // blank gives 0, not 9999.9
                                           PairCase{"0000000", kLarge, 0.0}, PairCase{"00X12", kSmall, 0.0}));

TEST(PairSlots, AreasHoldOnePairPerSlot)
{
    // Eight horses with equal pairs allowed give 8 * 9 / 2 = 36 slots; eighteen without them give
    // 18 * 17 / 2 = 153.
    EXPECT_EQ(pairSlots(PairArea::UpToEightRunners).size(), std::size_t(kSmallPairArea.slotCount));
    EXPECT_EQ(pairSlots(PairArea::NineOrMoreRunners).size(), std::size_t(kLargePairArea.slotCount));
}

struct SlotCase {
    PairArea area;
    int slot;
    HorsePair pair;
};

void PrintTo(const SlotCase& c, std::ostream* os)
{
    *os << "slot " << c.slot << (c.area == kSmall ? " of 36" : " of 153");
}

class PairOfSlot : public ::testing::TestWithParam<SlotCase> {};

TEST_P(PairOfSlot, RunsOverTheHorseNumbersInOrder)
{
    // Slots count from 1 and the table from 0.
    const HorsePair pair = pairSlots(GetParam().area)[GetParam().slot - 1];
    EXPECT_EQ(pair.first, GetParam().pair.first);
    EXPECT_EQ(pair.second, GetParam().pair.second);
}

// The cases sit where the first number changes. In the small area horse 1 takes slots 1 to 8 and
// horse 2 takes 9 to 15, so slot 16 is (3,3). In the large area they take 17 and 16 slots, so slot
// 34 is (3,4).
INSTANTIATE_TEST_SUITE_P(
    Cases, PairOfSlot,
    ::testing::Values(SlotCase{kSmall, 1, {1, 1}}, SlotCase{kSmall, 2, {1, 2}}, SlotCase{kSmall, 8, {1, 8}},
                      SlotCase{kSmall, 9, {2, 2}}, SlotCase{kSmall, 16, {3, 3}}, SlotCase{kSmall, 17, {3, 4}},
                      SlotCase{kSmall, 35, {7, 8}}, SlotCase{kSmall, 36, {8, 8}}, SlotCase{kLarge, 1, {1, 2}},
                      SlotCase{kLarge, 17, {1, 18}}, SlotCase{kLarge, 18, {2, 3}}, SlotCase{kLarge, 33, {2, 18}},
                      SlotCase{kLarge, 34, {3, 4}}, SlotCase{kLarge, 152, {16, 18}}, SlotCase{kLarge, 153, {17, 18}}));

TEST(PairSlots, SmallerNumberFirstAndEveryPairOnce)
{
    for (const PairArea area : {kSmall, kLarge}) {
        std::set<std::pair<int, int>> seen;
        for (const HorsePair& pair : pairSlots(area)) {
            // Only the small area has pairs of equal numbers, such as (1,1).
            if (area == kSmall)
                EXPECT_LE(pair.first, pair.second);
            else
                EXPECT_LT(pair.first, pair.second);
            // insert reports false for a pair already in the set.
            EXPECT_TRUE(seen.insert({pair.first, pair.second}).second);
        }
    }
}

TEST(PairArea, ChosenByTheRunnerCount)
{
    EXPECT_EQ(pairAreaFor(8), kSmall);
    EXPECT_EQ(pairAreaFor(9), kLarge);
    EXPECT_EQ(pairAreaFor(18), kLarge);
    EXPECT_EQ(pairAreaFor(0), kSmall); // a blank or damaged count
}

} // namespace
