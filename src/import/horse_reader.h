#pragma once

#include "common/progress_observer.h"
#include "import/decoded_records.h"
#include "import/read_result.h"
#include "import/record_format.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

namespace tarbek::db {
class Database;
}

namespace tarbek::import {

struct RecordReader;

// "kol_uma.kd2" or "kol_uma.kd3".
QString horseFileName(RecordFormat format);

// The horse file's reader: one W_UMA row per horse and up to five past runs
// per horse in W_SEI2, with the figures derived from them. The first record
// of a horse wins, and the first of a past run. The bar follows the records;
// the panel names each horse added.
RecordReader horseReader(RecordFormat format);

// The rows of a horse file's bytes, with no file and no database; the weeks
// since the last run count up to the file's modification time.
DecodedFile decodeHorseFile(QByteArrayView bytes, const QDateTime& fileModified);

// Loads the horse file of the work folder (ending in "/") into W_UMA and
// W_SEI2, both emptied first. A missing file is the result's problem.
ReadResult ReadHorseFile(db::Database& database, const QString& workFolder, RecordFormat format,
                         common::ProgressObserver& observer);

} // namespace tarbek::import
