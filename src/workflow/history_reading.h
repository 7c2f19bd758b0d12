#pragma once

#include "display/odds_movement.h"
#include "history/odds_series.h"

#include <QList>
#include <QString>

#include <memory>

namespace tarbek::app {
struct AppState;
}
namespace tarbek::db {
class Database;
}
namespace tarbek::display {
class HistoryReader;
}

namespace tarbek::workflow {

// The installation's one history connection for reading
// (AppState::history), opened on first use and kept open; null while there
// is no history.db, since reading never creates it. A history removed
// meanwhile is let go of. It only ever runs single reads, each finished when
// it returns, so that it holds no transaction and the next read sees what
// other connections wrote meanwhile. Throws db::DbError when the history
// cannot be opened.
db::Database* historyForReading(app::AppState& installation);

// The odds series of every runner of a race (see history::raceOddsSeries);
// none without a history. Throws db::DbError.
QList<display::RunnerOdds> raceOddsSeries(app::AppState& installation, const QString& raceCode);

// The history's odds series as the display's charts take them.
QList<display::RunnerOdds> chartSeries(const QList<history::RunnerOddsSeries>& kept);

// What the day on screen reads from the installation's history: the odds
// movement and the user's marks and notes, on its one history connection.
std::unique_ptr<display::HistoryReader> historyReader(app::AppState& installation);

} // namespace tarbek::workflow
