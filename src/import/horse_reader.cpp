#include "import/horse_reader.h"

#include "db/database.h"
#include "import/horse_figures.h"
#include "import/horse_layout.h"
#include "import/record_layout.h"
#include "import/row_binder.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarbek::import {

namespace {

QString textAt(QByteArrayView record, const FieldPlace& place)
{
    return fieldText(record, place.start, place.length);
}

int progressPercent(int recordsRead, int expectedRecords)
{
    if (expectedRecords <= 0)
        return 100;
    return std::clamp(static_cast<int>(std::lround(100.0 * recordsRead / expectedRecords)), 0, 100);
}

QStringList layoutColumns(std::span<const FieldSpec> layout)
{
    QStringList columns;
    for (const FieldSpec& field : layout)
        columns.append(QString::fromUtf8(field.column));
    return columns;
}

// Binds every field of the layout in order, absent ones as NULL. The horse
// file has one layout for both formats, kept in the KD2 places.
void bindLayout(RowBinder& row, std::span<const FieldSpec> layout, QByteArrayView record)
{
    for (const FieldSpec& field : layout)
        row.field(record, field.kd2);
}

// Stores the horses and their past runs, each row with one insert prepared
// once for the whole file: a day has some 650 horses and 3,000 past runs of
// about a hundred columns each. The reader empties both tables before it
// reads, so a key is in a table exactly when this file added it; the keys are
// kept here instead of being looked up row by row.
class HorseWriter {
public:
    explicit HorseWriter(db::Database& database) : m_database(database)
    {
        m_pastRunInsert = &m_database.prepared(
            insertSql(QStringLiteral("W_SEI2"),
                      layoutColumns(pastRunFields()) + QStringList{QStringLiteral("UMACD"), QStringLiteral("JKIGO")}));
        m_timeDifferenceIndex = layoutColumns(pastRunFields()).indexOf(QStringLiteral("timesa"));
    }

    // Adds the horse of one record; returns false when the horse is already
    // there, in which case the whole record is skipped.
    bool add(QByteArrayView record, const QDateTime& fileModified)
    {
        const QString horseCode = textAt(record, m_horseCode);
        if (m_horses.contains(horseCode))
            return false;
        m_horses.insert(horseCode);

        std::array<std::optional<qint64>, kPastRunBlockCount> storedFigures;
        std::vector<qint64> fourthCornerPositions;
        qint64 lastRunDifference = 0;
        for (int block = 1; block <= kPastRunBlockCount; ++block) {
            const QByteArrayView run = pastRunBlock(record, block);
            const QString raceCode = textAt(run, m_raceCode);
            if (trimHalfWidth(raceCode).isEmpty())
                continue;
            // Every run counts for the running style, stored before or not.
            fourthCornerPositions.push_back(toNumber(textAt(run, m_fourthCorner)));
            const QString runKey = raceCode + u'\x1f' + horseCode;
            if (m_pastRuns.contains(runKey))
                continue;
            m_pastRuns.insert(runKey);
            addPastRun(run, horseCode);
            storedFigures[block - 1] = toNumber(textAt(run, m_speedFigure));
            if (block == 1)
                lastRunDifference =
                    lastRunTimeDifference(textAt(run, m_finishingPosition), textAt(run, m_timeDifference));
        }

        const SpeedFigures figures = speedFigures(storedFigures);
        // SPSISU1 … SPSISU5 of runs not stored keep the column default, so the
        // statement names only the figures there are.
        unsigned present = 0;
        for (int run = 0; run < kPastRunBlockCount; ++run) {
            if (figures.perRun[run])
                present |= 1u << run;
        }
        RowBinder horse(horseInsert(present));
        bindLayout(horse, horseFields(), record);
        horse.number(weeksSinceLastRun(textAt(pastRunBlock(record, 1), m_runDate), fileModified));
        horse.number(figures.best);
        horse.number(lastRunDifference);
        horse.text(runningStyle(fourthCornerPositions));
        for (const std::optional<qint64>& figure : figures.perRun) {
            if (figure)
                horse.number(*figure);
        }
        horse.exec();
        return true;
    }

private:
    static QByteArrayView pastRunBlock(QByteArrayView record, int block)
    {
        return record.sliced(pastRunBlockStart(block) - 1, kPastRunBlockLength);
    }

