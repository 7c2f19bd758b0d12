#pragma once

#include "history/odds_series.h"

#include <QDateTime>
#include <QMap>
#include <QString>

#include <memory>

namespace tarbek::app {
class AppFolders;
}
namespace tarbek::db {
class Database;
}

namespace tarbek::history {

// The movement of the win odds on race day, kept in the history's hist_odds.

// Appends the live win odds the race database holds for a race (K_odds, kind
// 1) as one snapshot taken at `at`, stamped on Japan's clock with its offset:
// all its runners or none. A snapshot of the same moment replaces itself.
// Throws db::DbError.
void appendOddsSnapshot(db::Database& history, db::Database& raceDb, const QString& raceCode, const QDateTime& at);

// Stamps the forecast odds of the race database's day (K_odds, kind 0) as the
// first point of every runner's series that has none yet. A day imported
// again keeps its first forecast point, so that the morning's forecast stays
// before the day's live downloads. One transaction. Throws db::DbError.
void writeForecastPoints(db::Database& history, db::Database& raceDb, const QDateTime& at);

// The installation's history opened for snapshots, or nothing, with the
// reason in *failure, when it cannot be opened: a download then goes on
// without snapshots.
std::unique_ptr<db::Database> openHistoryForSnapshots(const app::AppFolders& folders, QString* failure);

// Every runner of a race the history holds (bracket, name) with its series,
// by horse number; runners with a series but no row of their own too.
QList<RunnerOddsSeries> raceOddsSeries(db::Database& history, const QString& raceCode);

// A race's series per horse number, in the order of the moments (stamps
// without an offset read as Japan's time), the forecast first.
QMap<int, QList<OddsPoint>> oddsSeries(db::Database& history, const QString& raceCode);

} // namespace tarbek::history
