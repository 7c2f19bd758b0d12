/*
 * Reads the whole runner file into memory, cuts it into fixed-length records and fills W_DEN2 and
 * W_SEI2調教 inside one transaction. The first record of a runner goes through two prepared inserts,
 * which bind values by position. A repeated runner takes the slower path through the opened
 * tables, where values are set by column name and an existing row can be changed. Both paths draw
 * on the same layouts, so a column added to a layout reaches both.
 */
#include "import/runner_reader.h"

#include "db/database.h"
#include "db/table.h"
#include "import/record_layout.h"
#include "import/row_binder.h"
#include "import/runner_layout.h"

#include <QFile>
#include <QSet>

#include <algorithm>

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
    QList<TrainingColumn> columns;
    for (int group = 1; group <= kTrainingGroupCount; ++group) {
        for (const TrainingGroupField& field : trainingGroupFields())
            columns.append({trainingColumn(field, group), trainingFieldPlace(format, group, field)});
    }
    return columns;
}

// The rows of a runner's first record, each one prepared insert into W_DEN2
// and one into W_SEI2調教 bound straight from the record's bytes. The reader
// empties both tables first, so a runner's first record always adds its rows;
// only a later record of the same runner goes through the tables' seek.
class FirstRecordInserts {
public:
    // The order in which columns are collected here is the order in which add() must bind their
    // values: for W_DEN2 the layout and then the special fields, for W_SEI2調教 the two keys, the
    // workout groups and the tail. Columns the format lacks are left out on both sides. W_SEI2調教
    // thus gets 2 + 51 + 2 = 55 parameters in KD2 and 2 + 51 + 7 = 60 in KD3.
    FirstRecordInserts(db::Database& database, RecordFormat format) : m_format(format)
    {
        QStringList runnerColumns;
        for (const FieldSpec& field : runnerLayout()) {
            if (field.in(format).conversion != Conversion::Absent)
                runnerColumns.append(QString::fromUtf8(field.column));
        }
        for (const RunnerSpecialField& field : runnerSpecialFields()) {
            if (field.in(format).conversion != Conversion::Absent)
                runnerColumns.append(QString::fromUtf8(field.column));
        }
        QStringList trainingColumns{QStringLiteral("RACECD"), QStringLiteral("UMACD")};
        for (const TrainingColumn& column : m_groups)
            trainingColumns.append(column.column);
        for (const FieldSpec& field : trainingTailLayout()) {
            if (field.in(format).conversion != Conversion::Absent)
                trainingColumns.append(QString::fromUtf8(field.column));
        }
        m_runnerInsert = &database.prepared(insertSql(QStringLiteral("W_DEN2"), runnerColumns));
        m_trainingInsert = &database.prepared(insertSql(QStringLiteral("W_SEI2調教"), trainingColumns));
    }

    void add(QByteArrayView record, const QString& raceCode, const QString& horseCode)
    {
        // The keys come first because the training layouts do not contain them; they are passed in
        // already decoded. The W_DEN2 row below needs no such step, as RACECD and UMACD are part
        // of its layout.
        RowBinder training(*m_trainingInsert);
        training.text(raceCode);
        training.text(horseCode);
        for (const TrainingColumn& column : m_groups)
            training.field(record, column.place);
        training.fields(trainingTailLayout(), m_format, record);
        training.exec();

        RowBinder runner(*m_runnerInsert);
        runner.fields(runnerLayout(), m_format, record);
        for (const RunnerSpecialField& field : runnerSpecialFields()) {
            // Must be the same test as in the constructor. Binding a value for an absent column
            // would shift the values after it and break the parameter count.
            if (field.in(m_format).conversion != Conversion::Absent)
                runner.value(specialFieldValue(record, field, m_format));
        }
        runner.exec();
    }

private:
    // Must stay declared before m_groups, whose initializer reads it; members are initialized in
    // order of declaration.
    RecordFormat m_format;
    const QList<TrainingColumn> m_groups = trainingColumns(m_format);
    // Both point to statements obtained from the database by reference; nothing here deletes them.
    db::Statement* m_runnerInsert = nullptr;
    db::Statement* m_trainingInsert = nullptr;
};

// The expected record count rounds the file length to whole records, so the
// count of records read may pass it in a damaged file; the bar stays in range.
int progressPercent(qint64 done, qint64 expected)
{
    if (expected <= 0)
        return 100;
    // Multiplying first keeps the fraction that integer division would lose: record 1 of 3 gives
    // 100 / 3 = 33, where 1 / 3 would give 0.
    return static_cast<int>(std::clamp<qint64>(done * 100 / expected, 0, 100));
}

} // namespace

