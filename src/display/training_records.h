#pragma once

#include "display/grid_data.h"

#include <QString>

namespace tarbek::db {
class Database;
}

namespace tarbek::display {

// The training grid vaSpread2 of a runner: the header row, its three workouts
// in rows 2 to 4 and the workout counts and comments in rows 5 to 7, from its
// W_SEI2調教 row in the race (17 columns × 7 rows). Without a row, or when the
// first workout has no place, only the header is filled.
GridData Sp_Set_1(db::Database& database, const QString& raceCode, const QString& umacd);

// The caption over the training grid, naming the horse whose workouts it
// shows: 調教　ソナタジェネシス.
QString trainingCaption(const QString& horseName);

} // namespace tarbek::display
