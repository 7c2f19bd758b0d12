#pragma once

#include "display/grid_data.h"

#include <QString>

namespace tarbek::db {
class Database;
}

namespace tarbek::display {

// The result grid before a race is chosen: its fixed header row only, each
// bet type's caption spanning its combination and payout columns.
GridData emptyResultPanel();

// The result grid Spread3V2 (16 columns × 8 rows) of a race: the fixed header
// row, the combinations and payouts of every bet type from the race's
// K_seiseki row, and in row 8 the payout ratios. Payouts are shown with
// thousands separators. A race without a row gets the header only. date is
// yyyymmdd, venue the venue name (東京).
GridData ReadSeiseki(db::Database& database, const QString& date, const QString& venue, int raceNumber);

} // namespace tarbek::display
