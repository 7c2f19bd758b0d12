#pragma once

#include "db/schema_version.h"

#include <QString>

namespace tarbek::db {
class Database;
}

namespace tarbek::history {

// The race history: a database file of its own beside the race database
// (AppFolders::historyPath), holding every race day written so far.
//
//   hist_days     one row per race day (ymd), when it was last written, the
//                 version of the forecast its figures came from (version 5)
//                 and its revision, raised by every write of the day
//                 (version 6)
//   hist_races    one row per race: race code, date, venue, race number,
//                 surface, distance, class code, runner count, odds pattern
//                 and how many races its venue ran that day
//   hist_runners  one row per runner with its codes, names, odds and figures
//   hist_results  the horse numbers placed first, second and third (several
//                 for a dead heat), one row per race with results
//   hist_payouts  every payout of those races: bet kind, combination, yen
//   hist_odds     the win odds of every download (and the morning's
//                 forecast) per race code and horse number, stamped with
//                 the download's time (version 2)
//   hist_marks    the user's 印 (◎ ○ ▲ △ ☆ ×) per race code and horse
//                 number (version 3)
//   hist_notes    the user's note per horse code (version 3)
//
// Races are joined by race_id, a number of the history file itself.

// The versions of the history file: version 1 is the layout above without
// hist_odds, version 2 adds it, version 3 adds hist_marks and hist_notes,
// version 4 the forecast, version 5 the horse's own figures and the odds the
// figures went by, version 6 the days' revisions.
db::SchemaHistory historySchemaHistory();

// Opens the history at path, creating it first when the file is missing and
// upgrading an older version; a newer file is refused (db::DbError). The file
// is created under a name of its own and moved into place when whole, unless
// another process created it meanwhile; it is readable by its owner only.
void openHistory(db::Database& history, const QString& path);

// Kinds of payout, as stored in hist_payouts.bet.
enum class BetKind {
    Win = 1,             // 単勝
    Place = 2,           // 複勝
    BracketQuinella = 3, // 枠連
    Quinella = 4,        // 馬連
    QuinellaPlace = 5,   // ワイド
    Exacta = 6,          // 馬単
    Trio = 7,            // ３連複
    Trifecta = 8,        // ３連単
};

} // namespace tarbek::history
