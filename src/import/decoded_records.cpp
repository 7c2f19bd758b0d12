/*
 * Cuts a file's bytes into fixed-length records, lets the decoder append each one's rows to the
 * current batch, and hands batches over as they fill; decoded rows can also be read back by table.
 */
#include "import/decoded_records.h"

namespace tarbek::import {

void decodeRecords(QByteArrayView bytes, qsizetype recordLength, const RecordDecoder& decode, BatchLimits limits,
                   const std::function<bool(DecodedRecords&&)>& handOver)
{
    DecodedRecords batch;
    qsizetype index = 0;
    // recordLength must be above zero, or start would never advance. With length 100, 250 bytes
    // give records at 0 and 100.
    for (qsizetype start = 0; start + recordLength <= bytes.size(); start += recordLength, ++index) {
        DecodedRecord record;
        record.panelText = decode(index, bytes.sliced(start, recordLength), batch.rows);
        record.rowsEnd = batch.rows.rowCount();
        batch.records.push_back(std::move(record));
        // Tested only after a whole record, so a batch may pass the row limit but never splits a
        // record: at 170 rows each, a limit of 256 hands over 340.
        const bool full = (limits.rows >= 0 && batch.rows.rowCount() >= limits.rows) ||
                          (limits.records > 0 && batch.records.size() >= limits.records);
        if (full) {
            if (!handOver(std::move(batch)))
                return;
            // Row numbers and rowsEnd count from zero again in the new batch.
            batch = DecodedRecords{};
        }
    }
    if (!batch.records.empty())
        handOver(std::move(batch));
}

QList<QVariantMap> DecodedFile::rowsOf(const QString& table) const
{
    QList<QVariantMap> rows;
    for (qsizetype row = 0; row < decoded.rows.rowCount(); ++row) {
        const RowShape shape = shapeOf(decoded.rows.statementOf(row));
        if (shape.table != table)
            continue;
        const QVariantList values = decoded.rows.values(row);
        QVariantMap columns;
        // A value without its column shows as such rather than going
        // missing; the insert would refuse the row.
        for (qsizetype column = 0; column < values.size(); ++column)
            columns.insert(column < shape.columns.size() ? shape.columns.at(column) : QStringLiteral("?%1").arg(column),
                           values.at(column));
        rows.append(columns);
    }
    return rows;
}

} // namespace tarbek::import
