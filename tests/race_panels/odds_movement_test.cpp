/*
 * Checks how a runner's stored odds become a tooltip, a chart and the labels of its axis. The
 * input is a series of points, each with a time, the odds and a flag for the forecast, built by
 * the small helpers below. A forecast counts as the value before the first download but not as a
 * download itself, and odds of 0 mean a scratched runner. The functions tested take all they need
 * as arguments, so no database or window is involved and the tests can run in any order.
 */
#include "display/odds_movement.h"

#include "common/japan_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace tarbek::display {
namespace {

// One fixed day for all points, so that times can be compared for equality with the chart's ends.
QDateTime at(int hour, int minute)
{
    return common::japanTime(QDate(2026, 12, 13), QTime(hour, minute));
}

// Set at 8:00, before all the live points used here, so it comes first in a series by time as well
// as by position.
OddsPoint forecast(double odds)
{
    return {at(8, 0), odds, true};
}

OddsPoint live(int hour, int minute, double odds)
{
    return {at(hour, minute), odds, false};
}

struct MoveCase {
    const char* what;
    QList<OddsPoint> series;
    QString tooltip;
    bool backed;
};

TEST(OddsMove, TooltipGivesThePreviousValueAndMarksRunnersBackedByAThird)
{
    // The tooltip compares the last two points, while backed compares the last with the first live
    // one. From 12.3 the limit is 12.3 × 2 / 3 = 8.2, which still counts; from 9.0 it is 6.0, so
    // 6.1 does not. Measured from the forecast of 30.0, 11.0 would count, but from the first
    // download of 12.0 the limit is 8.0. Odds of 0 are never backed, however far they fell.
    const MoveCase cases[] = {
        {"nothing stored", {}, {}, false},
        {"the forecast alone", {forecast(12.0)}, {}, false},
        {"the first download after the forecast", {forecast(20.0), live(10, 0, 12.3)}, "20.0 → 12.3", false},
        {"backed from 12.3 to 8.2 (exactly two thirds)",
         {forecast(20.0), live(10, 0, 12.3), live(10, 10, 9.9), live(10, 20, 8.2)},
         "▼ 9.9 → 8.2（初回 12.3 から）",
         true},
        {"down, but by less than a third", {live(10, 0, 9.0), live(10, 10, 6.1)}, "9.0 → 6.1", false},
        {"the forecast does not count as the first download",
         {forecast(30.0), live(10, 0, 12.0), live(10, 10, 11.0)},
         "12.0 → 11.0",
         false},
        {"scratched after being backed", {live(10, 0, 9.0), live(10, 10, 0)}, "9.0 → 0.0", false},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        const OddsMove move = oddsMove(c.series);
        EXPECT_EQ(move.tooltip, c.tooltip);
        EXPECT_EQ(move.backed, c.backed);
    }
}

TEST(OddsChart, RangesCoverEveryPointOnALogarithmicAxisAndLeaveOutScratchedOdds)
{
    // The three runners cover a full series, one scratched at the end and one without any usable
    // odds. The trailing blank in the first name must be gone from the line's name.
    const QList<RunnerOdds> race = {
        {1, 1, QStringLiteral("アルファ "), {forecast(3.0), live(10, 0, 2.5), live(11, 30, 2.1)}},
        {2, 5, QStringLiteral("ベータ"), {forecast(40.0), live(10, 0, 34.0), live(11, 30, 0)}},
        {3, 8, QStringLiteral("ガンマ"), {forecast(0), live(10, 0, 0)}},
    };
    const OddsChart chart = oddsChart(race);
    ASSERT_FALSE(chart.isEmpty());
    ASSERT_EQ(chart.lines.size(), 2) << "a runner with no odds above 0 draws nothing";
    EXPECT_EQ(chart.lines[0].name, QStringLiteral("1 アルファ"));
    EXPECT_EQ(chart.lines[0].points.size(), 3);
    EXPECT_EQ(chart.lines[1].points.size(), 2) << "the scratched 0 is left out";
    // From round odds below 2.1 to round odds above 40.
    EXPECT_DOUBLE_EQ(chart.oddsLow, 2.0);
    // Both ends are round figures: 2.0 lies below the lowest odds of 2.1, and 50.0 above the
    // forecast of 40.0. Forecasts therefore count for the odds range although they do not for the
    // time range.
    EXPECT_DOUBLE_EQ(chart.oddsHigh, 50.0);
    // The downloads' span: the forecast's import at 8:00 would leave them
    // the right half only, and an evening's import the last pixels.
    EXPECT_EQ(chart.from, at(10, 0));
    EXPECT_EQ(chart.to, at(11, 30));
    EXPECT_TRUE(chart.hasForecast);
    EXPECT_TRUE(chart.lines[0].points.first().forecast) << "the forecast first, drawn at the lead tick";
    EXPECT_EQ(chart.lines[0].colour, Colour(0x9E9E9E)) << "white bracket drawn grey";
    EXPECT_EQ(chart.lines[1].colour, Colour(0xC8A000)) << "yellow bracket drawn gold";
    EXPECT_EQ(bracketLineColour(3), Colour(0xFF0000));
}

TEST(OddsChart, OneMomentGetsAnHourAroundItAndOnlyAForecastIsEmpty)
{
    // A single moment has no span, so the axis gets half an hour on either side: 9:30 to 10:30.
    const OddsChart single = oddsChart({{4, 2, QStringLiteral("デルタ"), {live(10, 0, 5.0)}}});
    EXPECT_EQ(single.from, at(9, 30));
    EXPECT_EQ(single.to, at(10, 30));
    EXPECT_FALSE(single.hasForecast);
    // Odds that never moved get the round odds on either side.
    EXPECT_DOUBLE_EQ(single.oddsLow, 3.0);
    // 5.0 is a round figure itself, and using it for both ends would leave a range of nothing, so
    // the neighbours 3 and 7 are taken.
    EXPECT_DOUBLE_EQ(single.oddsHigh, 7.0);
    const OddsChart ten = oddsChart({{4, 2, QStringLiteral("デルタ"), {live(10, 0, 10.0), live(10, 5, 11.2)}}});
    // Here the odds did move, so the lowest, 10.0, may be the lower end itself, and 15.0 is the
    // next round figure above 11.2.
    EXPECT_DOUBLE_EQ(ten.oddsLow, 10.0);
    EXPECT_DOUBLE_EQ(ten.oddsHigh, 15.0);

    // No runners at all and a runner with only a forecast end alike: without a download there is
    // no time axis to draw, and a text is given instead.
    for (const QList<RunnerOdds>& nothing :
         {QList<RunnerOdds>{}, QList<RunnerOdds>{{4, 2, QStringLiteral("デルタ"), {forecast(5.0)}}}}) {
        const OddsChart chart = oddsChart(nothing);
        EXPECT_TRUE(chart.isEmpty());
        EXPECT_TRUE(chart.lines.isEmpty());
        EXPECT_FALSE(chart.emptyText.isEmpty());
    }
}

} // namespace
} // namespace tarbek::display

