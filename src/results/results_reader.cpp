/*
 * Reads a results file of fixed-length records into K_seiseki, one row per race. ReadKOL_sei1 and
 * ReadKOL_sei1_KD3 only choose the format; readResultsFile finds the file, cuts it into records
 * and passes each to storeRace, which takes the fields from the places the layout gives for that
 * format. The rows of a file share one transaction, committed after the last record.
 */
#include "results/results_reader.h"

#include "codes/code_tables.h"
#include "db/database.h"
#include "db/table.h"
#include "results/results_layout.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace tarbek::results {

using import::applyLayout;
using import::ReadResult;

using import::FieldSpec;
using import::RecordFormat;

namespace {

// recordsRead counts the records already stored: with 8 expected, the first reports 0 and the
// second 12.5, rounded to 13. An expected count of 0 must not reach the division.
int progressPercent(int recordsRead, int expectedRecords)
{
    if (expectedRecords <= 0)
        return 100;
    return std::clamp(static_cast<int>(std::lround(100.0 * recordsRead / expectedRecords)), 0, 100);
}

QString textOf(QByteArrayView record, const FieldSpec& field, RecordFormat format)
{
    const import::FieldPlace& place = field.in(format);
    return import::fieldText(record, place.start, place.length);
}

// Writes one race's payouts, editing the race's row when it is there.
void storeRace(db::Table& table, QByteArrayView record, RecordFormat format)
{
    const QString date = textOf(record, kResultsDate, format);
    // The row holds the venue's label, so the record's code is translated before the seek; seeking
    // by the code would miss an existing row.
    const QString venue = codes::GetCodeName(QStringLiteral("BASYO"), textOf(record, kResultsVenueCode, format));
    const qint64 raceNumber = import::toNumber(textOf(record, kResultsRaceNumber, format));

    if (table.seek({date, venue, raceNumber}))
        table.edit();
    else
        table.addNew();
    table.set(QStringLiteral("ymd"), date);
    table.set(QStringLiteral("basyo"), venue);
    table.set(QStringLiteral("rno"), raceNumber);
    // A KD2 record has no place for the race code.
    if (format == RecordFormat::KD3)
        table.set(QStringLiteral("RACECD"), textOf(record, kResultsRaceCode, format));
    applyLayout(payoutLayout(), format, record,
                [&table](const char* column, const QVariant& value) { table.set(column, value); });
    table.update();
}

} // namespace

QString missingResultsFileText(RecordFormat format)
{
    return QString::fromUtf16(u"成績（") + resultsFileName(format) + QString::fromUtf16(u"）が見つかりません。");
}

ReadResult readResultsFile(db::Database& database, const QString& workFolder, RecordFormat format,
                           common::ProgressObserver& observer)
{
    ReadResult result;
    observer.setProgress(0);
    const QString path = import::findFileIgnoringCase(workFolder, resultsFileName(format));
    QFile file(path);
    // Returning here leaves fileFound false and the database untouched.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        result.problem = import::ImportMessage{missingResultsFileText(format), QString::fromUtf16(u"確認メッセージ"),
                                               common::MessageIcon::Information};
        return result;
    }
    result.fileFound = true;

    const int recordLength = resultsRecordLength(format);
    // Rounded to the nearest: a KD2 file of 6890 bytes is 2.5 records and counts as 3, though two
    // are stored. The figure serves the progress display alone; the loop ends by what it reads.
    const int expectedRecords = static_cast<int>(std::lround(static_cast<double>(file.size()) / recordLength));
    db::Database::Transaction transaction(database);
    db::Table table = database.openTable(QStringLiteral("K_seiseki"));
    // The seek in storeRace goes by date, venue label and race number, so the index is chosen
    // before the first record.
    table.setIndex(QStringLiteral("PKEY"));
    for (;;) {
        // A short last record is the end of a truncated file.
        const QByteArray record = file.read(recordLength);
        if (record.size() < recordLength)
            break;
        observer.setProgress(progressPercent(result.records, expectedRecords));
        observer.processEvents();
        observer.setPanelText(QStringLiteral("%1/%2").arg(result.records).arg(expectedRecords));
        ++result.records;
        storeRace(table, record, format);
    }
    transaction.commit();
    observer.setProgress(0);
    observer.processEvents();
    return result;
}

ReadResult ReadKOL_sei1(db::Database& database, const QString& workFolder, common::ProgressObserver& observer)
{
    return readResultsFile(database, workFolder, RecordFormat::KD2, observer);
}

ReadResult ReadKOL_sei1_KD3(db::Database& database, const QString& workFolder, common::ProgressObserver& observer)
{
    return readResultsFile(database, workFolder, RecordFormat::KD3, observer);
}

} // namespace tarbek::results
