#pragma once

#include "display/grid_data.h"
#include "rating/bet_formations.h"

#include <QList>
#include <QString>

#include <optional>

namespace tarbek::db {
class Database;
}

namespace tarbek::display {

// The suggestion grid of formations (the fixed texts only without).
GridData suggestionsOf(const std::optional<rating::BetFormations>& formations);

// The suggestion grid vaSpread1 (1 column × 16 rows): four formations built
// from the runners of the race ordered by total rate, under the fixed texts of
// rows 1, 5, 9 and 13. raceCode is the full race code (venue prefix and race
// number); raceNumber is compared with lateRaceFrom, from which on the
// trifecta rows are filled. A newcomer race (curJyoken1 "00001") and a race
// without runners get the fixed texts only.
GridData Sp_SetKaime(db::Database& database, const QString& raceCode, int raceNumber, int lateRaceFrom,
                     const QString& curJyoken1);

// The suggestion grid before a race is chosen: its fixed texts only.
GridData emptySuggestions();

} // namespace tarbek::display
