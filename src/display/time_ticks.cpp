/*
 * Chooses a chart's time axis by trying ever larger round steps until the range, widened to whole
 * steps, needs few enough ticks. Moments become seconds counted from midnight of the first
 * moment's day in Japan, the rounding is done on those plain numbers, and the two ends are then
 * turned back into times. The label format follows from the chosen step and from whether the ends
 * lie on different days. The axis with a lead tick is the plain one, moved back by a step at its
 * start.
 */
#include "display/time_ticks.h"

#include "common/japan_time.h"

#include <algorithm>
#include <array>

namespace tarbek::display {

namespace {

constexpr qint64 kSecondsPerMinute = 60;
constexpr qint64 kSecondsPerHour = 60 * kSecondsPerMinute;
constexpr qint64 kSecondsPerDay = 24 * kSecondsPerHour;

// Ascending, because the search takes the first step that fits. Each step under a day divides a
// day evenly, so ticks counted from midnight fall on round clock times on later days too.
constexpr std::array<qint64, 20> kRoundSteps = {1,
                                                2,
                                                5,
                                                10,
                                                15,
                                                30,
                                                kSecondsPerMinute,
                                                2 * kSecondsPerMinute,
                                                5 * kSecondsPerMinute,
                                                10 * kSecondsPerMinute,
                                                15 * kSecondsPerMinute,
                                                30 * kSecondsPerMinute,
                                                kSecondsPerHour,
                                                2 * kSecondsPerHour,
                                                3 * kSecondsPerHour,
                                                6 * kSecondsPerHour,
                                                12 * kSecondsPerHour,
                                                kSecondsPerDay,
                                                2 * kSecondsPerDay,
                                                7 * kSecondsPerDay};

// Where the steps of a minute or more begin, for labels without seconds.
constexpr size_t kFirstMinuteStep = 6;
// Stops the build when a step is put in before the minute without moving the index.
static_assert(kRoundSteps[kFirstMinuteStep] == kSecondsPerMinute);

// The steps a day or more apart go on in whole weeks.
qint64 roundStep(size_t index)
{
    if (index < kRoundSteps.size())
        return kRoundSteps[index];
    // Goes on from the table's last entry of 7 days without repeating it: index 20 gives 7 × 2 =
    // 14 days, index 21 gives 21.
    return 7 * kSecondsPerDay * static_cast<qint64>(index - kRoundSteps.size() + 2);
}

// Seconds of Japan's clock since the start of first's day, so that hours
// and days are counted as JRA's clock shows them.
qint64 clockSeconds(const QDate& origin, const QDateTime& at)
{
    // Reads date and time as they stand in `at`, which must therefore be on Japan's clock already.
    // Milliseconds are dropped; 0:30 on the day after origin gives 86400 + 1800 = 88200.
    return origin.daysTo(at.date()) * kSecondsPerDay + at.time().msecsSinceStartOfDay() / 1000;
}

QDateTime atClockSeconds(const QDate& origin, qint64 seconds)
{
    // Rounds down below zero too, where plain division would round towards zero: −30 gives day −1
    // and 23:59:30, so the time of day is never built from a negative offset.
    const qint64 days = seconds >= 0 ? seconds / kSecondsPerDay : -((-seconds + kSecondsPerDay - 1) / kSecondsPerDay);
    return common::japanTime(origin.addDays(days),
                             QTime(0, 0).addSecs(static_cast<int>(seconds - days * kSecondsPerDay)));
}

qint64 floorTo(qint64 value, qint64 step)
{
    // Rounds towards the earlier multiple on both sides of zero, for a positive step: 7 by 5 gives
    // 5, −7 by 5 gives −10.
    return value >= 0 ? value / step * step : -((-value + step - 1) / step) * step;
}

qint64 ceilTo(qint64 value, qint64 step)
{
    // Mirrors the value, rounds down and mirrors back: 7 by 5 becomes −7, then −10, then 10.
    return -floorTo(-value, step);
}

} // namespace

QStringList TimeTicks::labels() const
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts.append(i == 0 && !leadLabel.isEmpty() ? leadLabel : from.addSecs(step * i).toString(format));
    return texts;
}

TimeTicks timeTicks(const QDateTime& first, const QDateTime& last, int maxTicks, TimeLabels labels)
{
    // A chart's moments may come in any zone; its axis reads Japan's time.
    const QDateTime firstInJapan = common::inJapan(first);
    // low and high below always differ, so the count is at least two and a smaller limit could
    // never be met.
    const int most = std::max(2, maxTicks);
    const QDate origin = firstInJapan.date();
    const qint64 start = clockSeconds(origin, firstInJapan);
    // A last moment before the first is raised to it, so the range becomes a single moment instead
    // of running backwards.
    const qint64 end = std::max(start, clockSeconds(origin, common::inJapan(last)));
    TimeTicks ticks;
    // From 10:03:20 to 10:47:10 with at most 6 ticks, 5 minutes would need 11 (10:00 to 10:50),
    // while 10 minutes needs 6 over the same range and is taken.
    for (size_t index = labels == TimeLabels::MinutesOnly ? kFirstMinuteStep : 0;; ++index) {
        const qint64 step = roundStep(index);
        qint64 low = floorTo(start, step);
        qint64 high = ceilTo(end, step);
        // Happens when the range is one moment lying exactly on a tick; without the widening the
        // axis would have no length. At 10:00:00 a step of one second gives 9:59:59 to 10:00:01,
        // three ticks.
        if (low == high) {
            low -= step;
            high += step;
        }
        const qint64 count = (high - low) / step + 1;
        if (count > most)
            continue;
        ticks.from = atClockSeconds(origin, low);
        ticks.to = atClockSeconds(origin, high);
        ticks.count = static_cast<int>(count);
        ticks.step = step;
        break;
    }
    // Such ticks all fall on midnight, so a time of day would tell nothing.
    if (ticks.step >= kSecondsPerDay) {
        ticks.format = QStringLiteral("M/d");
        return ticks;
    }
    ticks.format = ticks.step >= kSecondsPerMinute ? QStringLiteral("H:mm") : QStringLiteral("H:mm:ss");
    // An axis that ends exactly at midnight already ends on the next date, so its labels carry the
    // date as well.
    if (ticks.from.date() != ticks.to.date())
        ticks.format.prepend(QStringLiteral("M/d "));
    return ticks;
}

TimeTicks timeTicksAfterLead(const QDateTime& first, const QDateTime& last, int maxTicks, const QString& leadLabel,
                             TimeLabels labels)
{
    // One tick is held back for the lead. As the plain axis keeps at least two, the result has
    // three even when maxTicks is two or less.
    TimeTicks ticks = timeTicks(first, last, std::max(2, maxTicks - 1), labels);
    // labels() counts from `from`, so moving it back and raising the count together leaves the
    // other ticks and `to` where they were.
    ticks.from = ticks.from.addSecs(-ticks.step);
    ++ticks.count;
    ticks.leadLabel = leadLabel;
    // The lead tick reads its label, not a time: a date before the day's
    // times only when the downloads themselves run over midnight.
    if (ticks.step < kSecondsPerDay && ticks.from.addSecs(ticks.step).date() == ticks.to.date())
        ticks.format.remove(QStringLiteral("M/d "));
    return ticks;
}

} // namespace tarbek::display
