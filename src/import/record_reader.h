#pragma once

#include "common/progress_observer.h"
#include "import/decoded_inserts.h"
#include "import/decoded_records.h"
#include "import/read_result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tarbek::db {
class Database;
}

namespace tarbek::import {

// A record file of the day as a reader takes it.
struct RecordFile {
    QByteArray bytes;
    QDateTime modified; // the horse file counts weeks up to it
};

// What a record reader is: its file, the tables its rows go to, how the
// screen follows it, and the decoding of its records. Each reader describes
// itself this way; finding, reading and storing its file are the same for all.
struct RecordReader {
    QString fileName; // found in the work folder without regard to case
    qsizetype recordLength = 0;
    QStringList tables; // emptied first, whether or not the file is there
    RecordProgress progress = RecordProgress::Bar;
    // The odds file's absence is no problem of its own: its archive's
    // extraction said so.
    bool missingFileIsProblem = true;
    std::function<RowShape(int statement)> shapeOf;
    // A decoder for this file, starting afresh; it may read the file's other
    // records, which outlive it.
    std::function<RecordDecoder(const RecordFile& file)> makeDecoder;
};

// The file decoded as the reader stores it: a pure function of the bytes.
DecodedFile decodeRecordFile(const RecordReader& reader, const RecordFile& file);

// The reader's file, empties its tables and stores its rows in one
// transaction (or within the caller's): the progress starts at 0 unless the
// reader shows events only; a missing file is the result's problem
// ("出馬表（kol_den1.kd3）が見つかりません。"), which the caller shows.
ReadResult readRecordFile(db::Database& database, const QString& workFolder, const RecordReader& reader,
                          common::ProgressObserver& observer);

} // namespace tarbek::import
