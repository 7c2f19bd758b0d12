#pragma once

#include "common/progress_observer.h"
#include "import/decoded_records.h"
#include "import/read_result.h"
#include "import/record_format.h"

#include <QByteArrayView>
#include <QString>

namespace tarbek::db {
class Database;
}

namespace tarbek::import {

struct RecordReader;

// "kol_den1.kd2" or "kol_den1.kd3".
QString raceCardFileName(RecordFormat format);

// The race-card file's reader: one W_DEN1 row per race, the venues of the day
// into T_kaisaiti in the order of their first race, and the meeting date of
// the first record into T_kaisaibiM. A race code met twice keeps the first
// record in KD2, the last in KD3, its row standing at the race's first place.
// The screen gets a round of events per record.
RecordReader raceCardReader(RecordFormat format);

// The rows of a race-card file's bytes, with no file and no database.
DecodedFile decodeRaceCardFile(QByteArrayView bytes, RecordFormat format);

// Loads the race-card file of the day ("kol_den1.kd2" or "kol_den1.kd3" in
// workFolder, which ends with "/") into its three tables, emptied first. A
// missing file is the result's problem.
ReadResult ReadRaceCardFile(db::Database& database, const QString& workFolder, RecordFormat format,
                            common::ProgressObserver& observer);

// The meeting code sent to the IPAT service: the one-character venue key of
// the venue name, the two year digits, the meeting number without leading
// zero and the meeting day as one character (1–9, then a–e for 10–14). For
// example 東京, "02", "03", "08" gives "50238".
QString meetingCode(const QString& venueName, const QString& yearDigits, const QString& meetingNumber,
                    const QString& meetingDay);

} // namespace tarbek::import
