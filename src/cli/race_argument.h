#pragma once

#include <QString>

#include <optional>

namespace tarbek::db {
class Database;
}

namespace tarbek::cli {

// A race of the imported day as the commands name it: the venue by name
// (東京) or by its button number 1–3, and the race number 1–12.
struct RaceOfTheDay {
    QString venue;      // the venue's name
    QString racePrefix; // the race code without the race number
    QString raceCode;
};

// The race, when the imported day has it.
std::optional<RaceOfTheDay> findRaceOfTheDay(db::Database& database, const QString& venue, int race);

// Why findRaceOfTheDay found no race, with what there is instead: no day
// imported; a venue the day does not hold, with the day's venues; a race the
// venue does not hold, with its races.
QString missingRaceText(db::Database& database, const QString& venue, int race);

// The usage errors' hint on VENUE and RACE.
QString raceArgumentsHint();

// The race numbers of a list, runs of consecutive numbers joined:
// "1〜12", "1〜3、5".
QString numberRanges(const QList<int>& numbers);

} // namespace tarbek::cli