    db::Statement& horseInsert(unsigned presentFigures)
    {
        db::Statement*& statement = m_horseInserts[presentFigures];
        if (!statement) {
            QStringList columns = layoutColumns(horseFields());
            columns << QStringLiteral("ROTE") << QStringLiteral("SPSISU0") << QStringLiteral("前走タイム差")
                    << QStringLiteral("kyakusitsu");
            for (int run = 0; run < kPastRunBlockCount; ++run) {
                if (presentFigures & (1u << run))
                    columns << QStringLiteral("SPSISU%1").arg(run + 1);
            }
            statement = &m_database.prepared(insertSql(QStringLiteral("W_UMA"), columns));
        }
        return *statement;
    }

    void addPastRun(QByteArrayView run, const QString& horseCode)
    {
        RowBinder row(*m_pastRunInsert);
        const std::span<const FieldSpec> layout = pastRunFields();
        for (qsizetype field = 0; field < static_cast<qsizetype>(layout.size()); ++field) {
            if (field == m_timeDifferenceIndex)
                row.text(storedTimeDifference(textAt(run, m_timeDifference)));
            else
                row.field(run, layout[static_cast<size_t>(field)].kd2);
        }
        row.text(horseCode);
        row.text(classLabel(textAt(run, m_grade), textAt(run, m_raceClass)));
        row.exec();
    }

    db::Database& m_database;
    QSet<QString> m_horses;   // UMACD
    QSet<QString> m_pastRuns; // RACECD and UMACD
    // Prepared once and held for the whole file, so that a row costs no
    // lookup of its statement by its (long) text.
    db::Statement* m_pastRunInsert = nullptr;
    qsizetype m_timeDifferenceIndex = 0;
    std::array<db::Statement*, 1u << kPastRunBlockCount> m_horseInserts{};

    const FieldPlace& m_horseCode = horseFieldPlace("UMACD");
    const FieldPlace& m_raceCode = pastRunFieldPlace("RACECD");
    // The run's date: year, month and day, yyyymmdd.
    const FieldPlace m_runDate{pastRunFieldPlace("ne").start, 8, Conversion::Text};
    const FieldPlace& m_grade = pastRunFieldPlace("grade");
    const FieldPlace& m_raceClass = pastRunFieldPlace("JYOKEN1");
    const FieldPlace& m_speedFigure = pastRunFieldPlace("SPsisu");
    const FieldPlace& m_finishingPosition = pastRunFieldPlace("CYAKJUN");
    const FieldPlace& m_timeDifference = pastRunFieldPlace("timesa");
    const FieldPlace& m_fourthCorner = pastRunFieldPlace("tuka4");
};

} // namespace

QString horseFileName(RecordFormat format)
{
    return QStringLiteral("kol_uma.") + formatExtension(format);
}

ReadResult ReadHorseFile(db::Database& database, const QString& workFolder, RecordFormat format,
                         common::ProgressObserver& observer)
{
    ReadResult result;
    observer.setProgress(0);
    // Emptying the tables and reading the file are one transaction: one
    // commit instead of one for each statement.
    db::Database::Transaction transaction(database);
    database.execute(QStringLiteral("DELETE FROM W_UMA"));
    database.execute(QStringLiteral("DELETE FROM W_SEI2"));

    const QString name = horseFileName(format);
    const QString path = findFileIgnoringCase(workFolder, name);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        transaction.commit();
        observer.showMessage(QStringLiteral("出馬表（%1）が見つかりません。").arg(name),
                             QStringLiteral("確認メッセージ"), common::MessageIcon::Information);
        return result;
    }
    result.fileFound = true;

    const int expectedRecords = static_cast<int>(std::lround(static_cast<double>(file.size()) / kHorseRecordLength));
    const QDateTime fileModified = QFileInfo(file).lastModified();

    HorseWriter writer(database);
    for (;;) {
        // A short last record is the end of a truncated file.
        const QByteArray record = file.read(kHorseRecordLength);
        if (record.size() < kHorseRecordLength)
            break;
        ++result.records;
        observer.setProgress(progressPercent(result.records, expectedRecords));
        observer.processEvents();
        if (writer.add(record, fileModified))
            observer.setPanelText(textAt(record, horseFieldPlace("KBAMEI")));
    }
    transaction.commit();
    return result;
}

} // namespace tarbek::import
