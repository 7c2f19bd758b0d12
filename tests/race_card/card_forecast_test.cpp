// The forecast on the race card as data: where its three columns stand, the
// odds its 期待値 goes by, and the colour and legend of an 期待値 of 100 % or
// more.

#include "card_test_support.h"

#include "display/card_colours.h"
#include "display/card_forecast.h"
#include "display/card_legend.h"
#include "display/race_card.h"

#include <gtest/gtest.h>

namespace {

using namespace tarbek::display;
using race_card_test::hex;

// Display position and column number are different things here: shownOrder() gives the columns as
// they stand on screen, so each place is found with indexOf on that list, while cell() and
// isColumnHidden() take the column number itself.
TEST(CardForecast, WinPlaceAndExpectedValueStandRightOfTheMarkInTheFrozenBlock)
{
    const GridData card = emptyRaceCard();
    const QList<int> order = card.shownOrder();
    const int mark = int(order.indexOf(card_column::UserMark));
    // An ASSERT, because the places checked below are counted from mark; with the mark somewhere
    // else those checks would only repeat this one failure.
    ASSERT_EQ(mark, int(order.indexOf(card_column::Name)) + 1);
    const struct {
        int column;
        const char16_t* caption;
    } columns[] = {{card_column::WinProbability, u"勝率"},
                   {card_column::PlaceProbability, u"複勝率"},
                   {card_column::ExpectedValue, u"期待値"}};
    for (int i = 0; i < 3; ++i) {
        const int column = columns[i].column;
        EXPECT_EQ(order.indexOf(column), mark + 1 + i) << column;
        // frozenColumns is a count and the position starts at 0, hence the strict comparison. The
        // three columns stand at mark + 1 to mark + 3, the stake at mark + 4, and a count of mark
        // + 5 just takes in that last one.
        EXPECT_LT(order.indexOf(column), card.frozenColumns) << "stays in view beside the name";
        EXPECT_FALSE(card.isColumnHidden(column));
        // cell() takes the column first and then the row. Row 1 carries the captions and row 2 is
        // the first runner row, which has its alignment and background even on an empty card.
        const Cell& header = card.cell(column, 1);
        EXPECT_EQ(header.text, QString::fromUtf16(columns[i].caption));
        EXPECT_EQ(hex(header.foreground), QStringLiteral("#FFFFFF"));
        EXPECT_FALSE(header.toolTip.isEmpty());
        EXPECT_EQ(card.cell(column, 2).alignment, Qt::AlignRight | Qt::AlignVCenter);
        // Runner cells keep the block's black on grey.
        EXPECT_EQ(hex(card.cell(column, 2).background), QStringLiteral("#EEEEEE"));
    }
    EXPECT_EQ(order.indexOf(card_column::WinStake), mark + 4) << "the Kelly stake right of 期待値";
    EXPECT_EQ(card.cell(card_column::WinStake, 1).text, QStringLiteral("賭け金"));
    EXPECT_EQ(card.frozenColumns, mark + 5) << "the forecast and its stake end the frozen block";
    EXPECT_TRUE(card.cell(card_column::ExpectedValue, 1).toolTip.contains(QStringLiteral("期待値の色")));
}

TEST(CardForecast, ExpectedValueGoesByTheLiveOddsOnceTheRaceHasAnyElseByTheForecastOdds)
{
    // Horse 3 has forecast odds of zero and is missing from the expected results: zero means no
    // odds, so the horse gets no entry at all rather than an entry of 0.
    const QHash<int, double> forecast{{1, 2.5}, {2, 8.0}, {3, 0.0}};
    const struct {
        const char* name;
        QHash<int, float> live;
        bool isLive;
        QHash<int, double> odds;
    } cases[] = {
        {"no live odds", {}, false, {{1, 2.5}, {2, 8.0}}},
        {"live odds all zero", {{1, 0.0f}, {2, 0.0f}}, false, {{1, 2.5}, {2, 8.0}}},
        {"live odds", {{1, 3.5f}, {2, 0.0f}}, true, {{1, 3.5}}},
    };
    // The choice is made for the whole race, not horse by horse. In the last case horse 1 has live
    // odds of 3.5, so horse 2, whose live odds are 0, is left out and does not fall back to its
    // forecast 8.0. Live odds that are all zero count as none.
    for (const auto& c : cases) {
        const WinOdds odds = expectedValueOdds(c.live, forecast);
        EXPECT_EQ(odds.live, c.isLive) << c.name;
        // The sizes must agree before the values are compared, since the loop visits only the
        // expected horses and would not notice an extra one in the result.
        ASSERT_EQ(odds.byHorse.size(), c.odds.size()) << c.name;
        for (auto it = c.odds.begin(); it != c.odds.end(); ++it)
            EXPECT_DOUBLE_EQ(odds.byHorse.value(it.key()), it.value()) << c.name << " horse " << it.key();
    }
    EXPECT_DOUBLE_EQ(expectedValuePercent(0.25, 4.0), 100.0);
}

TEST(CardForecast, AnExpectedValueIsColouredAsItsWholePercentReads)
{
    // 勝率 × odds just under and over a threshold: the cell's text, colour
    // and legend all go by the whole percent shown.
    const struct {
        double win;
        double odds;
        const char* text;
        bool coloured;
        const char16_t* band;
    } cases[] = {
        {0.2499, 4.0, "100", true, u"▶ 桃"}, // 99.96 %
        {0.2487, 4.0, "99", false, u"▶ 灰"}, // 99.48 %
        {0.2488, 4.0, "100", true, u"▶ 桃"}, // 99.52 %
        {0.25, 4.0, "100", true, u"▶ 桃"},   // 100 %
        {0.1, 3.0, "30", false, u"▶ 灰"},    // 30 %
    };
    GridData card = emptyRaceCard();
    tarbek::forecast::RaceForecast forecast;
    WinOdds odds;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        // Runner i goes in row i + 2, below the caption row, and has horse number i + 1 in the
        // card, the forecast and the odds alike. The second case is therefore horse 2 in row 3.
        const int row = i + 2;
        card.cell(card_column::Umaban, row).text = QString::number(i + 1);
        card.cell(card_column::HorseCode, row).text = QStringLiteral("000000%1").arg(i + 1);
        tarbek::forecast::RunnerForecast runner;
        runner.horseNumber = i + 1;
        runner.win = cases[i].win;
        runner.place = cases[i].win;
        forecast.runners.insert(i + 1, runner);
        odds.byHorse.insert(i + 1, cases[i].odds);
    }
    // Called once after the loop, when card, forecast and odds hold all five runners; the checks
    // below read the card it has filled in.
    showForecast(card, forecast, odds);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Cell& cell = card.cell(card_column::ExpectedValue, i + 2);
        EXPECT_EQ(cell.text, QString::fromUtf8(cases[i].text)) << cases[i].win;
        // Comparing the equality with a bool tests both directions: a cell reading 100 must have
        // the colour, and one reading 99 must not.
        EXPECT_EQ(cell.background == *expectedValueColour(100), cases[i].coloured)
            << cases[i].text << " at " << cases[i].win;
        EXPECT_TRUE(cell.toolTip.contains(QString::fromUtf16(cases[i].band))) << cell.toolTip.toStdString();
    }
}

