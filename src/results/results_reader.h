#pragma once

#include "common/progress_observer.h"
#include "import/read_result.h"
#include "import/record_format.h"

#include <QString>

namespace tarbek::db {
class Database;
}

namespace tarbek::results {

// Reads the results file of the work folder (workFolder ends with "/") into
// K_seiseki, one row per race keyed by (ymd, basyo, rno): an existing row is
// edited in place, a new race is added, races of other days stay. A missing
// file is the result's problem, for the caller to show; a short last record
// ends the file.
import::ReadResult ReadKOL_sei1(db::Database& database, const QString& workFolder, common::ProgressObserver& observer);
import::ReadResult ReadKOL_sei1_KD3(db::Database& database, const QString& workFolder,
                                    common::ProgressObserver& observer);

// What the readers say when the work folder has no results file.
QString missingResultsFileText(import::RecordFormat format);

// Both readers behind one call.
import::ReadResult readResultsFile(db::Database& database, const QString& workFolder, import::RecordFormat format,
                                   common::ProgressObserver& observer);

} // namespace tarbek::results