QString runnerFileName(RecordFormat format)
{
    return QStringLiteral("kol_den2.") + formatExtension(format);
}

ReadResult ReadRunnerFile(db::Database& database, const QString& workFolder, RecordFormat format,
                          common::ProgressObserver& observer)
{
    ReadResult result;
    // Opened before the deletes, so that emptying the tables and filling them again belong to one
    // transaction.
    db::Database::Transaction transaction(database);
    database.execute(QStringLiteral("DELETE FROM W_DEN2"));
    database.execute(QStringLiteral("DELETE FROM W_SEI2調教"));
    observer.setProgress(0);

    const QString path = findFileIgnoringCase(workFolder, runnerFileName(format));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        // Committing here keeps the deletes: without a file both tables end up empty, rather than
        // still holding the rows of an earlier load.
        transaction.commit();
        result.problem = QStringLiteral("出馬表（%1）が見つかりません。").arg(runnerFileName(format));
        observer.showMessage(result.problem, QStringLiteral("確認メッセージ"), common::MessageIcon::Information);
        return result;
    }
    result.fileFound = true;
    const QByteArray content = file.readAll();
    file.close();

    const int recordLength = runnerRecordLength(format);
    const qint64 expectedRecords = (content.size() + recordLength / 2) / recordLength;
    // A partial record at the end of a damaged file is left out.
    const qsizetype recordCount = content.size() / recordLength;

    db::Table runners = database.openTable(QStringLiteral("W_DEN2"));
    runners.setIndex(QStringLiteral("PKEY"));
    db::Table training = database.openTable(QStringLiteral("W_SEI2調教"));
    training.setIndex(QStringLiteral("PKEY"));

    FirstRecordInserts firstRecords(database, format);
    QSet<QString> runnersRead; // RACECD and UMACD
    const std::span<const FieldSpec> layout = runnerLayout();
    const std::span<const FieldSpec> trainingTail = trainingTailLayout();
    const QList<TrainingColumn> trainingGroups = trainingColumns(format);
    const auto setRunner = [&runners](const char* column, const QVariant& value) { runners.set(column, value); };
    const auto setTraining = [&training](const char* column, const QVariant& value) { training.set(column, value); };

    for (qsizetype index = 0; index < recordCount; ++index) {
        const qint64 count = index + 1;
        observer.setProgress(progressPercent(count, expectedRecords));
        observer.setPanelText(QStringLiteral("%1/%2").arg(count).arg(expectedRecords));
        observer.processEvents();
        // A view into content, not a copy, so content must stay alive and unchanged for the whole
        // loop. The slice is always a full record, because index stays below recordCount.
        const QByteArrayView record = QByteArrayView(content).sliced(index * recordLength, recordLength);
        ++result.records;

        const QString raceCode = fieldText(record, 1, 12);
        const QString horseCode = fieldText(record, 26, 7);
        // The separator keeps the two codes apart, so that different pairs cannot run together
        // into the same key, as "AB" + "C" and "A" + "BC" would.
        const QString runnerKey = raceCode + u'\x1f' + horseCode;
        if (!runnersRead.contains(runnerKey)) {
            runnersRead.insert(runnerKey);
            firstRecords.add(record, raceCode, horseCode);
            continue;
        }

        // Reached only by a runner already met in this file. The continue for KD2 comes before
        // either table is touched, which leaves the training row as it was too.
        if (runners.seek({raceCode, horseCode})) {
            // KD2 keeps the first record of a runner in both tables, KD3 the last.
            if (format == RecordFormat::KD2)
                continue;
            runners.edit();
        } else {
            runners.addNew();
        }
        applyLayout(layout, format, record, setRunner);
        for (const RunnerSpecialField& field : runnerSpecialFields()) {
            if (field.in(format).conversion != Conversion::Absent)
                runners.set(field.column, specialFieldValue(record, field, format));
        }

        if (training.seek({raceCode, horseCode}))
            training.edit();
        else
            training.addNew();
        // The workout groups and the tail do not hold the keys, so a newly added row would lack
        // them without these two calls.
        training.set(QStringLiteral("RACECD"), raceCode);
        training.set(QStringLiteral("UMACD"), horseCode);
        for (const TrainingColumn& column : trainingGroups)
            training.set(column.column, fieldValue(record, column.place));
        applyLayout(trainingTail, format, record, setTraining);
        training.update();

        runners.update();
    }

    transaction.commit();
    return result;
}

} // namespace tarbek::import
