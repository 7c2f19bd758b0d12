#include "import/horse_reader.h"

#include "import/duplicate_records.h"
#include "import/horse_figures.h"
#include "import/horse_layout.h"
#include "import/record_layout.h"
#include "import/record_reader.h"
#include "import/row_tape.h"

#include <QSet>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace tarbek::import {

namespace {

QStringList layoutColumns(std::span<const FieldSpec> layout)
{
    QStringList columns;
    for (const FieldSpec& field : layout)
        columns.append(QString::fromUtf8(field.column));
    return columns;
}

// Appends every field of the layout in order, absent ones as NULL. The horse
// file has one layout for both formats, kept in the KD2 places.
void appendLayout(RowTape& rows, std::span<const FieldSpec> layout, QByteArrayView record)
{
    for (const FieldSpec& field : layout)
        rows.field(record, field.kd2);
}

// The statements of the horse file, by the number a row of the tape names:
// the past run's, then the horse's for each set of stored speed figures.
constexpr int kPastRunRow = 0;
constexpr int kFirstHorseRow = 1;

RowShape horseShape(int statement)
{
    if (statement == kPastRunRow)
        return {QStringLiteral("W_SEI2"),
                layoutColumns(pastRunFields()) + QStringList{QStringLiteral("UMACD"), QStringLiteral("JKIGO")}};
    // SPSISU1 … SPSISU5 of runs not stored keep the column default, so the
    // statement names only the figures there are.
    const unsigned presentFigures = static_cast<unsigned>(statement - kFirstHorseRow);
    QStringList columns = layoutColumns(horseFields());
    columns << QStringLiteral("ROTE") << QStringLiteral("SPSISU0") << QString::fromUtf16(u"前走タイム差")
            << QStringLiteral("kyakusitsu");
    for (int run = 0; run < kPastRunBlockCount; ++run) {
        if (presentFigures & (1u << run))
            columns << QStringLiteral("SPSISU%1").arg(run + 1);
    }
    return {QStringLiteral("W_UMA"), columns};
}

// Turns the records of the horse file into rows for W_UMA and W_SEI2, with
// the figures derived from the past runs. The reader empties both tables
// before it reads, so a key is in a table exactly when this file added it;
// the keys are kept here instead of being looked up row by row. Touches no
// database, so it runs beside the connection's thread.
class HorseRows {
public:
    explicit HorseRows(const QDateTime& fileModified) : m_fileModified(fileModified)
    {
        m_timeDifferenceIndex = layoutColumns(pastRunFields()).indexOf(QStringLiteral("timesa"));
    }

    // Adds the rows of one record; returns false when the horse is already
    // there, in which case the whole record is skipped.
    bool add(QByteArrayView record, RowTape& rows)
    {
        const QString horseCode = fieldText(record, m_horseCode);
        if (m_horses.contains(horseCode))
            return false;
        m_horses.insert(horseCode);

        std::array<std::optional<qint64>, kPastRunBlockCount> storedFigures;
        std::vector<qint64> fourthCornerPositions;
        qint64 lastRunDifference = 0;
        for (int block = 1; block <= kPastRunBlockCount; ++block) {
            const QByteArrayView run = pastRunBlock(record, block);
            const QString raceCode = fieldText(run, m_raceCode);
            if (trimHalfWidth(raceCode).isEmpty())
                continue;
            // Every run counts for the running style, stored before or not.
            fourthCornerPositions.push_back(toNumber(fieldText(run, m_fourthCorner)));
            const QString runKey = raceCode + u'\x1f' + horseCode;
            if (m_pastRuns.contains(runKey))
                continue;
            m_pastRuns.insert(runKey);
            addPastRun(run, horseCode, rows);
            storedFigures[block - 1] = toNumber(fieldText(run, m_speedFigure));
            if (block == 1)
                lastRunDifference =
                    lastRunTimeDifference(fieldText(run, m_finishingPosition), fieldText(run, m_timeDifference));
        }

        const SpeedFigures figures = speedFigures(storedFigures);
        unsigned present = 0;
        for (int run = 0; run < kPastRunBlockCount; ++run) {
            if (figures.perRun[run])
                present |= 1u << run;
        }
        rows.beginRow(kFirstHorseRow + static_cast<int>(present));
        appendLayout(rows, horseFields(), record);
        rows.number(weeksSinceLastRun(fieldText(pastRunBlock(record, 1), m_runDate), m_fileModified));
        rows.number(figures.best);
        rows.number(lastRunDifference);
        rows.text(runningStyle(fourthCornerPositions));
        for (const std::optional<qint64>& figure : figures.perRun) {
            if (figure)
                rows.number(*figure);
        }
        return true;
    }

private:
    static QByteArrayView pastRunBlock(QByteArrayView record, int block)
    {
        return record.sliced(pastRunBlockStart(block) - 1, kPastRunBlockLength);
    }

    void addPastRun(QByteArrayView run, const QString& horseCode, RowTape& rows)
    {
        rows.beginRow(kPastRunRow);
        const std::span<const FieldSpec> layout = pastRunFields();
        for (qsizetype field = 0; field < static_cast<qsizetype>(layout.size()); ++field) {
            if (field == m_timeDifferenceIndex)
                rows.text(storedTimeDifference(fieldText(run, m_timeDifference)));
            else
                rows.field(run, layout[static_cast<size_t>(field)].kd2);
        }
        rows.text(horseCode);
        rows.text(classLabel(fieldText(run, m_grade), fieldText(run, m_raceClass)));
    }

    QDateTime m_fileModified;
    QSet<QString> m_horses;   // UMACD
    QSet<QString> m_pastRuns; // RACECD and UMACD
    qsizetype m_timeDifferenceIndex = 0;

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

RecordReader horseReader(RecordFormat format)
{
    return RecordReader{
        .fileName = horseFileName(format),
        .recordLength = kHorseRecordLength,
        .tables = {QStringLiteral("W_UMA"), QStringLiteral("W_SEI2")},
        .progress = RecordProgress::Bar,
        .missingFileIsProblem = true,
        .shapeOf = horseShape,
        .makeDecoder = [](const RecordFile& file) -> RecordDecoder {
            auto horses = std::make_shared<HorseRows>(file.modified);
            return [horses](qsizetype, QByteArrayView record, RowTape& rows) -> std::optional<QString> {
                if (!horses->add(record, rows))
                    return std::nullopt;
                return fieldText(record, horseFieldPlace("KBAMEI"));
            };
        },
    };
}

DecodedFile decodeHorseFile(QByteArrayView bytes, const QDateTime& fileModified)
{
    // The two formats share one layout; only the file's name tells them apart.
    return decodeRecordFile(horseReader(RecordFormat::KD3), RecordFile{bytes.toByteArray(), fileModified});
}

ReadResult ReadHorseFile(db::Database& database, const QString& workFolder, RecordFormat format,
                         common::ProgressObserver& observer)
{
    // A day has some 650 horses and 3,000 past runs of about a hundred
    // columns each: their records are decoded beside the inserts.
    return readRecordFile(database, workFolder, horseReader(format), observer);
}

} // namespace tarbek::import
