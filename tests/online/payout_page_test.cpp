/*
 * Feeds synthetic result pages to the payout parser and checks the column and value pairs it
 * returns for each race. The builder describes a page as lists of cells; the parser tests join
 * these directly into prepared text, while the preparation tests start from HTML and stop at the
 * prepared text. PreparedFromHtml ties the two forms together by requiring that the builder's HTML
 * prepares to the builder's text. The parser reads by position, so the empty cells in the test
 * lines matter as much as the filled ones.
 */
#include "online/odds_page.h"
#include "online/payout_page.h"

#include <QMap>
#include <QStringList>

#include "online/payout_page_builder.h"

#include <gtest/gtest.h>

namespace tarbek::online {
namespace {

using namespace testing_pages;

// Bypasses the HTML step, so a failure in a parser test cannot come from the preparation. The four
// head lines put the first race line at index 4.
QString pageOf(const QList<QList<QStringList>>& blocks)
{
    return preparedText(pageLines(blocks));
}

// Lets the tests tell a column that was not returned, where contains() is false, from one returned
// with an empty value. A column returned twice would show only its last value, since insert()
// replaces.
QMap<QString, QVariant> columnsOf(const RacePayout& race)
{
    QMap<QString, QVariant> map;
    for (const auto& [column, value] : race.columns)
        map.insert(column, value);
    return map;
}

TEST(NoHaifunTest, Combinations)
{
    // Each number is padded to two digits and the separator dropped. The order is kept, so 12→3
    // gives 1203 and not 0312. Text without a combination gives an empty string, while a fourth
    // number throws.
    EXPECT_EQ(NoHaifun(QStringLiteral("3－12")), "0312");
    EXPECT_EQ(NoHaifun(QStringLiteral("12→3")), "1203");
    EXPECT_EQ(NoHaifun(QStringLiteral("1→2→3")), "010203");
    EXPECT_EQ(NoHaifun(QStringLiteral("発売なし")), "");
    EXPECT_THROW(NoHaifun(QStringLiteral("1－2－3－4")), PageLayoutError);
}

TEST(PayoutPage, PreparedFromHtml)
{
    const auto lines = pageLines({raceBlock(1)});
    // The extra line feed is there because each </TABLE> ends a line, the last one too, while
    // preparedText puts line feeds only between lines.
    EXPECT_EQ(preparePayoutPage(pageHtml(lines)), preparedText(lines) + QLatin1Char('\n'));
}

TEST(PayoutPage, Preparation)
{
    // A run of adjacent tags collapses to one tab, but the tabs on both sides of an &nbsp; stay
    // separate, which keeps the empty cell. The upper-case </TABLE> becomes the line feed; the
    // lower-case one at the end merges into the tab of its neighbours.
    EXPECT_EQ(preparePayoutPage(QStringLiteral(
                  "<TABLE><tr><td>1,230円</td><td>&nbsp;</td></tr></TABLE><table><tr><td>x</td></tr></table>")),
              QStringLiteral("\t1,230\t\t\n\tx\t"));
}

TEST(PayoutPage, OneRaceEveryBetType)
{
    const auto page = odds_SeisekiNew(pageOf({raceBlock(1)}));
    ASSERT_FALSE(page.failure) << page.failure->toStdString();
    ASSERT_EQ(page.races.size(), 1);
    const auto c = columnsOf(page.races[0]);
    EXPECT_EQ(page.races[0].rno, 1);
    // The win number is read from cell 6 and its amount from cell 7, with the grouping comma
    // removed: "1,230" becomes 1230. Winners that do not exist leave their columns out altogether.
    EXPECT_EQ(c.value("tanno1").toInt(), 3);
    EXPECT_EQ(c.value("tanhaito1").toLongLong(), 1230);
    EXPECT_FALSE(c.contains("tanno2"));
    EXPECT_EQ(c.value("fukno1").toInt(), 3);
    EXPECT_EQ(c.value("fukno2").toInt(), 5);
    EXPECT_EQ(c.value("fukno3").toInt(), 7);
    EXPECT_EQ(c.value("fukhaito3").toLongLong(), 150);
    EXPECT_FALSE(c.contains("fukno4"));
    EXPECT_EQ(page.races[0].placings, (QList<int>{3, 5, 7}));
    // Bracket numbers are joined without padding, so 3－5 is "35" here but "0305" for the horse
    // pairs below.
    EXPECT_EQ(c.value("wakno1").toString(), "35");
    EXPECT_FALSE(c.contains("wakno2"));
    EXPECT_EQ(c.value("widno1").toString(), "0305");
    EXPECT_EQ(c.value("widno3").toString(), "0507");
    EXPECT_EQ(c.value("widhaito3").toLongLong(), 900);
    EXPECT_FALSE(c.contains("widno4"));
    EXPECT_EQ(c.value("umano1").toString(), "0305");
    EXPECT_EQ(c.value("umahaito1").toLongLong(), 1500);
    EXPECT_EQ(c.value("ut1").toString(), "0305");
    EXPECT_EQ(c.value("f31").toString(), "030507");
    EXPECT_EQ(c.value("t31").toString(), "030507");
    EXPECT_EQ(c.value("t3haito1").toLongLong(), 23450);
}

TEST(PayoutPage, DeadHeatsAndNoSales)
{
    RaceLines deadHeat;
    // Further winners follow as number and amount pairs: cells 6 and 7, then 8 and 9, then 10 and
    // 11.
    deadHeat.win = QStringList{"単勝", "", "", "", "", "", "3", "500", "8", "600", "9", "700", ""};
    deadHeat.place = QStringList{"複勝", "3", "200", "8", "210", "9", "220", "1", "230", "2", "240", ""};
    RaceLines noSales;
    noSales.place = QStringList{"複勝", "発売なし", ""};
    // The bracket pairs start at cells 1, 3 and 5. Cell 1 says there were no sales, yet 1－2 in
    // cell 5 must still arrive as wakno3.
    noSales.bracket = QStringList{"枠連", "発売なし", "", "", "", "1－2", "900", ""};
    const auto page = odds_SeisekiNew(pageOf({raceBlock(1, deadHeat), raceBlock(2, noSales)}));
    ASSERT_FALSE(page.failure);
    ASSERT_EQ(page.races.size(), 2);
    const auto first = columnsOf(page.races[0]);
    EXPECT_EQ(first.value("tanno3").toInt(), 9);
    EXPECT_EQ(first.value("tanhaito3").toLongLong(), 700);
    EXPECT_EQ(first.value("fukno5").toInt(), 2);
    // Five horses are paid for place, but placings stops after the first three of them.
    EXPECT_EQ(page.races[0].placings, (QList<int>{3, 8, 9}));
    const auto second = columnsOf(page.races[1]);
    EXPECT_FALSE(second.contains("fukno1"));
    // Placings come from the place line alone: race 2 still has its default winner 3, but without
    // place numbers the list is empty.
    EXPECT_TRUE(page.races[1].placings.isEmpty());
    // The third bracket pair does not depend on cell 1.
    EXPECT_FALSE(second.contains("wakno1"));
    EXPECT_EQ(second.value("wakno3").toString(), "12");
}

TEST(PayoutPage, RaceNotRunWritesNoPayouts)
{
    RaceLines notRun;
    // A winner number of 0 marks the race as not run. The race is still listed, but the default
    // payouts on its other lines are not taken over.
    notRun.win = QStringList{"単勝", "", "", "", "", "", "0", "", ""};
    const auto page = odds_SeisekiNew(pageOf({raceBlock(1, notRun)}));
    ASSERT_EQ(page.races.size(), 1);
    EXPECT_TRUE(page.races[0].columns.isEmpty());
    EXPECT_TRUE(page.races[0].placings.isEmpty());
}

TEST(PayoutPage, SearchOnlyMovesForward)
{
    // Race 2 is missing: race 3 is not read either.
    const auto page = odds_SeisekiNew(pageOf({raceBlock(1), raceBlock(3)}));
    ASSERT_EQ(page.races.size(), 1);
    EXPECT_EQ(page.races[0].rno, 1);
}

// A race is returned whole or not at all. Race 2 is dropped together with its readable lines, race
// 1 before it stays, and race 3 after it is not read. Errors arrive in page.failure, not as an
// exception.
TEST(PayoutPage, FailureKeepsEarlierRaces)
{
    RaceLines fourNumbers;
    fourNumbers.trifecta = QStringList{"3連単", "1→2→3→4", "100", ""};
    RaceLines badSecond;
    // The first pair, 3 and 200, is valid, so the error comes up when part of the race has already
    // been read.
    badSecond.place = QStringList{"複勝", "3", "200", "x", "310", ""};
    for (const auto& bad : {fourNumbers, badSecond}) {
        const auto page = odds_SeisekiNew(pageOf({raceBlock(1), raceBlock(2, bad), raceBlock(3)}));
        EXPECT_TRUE(page.failure);
        ASSERT_EQ(page.races.size(), 1);
        EXPECT_EQ(page.races[0].rno, 1);
    }

    // Numbers too large for their column (found by fuzzing: converting them
    // was undefined): an amount, a winner's number, a place horse number.
    const QString huge(120, u'9');
    RaceLines hugeAmount;
    hugeAmount.win = QStringList{"単勝", "", "", "", "", "", "3", huge, ""};
    RaceLines hugeWinner;
    hugeWinner.win = QStringList{"単勝", "", "", "", "", "", huge, "1,230", ""};
    RaceLines hugePlace;
    // 3000000000 is above 2147483647, the largest 32-bit int, but fits 64 bits, so a check for
    // 64-bit overflow alone would let it through. The 120 nines above exceed both.
    hugePlace.place = QStringList{"複勝", "3000000000", "200", "5", "310", ""};
    for (const auto& bad : {hugeAmount, hugeWinner, hugePlace}) {
        const auto page = odds_SeisekiNew(pageOf({raceBlock(1), raceBlock(2, bad)}));
        EXPECT_TRUE(page.failure);
        ASSERT_EQ(page.races.size(), 1);
    }

    // A block cut short.
    const auto cut = raceBlock(1).mid(0, 6);
    // The cut keeps six of the eleven lines: race, win, place, bracket, wide and an empty one. The
    // quinella line is the first one missing, and the complete lines before it do not save the
    // race.
    const auto page = odds_SeisekiNew(pageOf({cut}));
    EXPECT_TRUE(page.failure);
    EXPECT_TRUE(page.races.isEmpty());
}

} // namespace
} // namespace tarbek::online
