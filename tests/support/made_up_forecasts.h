#pragma once

namespace tarbek::db {
class Database;
}

namespace tarbek::test {

// Gives every runner of the history with forecast odds a stored 勝率, as if
// the history had been long enough for a fit: the odds' own share of the race,
// raised or lowered by the horse number (by 0.85 to 1.15 times) so that
// 期待値 spreads over its bands, a 複勝率 of 2.5 times it (at most 1) and the
// index's 勝率 equal to it. A history of a few demo days is far too short for
// the forecast to store figures of its own. The odds stored with them are
// each runner's last live download.
void storeMadeUpForecasts(db::Database& history);

} // namespace tarbek::test
