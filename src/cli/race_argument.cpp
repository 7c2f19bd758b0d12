#include "cli/race_argument.h"

#include "db/database.h"
#include "db/snapshot.h"
#include "display/race_buttons.h"

namespace tarbek::cli {

std::optional<RaceOfTheDay> findRaceOfTheDay(db::Database& database, const QString& venue, int race)
{
    if (race < 1 || race > 12)
        return std::nullopt;
    const QList<display::VenueButton> venues = display::GetKaisaichi(database);
    for (qsizetype i = 0; i < venues.size(); ++i) {
        if (venues.at(i).caption != venue && QString::number(i + 1) != venue)
            continue;
        const QString raceCode = display::raceCodeFor(venues.at(i).racePrefix, race);
        if (database.query(QStringLiteral("SELECT RACECD FROM W_DEN1 WHERE RACECD = ?"), {raceCode}).isEmpty())
            return std::nullopt;
        return RaceOfTheDay{venues.at(i).caption, venues.at(i).racePrefix, raceCode};
    }
    return std::nullopt;
}

} // namespace tarbek::cli
