#pragma once

#include "import/row_tape.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

namespace tarbek::import {

// What a reader made of one record of its file.
struct DecodedRecord {
    qsizetype rowsEnd = 0;            // where the record's rows end on the tape
    std::optional<QString> panelText; // shown once its rows are stored
};

// The rows of a run of records, in order, each naming the statement it goes
// to by a number of its reader's.
struct DecodedRecords {
    RowTape rows;
    std::vector<DecodedRecord> records;
};

// Where the rows of one statement number go: a table, and its columns in the
// order of a row's values.
struct RowShape {
    QString table;
    QStringList columns;
};

// Turns one record of a file into rows of the tape and returns the text the
// panel shows for it, if any. It is called for every whole record of the
// file, in order, and may keep what it met across them (the keys already
// written). It touches no file and no database, so that it can run on a
// thread of its own.
using RecordDecoder = std::function<std::optional<QString>(qsizetype index, QByteArrayView record, RowTape& rows)>;

// How many records or rows make a batch for the inserts; a whole file decoded
// at once has no limit.
struct BatchLimits {
    qsizetype rows = -1;
    size_t records = 0;
};

// Runs the decoder over every whole record of the bytes (a short tail is the
// end of a cut file) and hands the rows over batch by batch; a handover that
// returns false ends the decoding.
void decodeRecords(QByteArrayView bytes, qsizetype recordLength, const RecordDecoder& decode, BatchLimits limits,
                   const std::function<bool(DecodedRecords&&)>& handOver);

// A whole file decoded as its reader stores it.
struct DecodedFile {
    DecodedRecords decoded;
    // The bytes of a last record cut short in a damaged file, which no row
    // comes from.
    qsizetype partialRecordBytes = 0;
    std::function<RowShape(int statement)> shapeOf;

    // The rows for the table in the order they are stored, each by column.
    QList<QVariantMap> rowsOf(const QString& table) const;
};

} // namespace tarbek::import
