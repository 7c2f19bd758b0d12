#pragma once

#include "display/colour.h"
#include "display/grid_data.h"

#include <QString>

namespace tarbek::db {
class Database;
}

namespace tarbek::display {

// What the past-run grid shows for a horse without runs.
inline const QString kNoRunsNote = QStringLiteral("出走歴なし");

// The past-run grid Spread2 of a horse: the header row and one row per W_SEI2
// run, newest first, 30 columns, its date column kept in view while it
// scrolls sideways. A horse without runs gets one row with kNoRunsNote.
GridData Read_W_SEI2(db::Database& database, const QString& umacd);

// The caption over the past-run grid, naming the horse whose runs it shows,
// so that the grid still says whose they are once the runner panel is
// closed: 過去走　ソナタジェネシス.
QString pastRunsCaption(const QString& horseName);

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
