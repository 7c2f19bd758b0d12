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

// "kol_den2.kd2" or "kol_den2.kd3".
QString runnerFileName(RecordFormat format);

// The runner file's reader: one W_DEN2 row per runner and the runner's three
// latest workouts in W_SEI2調教. A runner met twice keeps the first record in
// KD2, the last in KD3, in both tables, its rows standing at the runner's
// first place. Progress shows as "n/N" in the panel and n ÷ N × 100 on the
// bar.
RecordReader runnerReader(RecordFormat format);

// The rows of a runner file's bytes, with no file and no database.
DecodedFile decodeRunnerFile(QByteArrayView bytes, RecordFormat format);

// Loads the runner file of the day ("kol_den2.kd2" or "kol_den2.kd3" in
// workFolder, which ends with "/") into W_DEN2 and W_SEI2調教, both emptied
// first. A missing file is the result's problem.
ReadResult ReadRunnerFile(db::Database& database, const QString& workFolder, RecordFormat format,
                          common::ProgressObserver& observer);

} // namespace tarbek::import
