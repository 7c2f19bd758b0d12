#pragma once

#include "display/colour.h"
#include "display/grid_data.h"

#include <QString>

namespace tarbek::db {
class Database;
}

namespace tarbek::display {

// The past-run grid Spread2 of a horse: the header row and one row per W_SEI2
// run, newest first, 30 columns.
GridData Read_W_SEI2(db::Database& database, const QString& umacd);

// The time-difference cell of a past run (white text on the background).
struct TimeDifference {
    QString text;
    Colour background;
};

// timesaTenths is the stored difference in tenths of a second. A winner's
// margin over the second is shown negative; a clear win (over half a second)
// and a close finish (under one second) have their own colours.
TimeDifference timeDifference(int finishingPlace, double timesaTenths);

// The finishing time of a stored time "mssd": 1234 gives 1.23.4, 0589 gives
// 58.9; a blank time gives empty text.
QString finishingTime(const QString& ktime);

} // namespace tarbek::display
