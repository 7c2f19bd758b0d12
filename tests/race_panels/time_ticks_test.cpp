/*
 * Checks how timeTicks and timeTicksAfterLead turn a first moment, a last moment and a limit on
 * the ticks into a tick range, a step and a label format. The first three tests are tables of
 * cases that compare the whole list of labels and then hold the range against the labels or the
 * points. The last test has no fixed labels and checks general rules over a grid of spans, limits
 * and precisions instead. The starting moments lie in June 2024 and are built in Japan time from a
 * day number and a clock time.
 */
#include "display/time_ticks.h"

#include "common/japan_time.h"

#include <gtest/gtest.h>

namespace tarbek::display {
namespace {

QDateTime onDay(int day, int hour, int minute, int second = 0)
{
    return common::japanTime(QDate(2024, 6, day), QTime(hour, minute, second));
}

// The labels fix the start, the step and the format at once. From 9:47 to 11:20 with room for
// seven ticks the step is half an hour: the start moves down to 9:30, the end up to 11:30, and
// five ticks result.
TEST(TimeTicks, RoundStepsFromTheSpanWithLabelsThatTellEveryTickApart)
{
    const struct {
        const char* what;
        QDateTime first;
        QDateTime last;
        // A limit, not a target: the three-second span with room for seven gets four ticks, one
        // per second, while room for three doubles the step and lets the end run on to 3:03:24.
        int maxTicks;
        QStringList labels;
    } cases[] = {
        {"downloads a second apart", onDay(2, 2, 58, 4), onDay(2, 2, 58, 5), 3, {"2:58:04", "2:58:05"}},
        {"a forecast and two downloads within three seconds",
         onDay(2, 3, 3, 20),
         onDay(2, 3, 3, 23),
         7,
         {"3:03:20", "3:03:21", "3:03:22", "3:03:23"}},
        {"the same, with room for three ticks only",
         onDay(2, 3, 3, 20),
         onDay(2, 3, 3, 23),
         3,
         {"3:03:20", "3:03:22", "3:03:24"}},
        {"twenty seconds apart",
         onDay(2, 10, 0, 5),
         onDay(2, 10, 1, 5),
         4,
         {"10:00:00", "10:00:30", "10:01:00", "10:01:30"}},
        {"a morning of downloads", onDay(2, 9, 47), onDay(2, 11, 20), 7, {"9:30", "10:00", "10:30", "11:00", "11:30"}},
        {"a single moment", onDay(2, 10, 0), onDay(2, 10, 0), 3, {"9:59:59", "10:00:00", "10:00:01"}},
        {"the evening's forecast before race day's downloads",
         onDay(1, 18, 5),
         onDay(2, 15, 40),
         7,
         {"6/1 18:00", "6/2 0:00", "6/2 6:00", "6/2 12:00", "6/2 18:00"}},
        {"days apart", onDay(1, 18, 5), onDay(8, 15, 40), 5, {"6/1", "6/3", "6/5", "6/7", "6/9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TimeTicks ticks = timeTicks(c.first, c.last, c.maxTicks);
        EXPECT_EQ(ticks.labels(), c.labels);
        // Printing both ends in the ticks' own format ties the range to the outer labels, so the
        // axis neither starts before its first tick nor ends after its last.
        EXPECT_EQ(ticks.from.toString(ticks.format), c.labels.first());
        EXPECT_EQ(ticks.to.toString(ticks.format), c.labels.last());
    }
}

// An odds chart's forecast, imported the evening or morning before, gets a
// tick of its own before the downloads instead of stretching the axis back
// to its import: the day's downloads keep the width.
TEST(TimeTicks, ALeadTickBeforeTheDownloadsReadsItsLabel)
{
    const struct {
        const char* what;
        QDateTime first;
        QDateTime last;
        // The lead tick uses up room too. Hourly ticks from 9:00 to 12:00 would be four, and with
        // the lead five, so a limit of 4 gives two-hour steps from 8:00 to 12:00.
        int maxTicks;
        QStringList labels;
    } cases[] = {
        {"a morning of downloads",
         onDay(2, 9, 47),
         onDay(2, 11, 20),
         7,
         {"予想", "9:30", "10:00", "10:30", "11:00", "11:30"}},
        {"the same in little room", onDay(2, 9, 47), onDay(2, 11, 20), 4, {"予想", "8:00", "10:00", "12:00"}},
        {"one download", onDay(2, 10, 0), onDay(2, 10, 0), 4, {"予想", "9:59:59", "10:00:00", "10:00:01"}},
        {"downloads over midnight",
         onDay(1, 23, 10),
         onDay(2, 0, 50),
         5,
         {"予想", "6/1 23:00", "6/2 0:00", "6/2 1:00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TimeTicks ticks = timeTicksAfterLead(c.first, c.last, c.maxTicks, QStringLiteral("予想"));
        EXPECT_EQ(ticks.labels(), c.labels);
        EXPECT_LE(ticks.count, c.maxTicks + 1);
        // The lead tick stands at the start of the range, one step before the first clock tick:
        // 9:00 when the labels go on with 9:30. The added second makes the strict comparison
        // accept a download exactly on that clock tick.
        EXPECT_LT(ticks.from.addSecs(ticks.step), c.first.addSecs(1)) << "the downloads start after the lead tick";
        EXPECT_GE(ticks.to, c.last);
    }
}

// A chart too narrow for seconds asks for minutes: the step is a minute or
// more and no label reads seconds, however close the downloads came.
TEST(TimeTicks, MinuteLabelsTakeAStepOfAMinuteOrMore)
{
    const struct {
        const char* what;
        QDateTime first;
        QDateTime last;
        // More room does not bring the step below a minute, so limits of 3 and 9 give the same two
        // labels. Too little room makes it grow: 10:00:05 to 10:01:05 needs three one-minute
        // ticks, so a limit of 2 leads to a two-minute step.
        int maxTicks;
        const char* leadLabel; // nullptr: no lead tick
        QStringList labels;
    } cases[] = {
        {"downloads a second apart", onDay(2, 2, 58, 4), onDay(2, 2, 58, 5), 3, nullptr, {"2:58", "2:59"}},
        {"the same, with room for more ticks", onDay(2, 2, 58, 4), onDay(2, 2, 58, 5), 9, nullptr, {"2:58", "2:59"}},
        {"twenty seconds apart over a minute's turn",
         onDay(2, 10, 0, 5),
         onDay(2, 10, 1, 5),
         4,
         nullptr,
         {"10:00", "10:01", "10:02"}},
        {"the same in two ticks", onDay(2, 10, 0, 5), onDay(2, 10, 1, 5), 2, nullptr, {"10:00", "10:02"}},
        {"a single moment on the minute", onDay(2, 10, 0), onDay(2, 10, 0), 3, nullptr, {"9:59", "10:00", "10:01"}},
        {"a morning of downloads, as with seconds",
         onDay(2, 9, 47),
         onDay(2, 11, 20),
         7,
         nullptr,
         {"9:30", "10:00", "10:30", "11:00", "11:30"}},
        {"seconds over midnight",
         onDay(1, 23, 59, 58),
         onDay(2, 0, 0, 1),
         3,
         nullptr,
         {"6/1 23:59", "6/2 0:00", "6/2 0:01"}},
        {"a forecast and downloads a second apart",
         onDay(2, 3, 3, 21),
         onDay(2, 3, 3, 23),
         3,
         "予想",
         {"予想", "3:03", "3:04"}},
        {"a forecast and one download",
         onDay(2, 10, 0, 30),
         onDay(2, 10, 0, 30),
         4,
         "予想",
         {"予想", "10:00", "10:01"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A null label selects the plain function, which puts both functions under the same
        // checks.
        const TimeTicks ticks = c.leadLabel
                                    ? timeTicksAfterLead(c.first, c.last, c.maxTicks, QString::fromUtf8(c.leadLabel),
                                                         TimeLabels::MinutesOnly)
                                    : timeTicks(c.first, c.last, c.maxTicks, TimeLabels::MinutesOnly);
        EXPECT_EQ(ticks.labels(), c.labels);
        EXPECT_GE(ticks.step, 60);
        EXPECT_FALSE(ticks.format.contains(QStringLiteral("ss"))) << ticks.format.toStdString();
        // With a lead tick the points may begin only one step after the start of the range;
        // without one they may begin at the start itself.
        EXPECT_LE(ticks.from.addSecs(c.leadLabel ? ticks.step : 0), c.first);
        EXPECT_GE(ticks.to, c.last);
    }
}

// Whatever the span, the room and the labels' precision, the range covers
// every point, no tick label stands twice and the room is kept.
TEST(TimeTicks, NoSpanRepeatsALabelOrLeavesAPointOut)
{
    // Two seconds before ten o'clock, so that a span of 7 seconds already passes a full minute and
    // a full hour.
    const QDateTime first = onDay(2, 9, 59, 58);
    for (const TimeLabels precision : {TimeLabels::WithSeconds, TimeLabels::MinutesOnly}) {
        // Many spans lie just beside a round length, such as 59 and 61 seconds or 23 and 25 hours,
        // where the choice of step or format can tip over. Zero is the single moment, and 40 days
        // run on into July.
        for (const qint64 span : {0LL, 1LL, 2LL, 7LL, 59LL, 61LL, 119LL, 601LL, 3599LL, 3601LL, 7 * 3600LL, 14 * 3600LL,
                                  23 * 3600LL, 25 * 3600LL, 3 * 86400LL, 40 * 86400LL}) {
            for (const int room : {2, 3, 4, 7, 9}) {
                SCOPED_TRACE(testing::Message() << span << " s in " << room << " ticks, "
                                                << (precision == TimeLabels::MinutesOnly ? "minutes" : "seconds"));
                const TimeTicks ticks = timeTicks(first, first.addSecs(span), room, precision);
                EXPECT_LE(ticks.count, room);
                EXPECT_GE(ticks.count, 2);
                EXPECT_LE(ticks.from, first);
                EXPECT_GE(ticks.to, first.addSecs(span));
                // The range is a whole number of steps: five half-hour ticks, for example, enclose
                // four steps, or two hours.
                EXPECT_EQ(ticks.from.addSecs(ticks.step * (ticks.count - 1)), ticks.to);
                if (precision == TimeLabels::MinutesOnly) {
                    EXPECT_GE(ticks.step, 60);
                }
                const QStringList labels = ticks.labels();
                // Finds a format too coarse for its step. Minute labels half a minute apart would
                // read 10:00 twice, and clock times without a date would repeat after 24 hours.
                for (const QString& label : labels)
                    EXPECT_EQ(labels.count(label), 1)
                        << label.toStdString() << " in " << labels.join(u' ').toStdString();
            }
        }
    }
}

} // namespace
} // namespace tarbek::display
