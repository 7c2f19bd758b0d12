#pragma once

#include "common/progress_observer.h"
#include "import/read_result.h"
#include "import/record_format.h"

#include <QString>

namespace tarbek::db {
class Database;
}

namespace tarbek::import {

// "kol_den2.kd2" or "kol_den2.kd3".
QString runnerFileName(RecordFormat format);

// Loads the runner file of the day ("kol_den2.kd2" or "kol_den2.kd3" in
// workFolder, which ends with "/") into W_DEN2, one row per runner, and the
// runner's three latest workouts into W_SEI2調教. Both tables are emptied
// first. A runner met twice keeps the first record in KD2, the last in KD3.
// Progress shows as "n/N" in the panel and n ÷ N × 100 on the bar.
ReadResult ReadRunnerFile(db::Database& database, const QString& workFolder, RecordFormat format,
                          common::ProgressObserver& observer);

} // namespace tarbek::import
