/*
 * Loads the race-card file into three tables within one transaction. The file is read whole and
 * cut into records of the format's fixed length. Each record may add its venue and the meeting
 * date, then adds or replaces its race through the shared column layout. The tables are emptied
 * before the file is looked for, so the lookups in the loop find only rows added by this run.
 */
#include "import/race_card_reader.h"

#include "codes/code_tables.h"
#include "db/database.h"
#include "db/table.h"
#include "import/race_card_layout.h"
#include "import/record_layout.h"

#include <QFile>

namespace tarbek::import {

namespace {

// Day 10 to 14 of a meeting are written as one letter so that the code keeps
// one character per part.
QString meetingDayKey(qint64 day)
{
    // Day 10 gives a, day 12 gives c and day 14 gives e. Other numbers are written in decimal, so
    // a blank or damaged day, read as 0, gives "0".
    if (day >= 10 && day <= 14)
        return QString(QChar(char16_t(u'a' + (day - 10))));
    return QString::number(day);
}

} // namespace

QString raceCardFileName(RecordFormat format)
{
    return QStringLiteral("kol_den1.") + formatExtension(format);
}

QString meetingCode(const QString& venueName, const QString& yearDigits, const QString& meetingNumber,
                    const QString& meetingDay)
{
    // Going through toNumber drops the leading zero of the meeting number, "03" becoming 3, while
    // the year digits are joined unchanged and keep theirs.
    return codes::GetBasyoCode(venueName) + yearDigits + QString::number(toNumber(meetingNumber)) +
           meetingDayKey(toNumber(meetingDay));
}

ReadResult ReadRaceCardFile(db::Database& database, const QString& workFolder, RecordFormat format,
                            common::ProgressObserver& observer)
{
    ReadResult result;
    db::Database::Transaction transaction(database);
    database.execute(QStringLiteral("DELETE FROM T_kaisaiti"));
    database.execute(QStringLiteral("DELETE FROM T_kaisaibiM"));
    database.execute(QStringLiteral("DELETE FROM W_DEN1"));

    const QString path = findFileIgnoringCase(workFolder, raceCardFileName(format));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        // Committing here keeps the tables empty when there is no file to read, instead of leaving
        // the rows of an earlier import.
        transaction.commit();
        result.problem = QStringLiteral("出馬表（%1）が見つかりません。").arg(raceCardFileName(format));
        observer.showMessage(result.problem, QStringLiteral("確認メッセージ"), common::MessageIcon::Information);
        return result;
    }
    result.fileFound = true;
    const QByteArray content = file.readAll();
    file.close();

    db::Table venues = database.openTable(QStringLiteral("T_kaisaiti"));
    venues.setIndex(QStringLiteral("PrimaryKey"));
    db::Table meetingDate = database.openTable(QStringLiteral("T_kaisaibiM"));
    meetingDate.setIndex(QStringLiteral("PrimaryKey"));
    db::Table races = database.openTable(QStringLiteral("W_DEN1"));
    races.setIndex(QStringLiteral("PKEY"));

    const std::span<const FieldSpec> layout = raceCardLayout();
    const int recordLength = raceCardRecordLength(format);
    // A partial record at the end of a damaged file is left out.
    const qsizetype recordCount = content.size() / recordLength;
    int venueCount = 0;
    for (qsizetype index = 0; index < recordCount; ++index) {
        observer.processEvents();
        // The record is a view into content, not a copy, so content must stay unchanged during the
        // loop.
        const QByteArrayView record = QByteArrayView(content).sliced(index * recordLength, recordLength);
        ++result.records;

        const QString raceCode = fieldText(record, 1, 12);
        const QString venueName = codes::GetCodeName(QStringLiteral("BASYO"), fieldText(record, 1, 2));

        // Only the first record of a venue adds a row, so kno numbers the venues 1, 2, 3 in file
        // order.
        if (!venues.seek({venueName})) {
            ++venueCount;
            venues.addNew();
            venues.set(QStringLiteral("kno"), venueCount);
            venues.set(QStringLiteral("kaisaiti"), venueName);
            venues.set(QStringLiteral("kai"), meetingCode(venueName, fieldText(record, 5, 2), fieldText(record, 7, 2),
                                                          fieldText(record, 9, 2)));
            // Ten characters leave out the race number at bytes 11 and 12, so the value is common
            // to the meeting's races that day.
            venues.set(QStringLiteral("RACECD"), fieldText(record, 1, 10));
            venues.update();
        }

        // The fixed key 1 limits the table to one row, filled from the first record.
        if (!meetingDate.seek({1})) {
            meetingDate.addNew();
            meetingDate.set(QStringLiteral("seq"), 1);
            meetingDate.set(QStringLiteral("kaisaibi"), fieldText(record, 13, 8));
            meetingDate.update();
        }

        // A skipped KD2 duplicate has already been counted in records.
        if (races.seek({raceCode})) {
            // KD2 keeps the first record of a race, KD3 the last.
            if (format == RecordFormat::KD2)
                continue;
            races.edit();
        } else {
            races.addNew();
        }
        // Columns the format lacks are not set at all, so a KD2 row gets no value here for JPNFLG
        // or the forecast texts.
        applyLayout(layout, format, record,
                    [&races](const char* column, const QVariant& value) { races.set(column, value); });
        // The layout has only the venue code, so the name is set separately.
        races.set(QStringLiteral("basyo"), venueName);
        races.update();
    }

    transaction.commit();
    return result;
}

} // namespace tarbek::import
