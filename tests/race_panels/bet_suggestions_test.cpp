// The suggestion grid: the four formations from the ranking by total rate,
// the trifecta rows of the last races only, and the races without suggestions.

#include "panel_test_support.h"

#include "display/bet_suggestions.h"
#include "support/temp_install.h"

#include <gtest/gtest.h>

using tarbek::display::GridData;
using tarbek::display::Sp_SetKaime;
using tarbek::test::columnTexts;
using tarbek::test::insertRow;

namespace {

const QString kPrefix = QStringLiteral("0420020308");

// The race number is padded to two digits, so race 9 gives 042002030809 and race 10 gives
// 042002030810.
QString raceCode(int race)
{
    return kPrefix + QStringLiteral("%1").arg(race, 2, 10, QChar(u'0'));
}

// One line per formation: its fixed text and its three rows.
// clang-format off
const std::vector<std::string> kFixedTextsOnly = {
    "馬連 フォーメーション", "", "", "",
    "３連複　フォーメーション", "", "", "",
    "馬単　フォーメーション", "", "", "",
    "３連単　フォーメーション", "", "", ""};
// clang-format on

class BetSuggestions : public ::testing::Test {
protected:
    void addRunner(int race, int umaban, double totalRate)
    {
        // The horse code is built from race and horse number, so it differs between races: horse
        // 12 of race 9 becomes 9090012.
        insertRow(m_install.database(), QStringLiteral("W_DEN2"),
                  {{"RACECD", raceCode(race)},
                   {"UMACD", QStringLiteral("9%1%2").arg(race, 2, 10, QChar(u'0')).arg(umaban, 4, 10, QChar(u'0'))},
                   {"umaban", umaban},
                   {"総合率", totalRate}});
    }

    // Five runners; 3 and 8 tie, so the horse number decides: 5, 12, 3, 8, 1.
    void addFiveRunners(int race)
    {
        // The rows go in out of rank order, and 8 goes in before 3, so neither insertion order nor
        // a stable sort on the rate alone gives the expected order.
        addRunner(race, 1, 60);
        addRunner(race, 8, 70);
        addRunner(race, 12, 75);
        addRunner(race, 3, 70);
        addRunner(race, 5, 80.5);
    }

    GridData suggest(int race, int lateRaceFrom, const QString& jyoken1 = QStringLiteral("00003"))
    {
        return Sp_SetKaime(m_install.database(), raceCode(race), race, lateRaceFrom, jyoken1);
    }

    tarbek::test::TempInstall m_install;
};

TEST_F(BetSuggestions, FiveRunnersFillEveryFormationFromRaceLateRaceFromOn)
{
    addFiveRunners(9);
    // With a rate of 99 this horse would lead every row if the ranking were not limited to the
    // race code.
    addRunner(10, 7, 99); // another race of the day

    const GridData grid = suggest(9, 9);

    ASSERT_EQ(grid.columnCount(), 1);
    // Numbers are padded to two places. The short rows hold the best four, the long ones up to
    // seven, which here means all five runners.
    EXPECT_EQ(columnTexts(grid, 1, 1, 16),
              (std::vector<std::string>{"馬連 フォーメーション", " 5,12, 3, 8", " 5,12, 3, 8, 1", "",
                                        "３連複　フォーメーション", " 5,12, 3, 8", " 5,12, 3, 8", " 5,12, 3, 8, 1",
                                        "馬単　フォーメーション", "１着 5,12, 3, 8", "２着 5,12, 3, 8, 1", "",
                                        "３連単　フォーメーション", "１着 5,12, 3, 8", "２着 5,12, 3, 8",
                                        "３着 5,12, 3, 8, 1"}));
}

TEST_F(BetSuggestions, RaceBeforeLateRaceFromHasNoTrifectaRows)
{
    addFiveRunners(8);

    const GridData grid = suggest(8, 9);

    // The exacta rows do not depend on the race number: they are filled although 8 is below 9.
    EXPECT_EQ(columnTexts(grid, 1, 10, 11), (std::vector<std::string>{"１着 5,12, 3, 8", "２着 5,12, 3, 8, 1"}));
    EXPECT_EQ(columnTexts(grid, 1, 13, 16), (std::vector<std::string>{"３連単　フォーメーション", "", "", ""}));
}

TEST_F(BetSuggestions, TopSevenOfALargerField)
{
    // The rates fall from 99 to 90, so rank equals horse number, and 8, 9 and 10 fall outside the
    // long row.
    for (int umaban = 1; umaban <= 10; ++umaban)
        addRunner(11, umaban, 100 - umaban);

    const GridData grid = suggest(11, 9);

    EXPECT_EQ(columnTexts(grid, 1, 2, 3), (std::vector<std::string>{" 1, 2, 3, 4", " 1, 2, 3, 4, 5, 6, 7"}));
}

TEST_F(BetSuggestions, NewcomerRaceAndRaceWithoutRunnersGetNoSuggestions)
{
    // Race 1 has runners, so its empty rows can only come from the condition code 00001. Race 2
    // has the default condition but no runners. A lateRaceFrom of 0 rules out the race number as
    // the reason for empty trifecta rows.
    addFiveRunners(1);

    EXPECT_EQ(columnTexts(suggest(1, 0, QStringLiteral("00001")), 1, 1, 16), kFixedTextsOnly);
    EXPECT_EQ(columnTexts(suggest(2, 0), 1, 1, 16), kFixedTextsOnly);
}

} // namespace