namespace tarbek::display {
namespace {

// The runners of one bracket share its colour and differ by dashes and marks;
// the odds axis has ticks to read a value off, not only its powers of ten.
TEST(OddsChartLines, RunnersOfOneBracketDifferAndTheAxisHasReadableTicks)
{
    // Two runners in bracket 3, one in bracket 4 and three in bracket 8, which makes the count
    // start anew twice.
    const QList<RunnerOdds> race = {
        {5, 3, QStringLiteral("エー"), {live(10, 0, 4.2)}},  {6, 3, QStringLiteral("ビー"), {live(10, 0, 6.0)}},
        {7, 4, QStringLiteral("シー"), {live(10, 0, 8.0)}},  {15, 8, QStringLiteral("ディー"), {live(10, 0, 2.0)}},
        {16, 8, QStringLiteral("イー"), {live(10, 0, 3.0)}}, {17, 8, QStringLiteral("エフ"), {live(10, 0, 9.0)}},
    };
    const OddsChart chart = oddsChart(race);
    // Must be fatal, since the loop below uses the same index for the expected list of six.
    ASSERT_EQ(chart.lines.size(), 6);
    struct Drawn {
        OddsLineStyle style;
        OddsMarker marker;
    };
    // Style and marker go by the runner's place within its bracket: first solid with a circle,
    // second dashed with a square, third dotted with a triangle.
    const Drawn expected[] = {
        {OddsLineStyle::Solid, OddsMarker::Circle},  {OddsLineStyle::Dashed, OddsMarker::Square},
        {OddsLineStyle::Solid, OddsMarker::Circle},  {OddsLineStyle::Solid, OddsMarker::Circle},
        {OddsLineStyle::Dashed, OddsMarker::Square}, {OddsLineStyle::Dotted, OddsMarker::Triangle},
    };
    for (qsizetype i = 0; i < chart.lines.size(); ++i) {
        SCOPED_TRACE(chart.lines[i].horseNumber);
        EXPECT_EQ(chart.lines[i].style, expected[i].style);
        EXPECT_EQ(chart.lines[i].marker, expected[i].marker);
    }
    // Both forms give the same text for a live point. A forecast is named as such instead of
    // showing its time.
    EXPECT_EQ(oddsPointText(at(10, 5), 5.4), QString::fromUtf16(u"10:05　5.4倍"));
    EXPECT_EQ(oddsPointText(live(10, 5, 5.4)), QString::fromUtf16(u"10:05　5.4倍"));
    EXPECT_EQ(oddsPointText(forecast(12.0)), QString::fromUtf16(u"予想オッズ　12.0倍"));
}

// The odds axis labels figures a reader can take a value off: as many of
// the round ones as the height leaves room for, in one pattern per power of
// ten rather than whatever survives a thinning (1, 5, 30).
TEST(OddsAxisTicks, TheRichestRoundPatternThatTheHeightLeavesRoomFor)
{
    // decadePixels is the height of one power of ten and 20 the least gap between labels. From 2
    // to 3 takes 0.176 of a decade: 24.7 px at 140, but 17.6 px at 100, where the pattern falls
    // back to 1, 2, 5 with a narrowest step of 30 px. The ends of the range join in only where
    // they keep the gap, unless fewer than two labels would be left.
    const struct {
        const char* what;
        double low;
        double high;
        double decadePixels;
        QList<double> ticks;
    } cases[] = {
        {"a tall chart", 1, 100, 200, {1, 1.5, 2, 3, 5, 7, 10, 15, 20, 30, 50, 70, 100}},
        {"one step less tall", 1, 100, 140, {1, 2, 3, 5, 10, 20, 30, 50, 100}},
        {"a window's chart", 1, 100, 100, {1, 2, 5, 10, 20, 50, 100}},
        {"a low chart", 1, 100, 60, {1, 3, 10, 30, 100}},
        {"ends off the pattern and too near", 1.5, 50, 45, {3, 10, 30}},
        {"the runner panel's small chart", 2, 300, 25, {10, 100}},
        {"ends that leave the room", 2, 500, 40, {2, 10, 100, 500}},
        {"a long range in few pixels", 1, 1000, 8, {1, 1000}},
        {"a favourite's narrow range in a large window", 3, 5, 800, {3, 4, 5}},
        {"odds that never moved", 5, 7, 300, {5, 6, 7}},
        {"the two ends at least", 5, 7, 10, {5, 7}},
        {"one power of ten", 1, 10, 175, {1, 1.5, 2, 3, 5, 7, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(oddsAxisTicks(c.low, c.high, c.decadePixels, 20), c.ticks);
    }
    // Whatever the height, the labels stand the gap apart (the two ends
    // alone excepted), in order, within the range.
    for (const double decadePixels : {5.0, 12.0, 20.0, 33.0, 50.0, 80.0, 140.0, 300.0}) {
        // Ranges that start or end off the powers of ten are included, as those are where an end
        // can come too near a label.
        for (const auto& [low, high] : {std::pair{1.0, 10.0}, {1.5, 70.0}, {2.0, 500.0}, {1.0, 1000.0}}) {
            SCOPED_TRACE(testing::Message() << low << "–" << high << " at " << decadePixels << " px");
            const QList<double> ticks = oddsAxisTicks(low, high, decadePixels, 20);
            ASSERT_GE(ticks.size(), 2);
            EXPECT_GE(ticks.first(), low);
            EXPECT_LE(ticks.last(), high);
            // With two ticks the gap is not checked, because the ends are kept even when they
            // stand closer. The small allowance absorbs rounding in the logarithm.
            for (qsizetype i = 1; ticks.size() > 2 && i < ticks.size(); ++i)
                EXPECT_GE(std::log10(ticks[i] / ticks[i - 1]) * decadePixels, 20 - 1e-9) << ticks[i];
        }
    }
}

} // namespace
} // namespace tarbek::display
