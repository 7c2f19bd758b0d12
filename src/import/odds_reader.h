#pragma once

#include "common/progress_observer.h"
#include "import/decoded_records.h"
#include "import/read_result.h"
#include "import/record_format.h"

#include <QByteArrayView>
#include <QString>

namespace tarbek::db {
class Database;
}

namespace tarbek::import {

struct RecordReader;

// "KOL_ODS.kd2" or "KOL_ODS.kd3".
QString oddsFileName(RecordFormat format);

// The forecast-odds file's reader: win odds of every runner into K_odds
// (kaisu 0) and pair odds into K_oddsUmaYoso (kaisu 9). A key already there
// keeps its row. The bar follows the records. The import has unpacked the
// file just before and reports a failed extraction itself, so a missing file
// is no problem of its own: the tables stay empty and fileFound is false.
RecordReader oddsReader(RecordFormat format);

// The rows of an odds file's bytes, with no file and no database.
DecodedFile decodeOddsFile(QByteArrayView bytes);

// Loads the forecast-odds file of the work folder (ending in "/") into both
// tables, emptied first, downloaded odds of every date included. The
// rankings are computed by the caller afterwards.
ReadResult ReadOddsFile(db::Database& database, const QString& workFolder, RecordFormat format,
                        common::ProgressObserver& observer);

} // namespace tarbek::import
