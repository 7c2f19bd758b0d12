/*
 * Turns a runner file into two rows per kept runner, one for W_SEI2調教 and one for W_DEN2.
 * runnerReader describes the file and supplies a shape function and a decoder factory; decoding
 * from bytes and loading from a folder both go through it. The factory scans the whole file first
 * to settle which record stands for a repeated runner, then each decoder call appends one
 * position's rows to a RowTape. Shape and decoder must walk the same layouts in the same order,
 * since values carry no column names.
 */
#include "import/runner_reader.h"

#include "import/duplicate_records.h"
#include "import/record_layout.h"
#include "import/record_reader.h"
#include "import/runner_layout.h"

#include <QList>

#include <memory>

namespace tarbek::import {

namespace {

struct TrainingColumn {
    QString column;
    FieldPlace place;
};

// The group fields of all three workouts with their column names, built once
// per file rather than once per record.
QList<TrainingColumn> trainingColumns(RecordFormat format)
{
    // Runs group by group: all names of workout 1, then the same fields for 2 and 3. Names and
    // places come from this one list, so runnerShape and RunnerRows agree on the order.
    QList<TrainingColumn> columns;
    for (int group = 1; group <= kTrainingGroupCount; ++group) {
        for (const TrainingGroupField& field : trainingGroupFields())
            columns.append({trainingColumn(field, group), trainingFieldPlace(format, group, field)});
    }
    return columns;
}

// The statements of the runner file, by the number a row of the tape names.
enum RunnerStatement : int { kTrainingRow, kRunnerRow };

// The columns stand in the order in which RunnerRows::add appends values. A change on one side
// only would put values into wrong columns, or make the count differ, which RowTape::exec rejects.
RowShape runnerShape(int statement, RecordFormat format)
{
    QStringList columns;
    if (statement == kTrainingRow) {
        columns << QStringLiteral("RACECD") << QStringLiteral("UMACD");
        for (const TrainingColumn& column : trainingColumns(format))
            columns.append(column.column);
        for (const FieldSpec& field : trainingTailLayout()) {
            if (field.in(format).conversion != Conversion::Absent)
                columns.append(QString::fromUtf8(field.column));
        }
        return {QString::fromUtf16(u"W_SEI2調教"), columns};
    }
    for (const FieldSpec& field : runnerLayout()) {
        if (field.in(format).conversion != Conversion::Absent)
            columns.append(QString::fromUtf8(field.column));
    }
    for (const RunnerSpecialField& field : runnerSpecialFields()) {
        if (field.in(format).conversion != Conversion::Absent)
            columns.append(QString::fromUtf8(field.column));
    }
    return {QStringLiteral("W_DEN2"), columns};
}

// The race and horse codes both end before byte 256, where KD3 gains its extra byte, so one
// position serves both formats.
QString runnerRaceCode(QByteArrayView record)
{
    return fieldText(record, 1, 12);
}

QString runnerHorseCode(QByteArrayView record)
{
    return fieldText(record, 26, 7);
}

// Turns the runner records into a training row and a runner row each, from
// the record its format keeps for the runner.
class RunnerRows {
public:
    RunnerRows(QByteArrayView bytes, RecordFormat format)
        : m_bytes(bytes), m_format(format), m_recordLength(runnerRecordLength(format)),
          m_groups(trainingColumns(format))
    {
        QStringList runners;
        // Only whole records count: 1600 bytes of KD2 give records at 0 and 743, and the last 114
        // bytes are left out.
        for (qsizetype start = 0; start + m_recordLength <= bytes.size(); start += m_recordLength) {
            const QByteArrayView record = bytes.sliced(start, m_recordLength);
            // The separator keeps the two codes apart in the key; without it "AB" + "C" would
            // equal "A" + "BC".
            runners.append(runnerRaceCode(record) + u'\x1f' + runnerHorseCode(record));
        }
        m_written = recordsWrittenAt(runners, duplicateRuleOf(format));
    }

    void add(qsizetype index, RowTape& rows) const
    {
        // The index is a place in the file, the number found there the record whose contents go to
        // it. For runners A, B, A, KD3 writes record 2 at place 0, KD2 record 0; place 2 gets no
        // rows in either.
        const qsizetype written = m_written[static_cast<size_t>(index)];
        if (written == kNoRecord)
            return;
        const QByteArrayView record = m_bytes.sliced(written * m_recordLength, m_recordLength);

        rows.beginRow(kTrainingRow);
        rows.text(runnerRaceCode(record));
        rows.text(runnerHorseCode(record));
        for (const TrainingColumn& column : m_groups)
            rows.field(record, column.place);
        appendPresentFields(rows, trainingTailLayout(), record);

        rows.beginRow(kRunnerRow);
        appendPresentFields(rows, runnerLayout(), record);
        for (const RunnerSpecialField& field : runnerSpecialFields()) {
            // A null value becomes a null string here, which the tape keeps as NULL.
            if (field.in(m_format).conversion != Conversion::Absent)
                rows.text(specialFieldValue(record, field, m_format).toString());
        }
    }

private:
    void appendPresentFields(RowTape& rows, std::span<const FieldSpec> layout, QByteArrayView record) const
    {
        for (const FieldSpec& field : layout) {
            const FieldPlace& place = field.in(m_format);
            if (place.conversion != Conversion::Absent)
                rows.field(record, place);
        }
    }

    // A view, not a copy: the file's bytes must outlive this object.
    QByteArrayView m_bytes;
    RecordFormat m_format;
    qsizetype m_recordLength;
    QList<TrainingColumn> m_groups;
    std::vector<qsizetype> m_written;
};

} // namespace

QString runnerFileName(RecordFormat format)
{
    return QStringLiteral("kol_den2.") + formatExtension(format);
}

RecordReader runnerReader(RecordFormat format)
{
    return RecordReader{
        .fileName = runnerFileName(format),
        .recordLength = runnerRecordLength(format),
        .tables = {QStringLiteral("W_DEN2"), QString::fromUtf16(u"W_SEI2調教")},
        .progress = RecordProgress::BarAndCount,
        .missingFileIsProblem = true,
        .shapeOf = [format](int statement) { return runnerShape(statement, format); },
        .makeDecoder = [format](const RecordFile& file) -> RecordDecoder {
            // Built once per file, and shared by copies of the decoder. The decoder ignores the
            // record it is handed, because the one kept for the runner may stand elsewhere in the
            // file.
            auto runners = std::make_shared<const RunnerRows>(file.bytes, format);
            return [runners](qsizetype index, QByteArrayView, RowTape& rows) {
                runners->add(index, rows);
                return std::optional<QString>();
            };
        },
    };
}

DecodedFile decodeRunnerFile(QByteArrayView bytes, RecordFormat format)
{
    // The copied bytes live until this call returns, which covers the decoder's view of them.
    return decodeRecordFile(runnerReader(format), RecordFile{bytes.toByteArray(), {}});
}

ReadResult ReadRunnerFile(db::Database& database, const QString& workFolder, RecordFormat format,
                          common::ProgressObserver& observer)
{
    return readRecordFile(database, workFolder, runnerReader(format), observer);
}

} // namespace tarbek::import
