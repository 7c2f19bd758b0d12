#pragma once

#include "common/progress_observer.h"
#include "import/read_result.h"
#include "import/record_format.h"

#include <QString>

namespace tarbek::db {
class Database;
}

namespace tarbek::import {

// "kol_uma.kd2" or "kol_uma.kd3".
QString horseFileName(RecordFormat format);

// Loads the horse file of the work folder (ending in "/") into W_UMA, one row
// per horse, and W_SEI2, up to five past runs per horse, with the figures
// derived from them. Both tables are emptied first. A missing file is reported
// through the observer. The weeks since the last run count up to the file's
// modification time.
ReadResult ReadHorseFile(db::Database& database, const QString& workFolder, RecordFormat format,
                         common::ProgressObserver& observer);

} // namespace tarbek::import
