#pragma once

#include "bets/backtest.h"
#include "bets/bet_types.h"

#include <vector>

namespace tarbek::db {
class Database;
}
namespace tarbek::history {
struct ReportFilter;
}

namespace tarbek::bets {

// The races of the history the report's filter takes (its dates, venue,
// surface, distance, class and odds pattern; its odds range is the rule's),
// in date order, each with what its back-test may know: the 勝率 stored for
// its day and the odds they went by (market_odds), the place powers of its
// week's fit (Harville's where none is stored), whether a result is in, and
// its payouts of the bet type. A runner whose last live odds are 0 was
// scratched: its tickets are refunded. Throws db::DbError.
std::vector<BacktestRace> loadBacktestRaces(db::Database& history, const history::ReportFilter& filter, BetType type);

} // namespace tarbek::bets
