// The report's words and figures for the screen: units and separators,
// names of the filter choices, the groupings' list, and the chart of the
// cumulative profit as the window draws it.

#include "codes/race_classes.h"
#include "history/profit_chart.h"
#include "history/report_captions.h"
#include "history/report_figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace tarbek;
using history::FigureStyle;

namespace {

TEST(ReportFigures, TheScreenGroupsThousandsAndNamesUnitsWhileFilesKeepPlainNumbers)
{
    // Each row holds one figure as a callable taking the style, so a single loop can drive
    // countText, rateText and yenText although their arguments differ. The same figure must give
    // both texts.
    const struct {
        const char* what;
        std::function<QString(FigureStyle)> text;
        // The texts are UTF-16 literals, so the yen sign's character does not depend on how the
        // compiler encodes narrow strings.
        const char16_t* plain;
        const char16_t* screen;
    } cases[] = {
        {"count", [](FigureStyle style) { return history::countText(1234, style); }, u"1234", u"1,234"},
        {"small count", [](FigureStyle style) { return history::countText(15, style); }, u"15", u"15"},
        {"rate", [](FigureStyle style) { return history::rateText(86.66, style); }, u"86.7", u"86.7%"},
        {"recovery over 1000 %", [](FigureStyle style) { return history::rateText(1234.5, style); }, u"1234.5",
         u"1,234.5%"},
        {"money", [](FigureStyle style) { return history::yenText(1234567, style); }, u"1234567", u"1,234,567円"},
        {"a loss", [](FigureStyle style) { return history::yenText(-24200, style); }, u"-24200", u"-24,200円"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.text(FigureStyle::Plain), QString::fromUtf16(c.plain));
        EXPECT_EQ(c.text(FigureStyle::Screen), QString::fromUtf16(c.screen));
    }
    // A profit takes no style and is signed: a gain gets a plus, a loss its minus, and zero
    // neither.
    EXPECT_EQ(history::profitText(1230), QString::fromUtf16(u"+1,230円"));
    EXPECT_EQ(history::profitText(-600), QString::fromUtf16(u"-600円"));
    EXPECT_EQ(history::profitText(0), QString::fromUtf16(u"0円"));
}

TEST(ReportCaptions, FilterChoicesByNameAndInTheirOrder)
{
    const struct {
        const char* code;
        const char16_t* name;
    } classes[] = {{"00001", u"新馬"},      {"00002", u"未出走"},    {"00003", u"未勝利"},
                   {"05000", u"1勝クラス"}, {"10000", u"2勝クラス"}, {"16000", u"3勝クラス"},
                   {"09000", u"900万下"},   {"00004", u"オープン"},  {"A", u"その他の条件"}};
    // The last code, A, stands for one outside the named classes and gets the catch-all name.
    for (const auto& c : classes)
        EXPECT_EQ(codes::raceClassName(QString::fromLatin1(c.code)), QString::fromUtf16(c.name)) << c.code;
    // The order is by class and not by the code's number: 00004, the open class, comes after
    // 16000, where sorting the strings would put it right after 00003.
    EXPECT_EQ(history::sortedRaceClasses({"00004", "16000", "05000", "00003", "00001", "10000"}),
              (QStringList{"00001", "00003", "05000", "10000", "16000", "00004"}));

    const QStringList jra = QString::fromUtf16(u"札幌 函館 福島 新潟 東京 中山 中京 京都 阪神 小倉").split(u' ');
    QStringList shuffled = jra;
    std::reverse(shuffled.begin(), shuffled.end());
    // The extra venue goes into the middle of the reversed list, so neither keeping the input
    // order nor reversing it gives the expected result.
    shuffled.insert(3, QString::fromUtf16(u"大井"));
    EXPECT_EQ(history::sortedVenues(shuffled), jra + QStringList{QString::fromUtf16(u"大井")})
        << "a venue the JRA does not hold goes last";

    // The pattern numbers have a gap at 2, so they must not be taken for positions in the list.
    EXPECT_EQ(history::oddsPatterns(), (QList<int>{1, 3, 4}));
    for (const int pattern : history::oddsPatterns())
        EXPECT_TRUE(history::oddsPatternCaption(pattern).contains(QString::fromUtf16(u"1番人気"))) << pattern;
    EXPECT_EQ(history::formationCaption(history::Formation::Trifecta), QString::fromUtf16(u"３連単"));
}

// Each grouping has a caption, a name for the command line and a sentence of
// its own, so that one more grouping is one more entry.
TEST(ReportCaptions, EveryGroupingHasItsOwnCaptionNameAndExplanation)
{
    QStringList captions;
    QStringList names;
    QStringList explanations;
    for (const history::GroupingInfo& info : history::groupings()) {
        captions.append(info.caption);
        names.append(info.commandName);
        explanations.append(info.explanation);
        EXPECT_EQ(history::groupingCaption(info.grouping), info.caption);
        EXPECT_GE(info.explanation.size(), 15) << info.caption.toStdString();
    }
    // Comparing whole lists pins the order of the groupings as well as their words. The expected
    // text is split at spaces, so a caption containing a space would need another way of writing
    // it.
    EXPECT_EQ(captions,
              QString::fromUtf16(u"総合率順位 予想人気 RT順位 WP順位 単勝人気 印 期待値 勝率順位").split(u' '));
    EXPECT_EQ(names, (QStringList{"rank", "ninki", "rt", "wp", "odds", "mark", "ev", "winprob"}));
    // Duplicates are dropped in place, so two groupings sharing a sentence would leave fewer
    // explanations than captions.
    explanations.removeDuplicates();
    EXPECT_EQ(explanations.size(), captions.size());
}

TEST(ProfitChart, RaceDayTicksThinOutToTheRoomFromTheFirstDay)
{
    QList<QDate> days;
    for (int i = 0; i < 30; ++i)
        days.append(QDate(2024, 12, 1).addDays(7 * i));
    // Room is the largest number of ticks allowed, every the expected step in race days. For 30
    // days a step of 2 gives 15 ticks, which fits room 15 but not 14; the next step, 5, gives 6
    // (days 1, 6, 11, 16, 21, 26). Room 5 then needs step 10, with 3 ticks.
    const struct {
        int room;
        int every;
    } cases[] = {{40, 1}, {30, 1}, {29, 2}, {15, 2}, {14, 5}, {6, 5}, {5, 10}, {1, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        const QList<history::ChartTick> ticks = history::raceDayTicks(days, c.room);
        // This has to stop the test, because first() on an empty list is invalid.
        ASSERT_FALSE(ticks.isEmpty());
        EXPECT_LE(ticks.size(), c.room);
        EXPECT_EQ(ticks.first().value, 1) << "the first day always";
        // A lone tick has no neighbour to measure a step from, as with room 1, where step 50
        // passes the last of the 30 days.
        if (ticks.size() > 1) {
            EXPECT_EQ(ticks.at(1).value - ticks.at(0).value, c.every);
        }
    }
    // Days of two years carry the year.
    const QList<history::ChartTick> all = history::raceDayTicks(days, 30);
    EXPECT_EQ(all.first().label, QStringLiteral("2024/12/1"));
    // With room for all 30 days the step is 1, so index 5 is the sixth day: 1 December plus 35
    // days is 5 January.
    EXPECT_EQ(all.at(5).label, QStringLiteral("2025/1/5"));
    // Both days fall in one year, so the label leaves the year out.
    EXPECT_EQ(history::raceDayTicks({QDate(2024, 6, 1), QDate(2024, 6, 8)}, 5).last().label, QStringLiteral("6/8"));
}

} // namespace
