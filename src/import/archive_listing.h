#pragma once

#include "import/record_format.h"

#include <QString>
#include <QStringList>

namespace tarbek::import {

// The race-card archives of the data folder, one list per format: names
// matching "hb*.LZH" (KD2) and "kd3_hb*.LZH" (KD3) without regard to case,
// sorted in descending text order so that the newest day stands first.
struct RaceCardArchives {
    QStringList kd2;
    QStringList kd3;
};
RaceCardArchives listRaceCardArchives(const QString& dataFolder);

// The forecast-odds archive that belongs to a race-card archive: "j" + the ten
// characters from the 3rd on (KD2), "kd3_jb" + the ten from the 7th on (KD3).
QString oddsArchiveName(const QString& raceCardArchive, RecordFormat format);

// The name of the file in folder that matches name without regard to case, or
// an empty text.
QString archiveNameIgnoringCase(const QString& folder, const QString& name);

} // namespace tarbek::import
