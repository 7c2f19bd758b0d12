#pragma once

#include "common/progress_observer.h"
#include "import/decoded_records.h"

#include <QByteArrayView>

#include <functional>

namespace tarbek::db {
class Database;
}

namespace tarbek::import {

// What the screen sees of a reader's records: each gives the window a round
// of events; the bar follows them, or the bar and the panel's "n/N".
enum class RecordProgress { EventsOnly, Bar, BarAndCount };

// The one store step of the readers: writes the rows of the file's records
// into their tables, within the caller's transaction. The records are decoded
// on a thread of their own while this thread, the connection's, binds and runs
// the inserts, one prepared statement per shape. For each record, in order,
// the observer gets its progress and a round of events, then the record's
// rows are stored and its panel text shown. Returns the number of records
// read. An error of either side ends both and is thrown here.
int storeRecords(db::Database& database, QByteArrayView bytes, qsizetype recordLength, const RecordDecoder& decode,
                 const std::function<RowShape(int statement)>& shapeOf, RecordProgress progress,
                 common::ProgressObserver& observer);

} // namespace tarbek::import
