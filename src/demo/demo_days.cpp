/*
 * Works out the race days backwards from the last one, then generates and writes them oldest
 * first, race cards before results, reporting each day once both are written.
 */
#include "demo/demo_days.h"

#include "demo/demo_results.h"

namespace tarbek::demo {

QList<QDate> demoRaceDays(const QDate& last, int count)
{
    QList<QDate> days{last};
    // A count of 1 or less leaves just the last day; a Wednesday with count 3 gives Saturday,
    // Sunday, Wednesday.
    for (QDate date = last.addDays(-1); days.size() < count; date = date.addDays(-1)) {
        if (date.dayOfWeek() == Qt::Saturday || date.dayOfWeek() == Qt::Sunday)
            days.prepend(date);
    }
    return days;
}

void writeDemoDays(const DemoDayOptions& last, int count, import::RecordFormat format, const QString& folder,
                   const std::function<void(const WrittenDemoDay&)>& written)
{
    const QList<QDate> days = demoRaceDays(last.date, count);
    for (qsizetype i = 0; i < days.size(); ++i) {
        DemoDayOptions options = last;
        options.date = days.at(i);
        // Counts back from the last day: three days add 2, 1 and 0, so the last keeps its seed
        // whatever the count.
        options.seed = last.seed + static_cast<quint32>(days.size() - 1 - i);
        WrittenDemoDay day{generateDemoDay(options), {}, {}};
        day.raceCardArchives = writeDemoArchives(demoArchives(day.day, format), folder, day.day.madeAt);
        // The results archive lets the day's payouts be registered too.
        day.resultsArchives = writeDemoArchives({resultsArchive(day.day, format)}, folder, day.day.madeAt);
        if (written)
            written(day);
    }
}

} // namespace tarbek::demo
