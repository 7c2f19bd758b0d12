#pragma once

#include "common/progress_observer.h"
#include "import/row_tape.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <functional>
#include <optional>

namespace tarbek::db {
class Database;
}

namespace tarbek::import {

// Turns one record into rows of the tape; returns the text the dialog's panel
// shows for it, if any. Runs on a thread of its own and touches no database.
using RecordDecoder = std::function<std::optional<QString>(QByteArrayView record, RowTape& rows)>;
// The text of the insert a row of the tape names by its number.
using InsertText = std::function<QString(int statement)>;

struct DecodedFile {
    QByteArray bytes;        // the file's records, one after the other
    qsizetype recordLength;  // a short last record is the end of a truncated file
    int expectedRecords = 0; // the progress counts up to it
};

// The whole of an open file of records, the progress counting to its size
// in records, rounded.
DecodedFile readRecordFile(QIODevice& file, qsizetype recordLength);

// Reads the records of the file into the database: they are decoded on a
// thread of their own while this thread, the connection's, binds and runs
// their inserts. For each record, in order, the observer gets its progress
// and a round of events, then the record's rows are stored and its panel text
// shown. Returns the number of records read. An error of either side ends
// both and is thrown here.
int insertDecodedRecords(db::Database& database, const DecodedFile& file, const RecordDecoder& decode,
                         const InsertText& insertText, common::ProgressObserver& observer);

} // namespace tarbek::import
