#pragma once

#include <QDateTime>
#include <QString>

namespace tarbek::cli {

// Whether the loaded meeting day (yyyymmdd) is the day of `nowJapan`, a
// moment on Japan's clock: `odds --every` on last week's card would follow
// odds that no longer move and report every round as done. False for a day
// that is no date.
bool loadedDayIsToday(const QString& yyyymmdd, const QDateTime& nowJapan);

// Why such a run is refused, naming both days and the way around it
// (--any-day).
QString loadedDayIsNotTodayText(const QString& yyyymmdd, const QDateTime& nowJapan);

} // namespace tarbek::cli
