/*
 * Turns fixed-length race-card records into rows for three tables: venues, the meeting date and
 * the races. raceCardReader bundles the file name, record length, tables, row shapes and decoder;
 * the shared record code runs that description, for memory in decodeRaceCardFile or for the
 * database in ReadRaceCardFile. RaceCardRows carries the state between records: its constructor
 * scans the whole file for repeated races, then add takes the records in file order and writes
 * their rows to the tape. Values carry no column names, so add must append them in the column
 * order of raceCardShape.
 */
#include "import/race_card_reader.h"

#include "codes/code_tables.h"
#include "import/duplicate_records.h"
#include "import/race_card_layout.h"
#include "import/record_layout.h"
#include "import/record_reader.h"

#include <QSet>

#include <memory>

namespace tarbek::import {

namespace {

// Day 10 to 14 of a meeting are written as one letter so that the code keeps
// one character per part.
QString meetingDayKey(qint64 day)
{
    // Day 12 gives 'a' + 2, so "c"; day 9 stays "9", and the 0 of a blank field gives "0".
    if (day >= 10 && day <= 14)
        return QString(QChar(char16_t(u'a' + (day - 10))));
    return QString::number(day);
}

// The statements of the race-card file, by the number a row of the tape names.
enum RaceCardStatement : int { kVenueRow, kMeetingDateRow, kRaceRow };

RowShape raceCardShape(int statement, RecordFormat format)
{
    switch (statement) {
    case kVenueRow:
        return {QStringLiteral("T_kaisaiti"),
                {QStringLiteral("kno"), QStringLiteral("kaisaiti"), QStringLiteral("kai"), QStringLiteral("RACECD")}};
    case kMeetingDateRow:
        return {QStringLiteral("T_kaisaibiM"), {QStringLiteral("seq"), QStringLiteral("kaisaibi")}};
    // kRaceRow takes this path: its columns come from the layout instead of a fixed list.
    default:
        break;
    }
    QStringList columns;
    // Fields the format lacks are left out here and, by the same test, in add; the two loops must
    // agree or values land in the wrong columns.
    for (const FieldSpec& field : raceCardLayout()) {
        if (field.in(format).conversion != Conversion::Absent)
            columns.append(QString::fromUtf8(field.column));
    }
    // Not a layout field: add appends the venue name after all the others, so this column must
    // stay last.
    columns.append(QStringLiteral("basyo"));
    return {QStringLiteral("W_DEN1"), columns};
}

QString venueNameOf(QByteArrayView record)
{
    return codes::GetCodeName(QStringLiteral("BASYO"), fieldText(record, 1, 2));
}

// Turns the race-card records into rows. The venues and the meeting date come
// from every record in file order; a race's row from the record its format
// keeps.
class RaceCardRows {
public:
    // Decides for each record position which record's row is written there. This needs all race
    // codes before the first row, because a later record can replace an earlier one.
    RaceCardRows(QByteArrayView bytes, RecordFormat format)
        : m_bytes(bytes), m_format(format), m_recordLength(raceCardRecordLength(format))
    {
        QStringList raceCodes;
        // Stops before an incomplete last record: 1,700 bytes of KD3 give starts 0 and 848, and
        // the 4 bytes from 1,696 are ignored.
        for (qsizetype start = 0; start + m_recordLength <= bytes.size(); start += m_recordLength)
            raceCodes.append(fieldText(bytes.sliced(start, m_recordLength), 1, 12));
        m_written = recordsWrittenAt(raceCodes, duplicateRuleOf(format));
    }

    // index counts whole records from 0, as in the constructor, since it selects the entry of
    // m_written.
    void add(qsizetype index, QByteArrayView record, RowTape& rows)
    {
        const QString venueName = venueNameOf(record);
        // A venue code without a name gives a Null venue, and a key holding
        // Null equals no other key, as on the index: each such record adds
        // a venue of its own.
        if (venueName.isNull() || !m_venues.contains(venueName)) {
            if (!venueName.isNull())
                m_venues.insert(venueName);
            rows.beginRow(kVenueRow);
            rows.number(++m_venueCount);
            rows.text(venueName);
            rows.text(
                meetingCode(venueName, fieldText(record, 5, 2), fieldText(record, 7, 2), fieldText(record, 9, 2)));
            // The first 10 of the 12 characters that identify a race.
            rows.text(fieldText(record, 1, 10));
        }
        if (index == 0) {
            rows.beginRow(kMeetingDateRow);
            rows.number(1);
            rows.text(fieldText(record, 13, 8));
        }

        // For a KD3 race at records 0 and 2, entry 0 names record 2 and entry 2 is kNoRecord, so
        // one row is written, in the first place.
        const qsizetype written = m_written[static_cast<size_t>(index)];
        if (written == kNoRecord)
            return;
        // The kept record may differ from the one passed in, so the fields and the venue name
        // below are read from it.
        const QByteArrayView kept = m_bytes.sliced(written * m_recordLength, m_recordLength);
        rows.beginRow(kRaceRow);
        for (const FieldSpec& field : raceCardLayout()) {
            const FieldPlace& place = field.in(m_format);
            if (place.conversion != Conversion::Absent)
                rows.field(kept, place);
        }
        rows.text(venueNameOf(kept));
    }

private:
    // A view only: the file's bytes must outlive this object.
    QByteArrayView m_bytes;
    RecordFormat m_format;
    qsizetype m_recordLength;
    std::vector<qsizetype> m_written;
    QSet<QString> m_venues; // kaisaiti
    int m_venueCount = 0;
};

} // namespace

QString raceCardFileName(RecordFormat format)
{
    return QStringLiteral("kol_den1.") + formatExtension(format);
}

// The year digits are copied unchanged, while meeting number and day pass through toNumber, so a
// blank or damaged one counts as 0.
QString meetingCode(const QString& venueName, const QString& yearDigits, const QString& meetingNumber,
                    const QString& meetingDay)
{
    return codes::GetBasyoCode(venueName) + yearDigits + QString::number(toNumber(meetingNumber)) +
           meetingDayKey(toNumber(meetingDay));
}

RecordReader raceCardReader(RecordFormat format)
{
    return RecordReader{
        .fileName = raceCardFileName(format),
        .recordLength = raceCardRecordLength(format),
        .tables = {QStringLiteral("T_kaisaiti"), QStringLiteral("T_kaisaibiM"), QStringLiteral("W_DEN1")},
        .progress = RecordProgress::EventsOnly,
        .missingFileIsProblem = true,
        .shapeOf = [format](int statement) { return raceCardShape(statement, format); },
        .makeDecoder = [format](const RecordFile& file) -> RecordDecoder {
            // Created anew for each file, so venue numbers restart at 1; copies of the decoder
            // share this one state.
            auto races = std::make_shared<RaceCardRows>(file.bytes, format);
            return [races](qsizetype index, QByteArrayView record, RowTape& rows) {
                races->add(index, record, rows);
                return std::optional<QString>();
            };
        },
    };
}

DecodedFile decodeRaceCardFile(QByteArrayView bytes, RecordFormat format)
{
    // The modified time stays null because this reader's decoder uses only the bytes.
    return decodeRecordFile(raceCardReader(format), RecordFile{bytes.toByteArray(), {}});
}

ReadResult ReadRaceCardFile(db::Database& database, const QString& workFolder, RecordFormat format,
                            common::ProgressObserver& observer)
{
    return readRecordFile(database, workFolder, raceCardReader(format), observer);
}

} // namespace tarbek::import
