#pragma once

#include "common/progress_observer.h"
#include "import/read_result.h"
#include "import/record_format.h"

#include <QString>

namespace tarbek::db {
class Database;
}

namespace tarbek::import {

// "kol_den1.kd2" or "kol_den1.kd3".
QString raceCardFileName(RecordFormat format);

// Loads the race-card file of the day ("kol_den1.kd2" or "kol_den1.kd3" in
// workFolder, which ends with "/") into W_DEN1, one row per race, the venues of
// the day into T_kaisaiti in the order of their first race, and the meeting
// date of the first record into T_kaisaibiM. The three tables are emptied
// first. A race code met twice keeps the first record in KD2, the last in KD3.
ReadResult ReadRaceCardFile(db::Database& database, const QString& workFolder, RecordFormat format,
                            common::ProgressObserver& observer);

// The meeting code sent to the IPAT service: the one-character venue key of
// the venue name, the two year digits, the meeting number without leading
// zero and the meeting day as one character (1–9, then a–e for 10–14). For
// example 東京, "02", "03", "08" gives "50238".
QString meetingCode(const QString& venueName, const QString& yearDigits, const QString& meetingNumber,
                    const QString& meetingDay);

} // namespace tarbek::import
