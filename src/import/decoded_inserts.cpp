#include "import/decoded_inserts.h"

#include "common/handover_queue.h"
#include "db/database.h"
#include "import/record_progress.h"
#include "import/row_binder.h"

#include <QScopeGuard>

#include <exception>
#include <thread>
#include <vector>

namespace tarbek::import {

namespace {

// A batch is handed over once it holds this many rows or records: small
// enough for the inserts to start early and for the dialog to follow the
// records (a record of the odds file has some 170 rows, one of the horse
// file six), large enough for the handover to cost nothing beside the rows.
constexpr BatchLimits kBatch{.rows = 256, .records = 64};
constexpr size_t kBatchesAhead = 16;

} // namespace

int storeRecords(db::Database& database, QByteArrayView bytes, qsizetype recordLength, const RecordDecoder& decode,
                 const std::function<RowShape(int statement)>& shapeOf, RecordProgress progress,
                 common::ProgressObserver& observer)
{
    common::HandoverQueue<DecodedRecords> batches(kBatchesAhead);
    std::exception_ptr decodingError;
    std::jthread decoding([&] {
        try {
            decodeRecords(bytes, recordLength, decode, kBatch,
                          [&batches](DecodedRecords&& batch) { return batches.push(std::move(batch)); });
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
        if (!prepared) {
            const RowShape shape = shapeOf(statement);
            prepared = &database.prepared(insertSql(shape.table, shape.columns));
        }
        return *prepared;
    };
    const int expectedRecords = expectedRecordCount(bytes.size(), recordLength);
    int recordsRead = 0;
    while (std::optional<DecodedRecords> batch = batches.pop()) {
        qsizetype row = 0;
        for (const DecodedRecord& record : batch->records) {
            ++recordsRead;
            if (progress != RecordProgress::EventsOnly)
                observer.setProgress(progressPercent(recordsRead, expectedRecords));
            if (progress == RecordProgress::BarAndCount)
                observer.setPanelText(QStringLiteral("%1/%2").arg(recordsRead).arg(expectedRecords));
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
