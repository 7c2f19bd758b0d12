#pragma once

#include "demo/demo_day.h"
#include "demo/lzh_writer.h"

#include <QDate>
#include <QList>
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

// The files of a demo archive as members of an LZH archive of the day's time
// stamp, for a test to damage or rearrange before it packs them.
QList<demo::LzhMember> lzhMembersOf(const demo::DemoArchive& archive, const demo::DemoDay& day);

} // namespace tarbek::test
