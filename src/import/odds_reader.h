#pragma once

#include "common/progress_observer.h"
#include "import/read_result.h"
#include "import/record_format.h"

#include <QString>

namespace tarbek::db {
class Database;
}

namespace tarbek::import {

// "KOL_ODS.kd2" or "KOL_ODS.kd3".
QString oddsFileName(RecordFormat format);

// Loads the forecast-odds file of the work folder (ending in "/"): win odds of
// every runner into K_odds (kaisu 0) and pair odds into K_oddsUmaYoso (kaisu 9).
// Both tables are emptied first, downloaded odds of every date included. The
// import has unpacked the file just before and reports a failed extraction
// itself, so a missing file shows no message: the tables stay empty and
// fileFound is false. The rankings are computed by the caller afterwards.
ReadResult ReadOddsFile(db::Database& database, const QString& workFolder, RecordFormat format,
                        common::ProgressObserver& observer);

} // namespace tarbek::import
