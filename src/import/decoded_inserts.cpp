#include "import/decoded_inserts.h"

#include "common/handover_queue.h"
#include "db/database.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <exception>
#include <thread>
#include <vector>

namespace tarbek::import {

namespace {

// The rows of a run of records, handed from the decoding thread to the
// connection's, with what the dialog shows for each record.
struct RecordBatch {
    struct Record {
        qsizetype rowsEnd = 0;            // the end of the record's rows in `rows`
        std::optional<QString> panelText; // shown once its rows are stored
    };
    RowTape rows;
    std::vector<Record> records;
};

// A batch is handed over once it holds this many rows or records: small
// enough for the inserts to start early and for the dialog to follow the
// records (a record of the odds file has some 170 rows, one of the horse
// file six), large enough for the handover to cost nothing beside the rows.
constexpr qsizetype kRowsPerBatch = 256;
constexpr size_t kRecordsPerBatch = 64;
constexpr size_t kBatchesAhead = 16;

int progressPercent(int recordsRead, int expectedRecords)
{
    if (expectedRecords <= 0)
        return 100;
    return std::clamp(static_cast<int>(std::lround(100.0 * recordsRead / expectedRecords)), 0, 100);
}

// Decodes the records into batches, until the last whole record or until the
// queue is closed.
void decodeRecords(const DecodedFile& file, const RecordDecoder& decode, common::HandoverQueue<RecordBatch>& batches)
{
    const QByteArrayView records(file.bytes);
    RecordBatch batch;
    for (qsizetype start = 0; start + file.recordLength <= records.size(); start += file.recordLength) {
        RecordBatch::Record read;
        read.panelText = decode(records.sliced(start, file.recordLength), batch.rows);
        read.rowsEnd = batch.rows.rowCount();
        batch.records.push_back(std::move(read));
        if (batch.rows.rowCount() >= kRowsPerBatch || batch.records.size() == kRecordsPerBatch) {
            if (!batches.push(std::move(batch)))
                return;
            batch = RecordBatch{};
        }
    }
    if (!batch.records.empty())
        batches.push(std::move(batch));
}

} // namespace

DecodedFile readRecordFile(QIODevice& file, qsizetype recordLength)
{
    DecodedFile records{file.readAll(), recordLength, 0};
    records.expectedRecords =
        static_cast<int>(std::lround(static_cast<double>(records.bytes.size()) / static_cast<double>(recordLength)));
    return records;
}

int insertDecodedRecords(db::Database& database, const DecodedFile& file, const RecordDecoder& decode,
                         const InsertText& insertText, common::ProgressObserver& observer)
{
    common::HandoverQueue<RecordBatch> batches(kBatchesAhead);
    std::exception_ptr decodingError;
    std::jthread decoding([&] {
        try {
            decodeRecords(file, decode, batches);
        } catch (...) {
            decodingError = std::current_exception();
        }
        batches.close();
    });
    // However this function ends, the decoding thread is released before it
    // is joined: an insert that throws leaves it waiting for room otherwise.
    const auto release = qScopeGuard([&] { batches.close(); });

    // Prepared once and held for the whole file, so that a row costs no
    // lookup of its statement by its (long) text.
    std::vector<db::Statement*> inserts;
    const auto insert = [&](int statement) -> db::Statement& {
        const auto index = static_cast<size_t>(statement);
        if (index >= inserts.size())
            inserts.resize(index + 1);
        db::Statement*& prepared = inserts[index];
        if (!prepared)
            prepared = &database.prepared(insertText(statement));
        return *prepared;
    };
    int recordsRead = 0;
    while (std::optional<RecordBatch> batch = batches.pop()) {
        qsizetype row = 0;
        for (const RecordBatch::Record& record : batch->records) {
            ++recordsRead;
            observer.setProgress(progressPercent(recordsRead, file.expectedRecords));
            observer.processEvents();
            for (; row < record.rowsEnd; ++row)
                batch->rows.exec(row, insert(batch->rows.statementOf(row)));
            if (record.panelText)
                observer.setPanelText(*record.panelText);
        }
    }
    decoding.join();
    if (decodingError)
        std::rethrow_exception(decodingError);
    return recordsRead;
}

} // namespace tarbek::import