TEST(CardForecast, AnExpectedValueFromOneHundredHasAColourNoOtherScaleOfTheCardUses)
{
    // These figures reach the colour function unrounded, so 99.9 gets no colour, although a cell
    // at 99.96 % is coloured in the test above. The rounding to a whole percent thus belongs to
    // showForecast, before the colour is looked up.
    const struct {
        double percent;
        bool coloured;
        const char16_t* ownBand;
    } cases[] = {{0, false, u"▶ 灰"}, {99.9, false, u"▶ 灰"}, {100, true, u"▶ 桃"}, {250, true, u"▶ 桃"}};
    for (const auto& c : cases) {
        EXPECT_EQ(expectedValueColour(c.percent).has_value(), c.coloured) << c.percent;
        EXPECT_TRUE(expectedValueColourTip(c.percent).contains(QString::fromUtf16(c.ownBand))) << c.percent;
    }
    EXPECT_FALSE(expectedValueColourTip(-1).contains(QStringLiteral("▶"))) << "the header's legend marks no band";

    const Colour pink = *expectedValueColour(100);
    QList<Colour> others;
    // One value from each odds band: zero, then below 3, 5, 10 and 20, and one above. A new band
    // in the scale needs a value here, or its colour is not compared with the pink.
    for (double odds : {0.0, 2.0, 4.0, 6.0, 12.0, 30.0})
        others.append(*SpreadCellsColorOdds(odds));
    for (double figure : {95.0, 85.0, 75.0, 50.0})
        others.append(*SpreadCellsColorUserUmaB(figure));
    // rankColour returns an optional that is dereferenced here, so the loop may run only over
    // ranks that have a colour.
    for (int rank = 1; rank <= 4; ++rank)
        others.append(*rankColour(rank));
    for (int bracket = 1; bracket <= 8; ++bracket)
        others.append(bracketColours(QString::number(bracket)).background);
    for (const QString& style :
         {QStringLiteral("逃"), QStringLiteral("先"), QStringLiteral("差"), QStringLiteral("追")})
        others.append(runningStyleColour(style));
    for (const Colour& other : others)
        EXPECT_NE(pink, other) << hex(other).toStdString();
}

} // namespace
