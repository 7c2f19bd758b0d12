#pragma once

#include "demo/demo_day.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tarbek::demo {

// The race days of a demo run ending on `last`: the Saturdays and Sundays
// before it (the last day itself whatever its weekday), oldest first.
QList<QDate> demoRaceDays(const QDate& last, int count);

// One day of a demo run, as written: its model and the archive names.
struct WrittenDemoDay {
    DemoDay day;
    QStringList raceCardArchives; // the race cards and the forecast odds
    QStringList resultsArchives;
};

// `tarbek-cli demo --days N` and the first start's 「デモデータで試す」: writes
// the archives of `count` race days ending on last.date into the folder,
// oldest first, each day with its results archive. The last day is the one a
// single demo day of those options is; each earlier day has horses and races
// of its own. `written` is told after each day. A file that cannot be
// written throws std::runtime_error.
void writeDemoDays(const DemoDayOptions& last, int count, import::RecordFormat format, const QString& folder,
                   const std::function<void(const WrittenDemoDay&)>& written = {});

} // namespace tarbek::demo
