#pragma once

#include "demo/demo_day.h"

#include <QDate>
#include <QString>

namespace tarbek::test {

// The shape of a small synthetic race day: two meetings, few races and
// runners, up to two past runs per horse; enough for a quick import.
struct SmallDay {
    QDate date;
    quint32 seed = 1;
    int racesPerVenue = 2;
    int maxRunners = 8;
};

demo::DemoDay smallDemoDay(const SmallDay& shape);

// Writes the day's KD3 race-card and forecast-odds archives, and its results
// archive when asked, into dataFolder. Returns the race-card archive's name.
QString writeSmallDemoDay(const QString& dataFolder, const SmallDay& shape, bool withResults = false);

} // namespace tarbek::test
