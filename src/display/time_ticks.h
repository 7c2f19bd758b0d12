#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tarbek::display {

// The time axis of a chart: a range that starts and ends on a tick, ticks a
// round step apart, and a label format under which no two ticks read alike.
struct TimeTicks {
    QDateTime from; // on Japan's clock, as `to`, so that the labels read JRA's time
    QDateTime to;
    int count = 2;   // ticks, both ends included
    qint64 step = 0; // seconds between two ticks
    QString format;  // a QDateTime format: "H:mm:ss" or "H:mm", "M/d " before over midnight; "M/d"
    // The text of the first tick instead of its time, when the first tick
    // stands for something that is not a moment of the range (the forecast).
    QString leadLabel;

    // The text of every tick, from the first.
    QStringList labels() const;
};

// How finely the ticks' labels may read the time. A chart too narrow for
// "H:mm:ss" asks for minutes: its labels are shorter, its step a minute or more.
enum class TimeLabels { WithSeconds, MinutesOnly };

// The ticks of a chart whose points run from first to last, at most maxTicks
// of them (at least two): the smallest round step (1, 2, 5, 10, 15 or 30
// seconds or minutes, 1, 2, 3, 6 or 12 hours, whole days) that needs no more
// and that the labels can read, the range widened to whole steps of Japan's
// clock. Seconds show only under a step of a minute, the date only when the
// range runs over midnight or the step is a day or more. A single moment
// gets the step before and after it.
TimeTicks timeTicks(const QDateTime& first, const QDateTime& last, int maxTicks,
                    TimeLabels labels = TimeLabels::WithSeconds);

// The same ticks over first to last with one more tick a step before them,
// labelled leadLabel: a chart draws there what has no place on the time
// axis (the morning's forecast, taken at its import, hours before the
// downloads), so that it neither squeezes the day nor goes unseen.
TimeTicks timeTicksAfterLead(const QDateTime& first, const QDateTime& last, int maxTicks, const QString& leadLabel,
                             TimeLabels labels = TimeLabels::WithSeconds);

} // namespace tarbek::display
