/*
 * Copies win odds from the race database's K_odds into the history's hist_odds and reads them back
 * as time-ordered series per horse number. Live downloads and the forecast share that table, told
 * apart by the forecast column (0 live, 1 forecast). Both writers query the race database first,
 * then insert the points and raise the race day's revision inside one transaction on the history.
 * Reading goes through oddsSeries; raceOddsSeries joins its result to the stored runners.
 */
#include "history/odds_snapshots.h"

#include "app/app_folders.h"
#include "common/japan_time.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "history/day_revision.h"
#include "history/history_store.h"

#include <algorithm>

namespace tarbek::history {

namespace {

void insertPoints(db::Database& history, const db::Snapshot& rows, const QString& takenAt, int forecast)
{
    for (qsizetype row = 0; row < rows.rowCount(); ++row) {
        history.execute(QStringLiteral("INSERT OR REPLACE INTO hist_odds (racecd, umaban, taken_at, forecast, odds) "
                                       "VALUES (?, ?, ?, ?, ?)"),
                        {rows.value(row, QStringLiteral("RACECD")), rows.value(row, QStringLiteral("umaban")), takenAt,
                         forecast, rows.value(row, QStringLiteral("odds")).toDouble()});
    }
}

} // namespace

void appendOddsSnapshot(db::Database& history, db::Database& raceDb, const QString& raceCode, const QDateTime& at)
{
    const db::Snapshot rows =
        raceDb.query(QStringLiteral("SELECT RACECD, umaban, odds FROM K_odds WHERE kaisu = 1 AND RACECD = ?"
                                    " ORDER BY umaban"),
                     {raceCode});
    db::Database::Transaction transaction(history);
    insertPoints(history, rows, common::japanStamp(at), 0);
    raiseRevisionOfRaceDay(history, raceCode);
    transaction.commit();
}

void writeForecastPoints(db::Database& history, db::Database& raceDb, const QDateTime& at)
{
    // Forecast odds are the rows with kaisu = 0, limited to races that W_DEN1 lists. The order by
    // RACECD is needed by the loop below, which notices a new race only by the code changing from
    // one row to the next.
    const db::Snapshot rows = raceDb.query(
        QStringLiteral("SELECT o.RACECD, o.umaban, o.odds FROM K_odds AS o"
                       " WHERE o.kaisu = 0 AND o.RACECD IN (SELECT RACECD FROM W_DEN1) ORDER BY o.RACECD, o.umaban"));
    const QString takenAt = common::japanStamp(at);
    db::Database::Transaction transaction(history);
    QString lastRace;
    for (qsizetype row = 0; row < rows.rowCount(); ++row) {
        const QVariant raceCode = rows.value(row, QStringLiteral("RACECD"));
        // Raises the revision once per race instead of once per runner: with the rows sorted by
        // race, sixteen runners of one race cause a single call.
        if (raceCode.toString() != lastRace) {
            lastRace = raceCode.toString();
            raiseRevisionOfRaceDay(history, lastRace);
        }
        const QVariant horseNumber = rows.value(row, QStringLiteral("umaban"));
        // The check ignores taken_at, so a runner stamped at 08:00 keeps that point when a second
        // import comes at 10:00. The race code and horse number are bound twice, once for the new
        // row and once for the check.
        history.execute(QStringLiteral("INSERT INTO hist_odds (racecd, umaban, taken_at, forecast, odds)"
                                       " SELECT ?, ?, ?, 1, ? WHERE NOT EXISTS (SELECT 1 FROM hist_odds"
                                       " WHERE racecd = ? AND umaban = ? AND forecast = 1)"),
                        {raceCode, horseNumber, takenAt, rows.value(row, QStringLiteral("odds")).toDouble(), raceCode,
                         horseNumber});
    }
    transaction.commit();
}

QList<RunnerOddsSeries> raceOddsSeries(db::Database& history, const QString& raceCode)
{
    QMap<int, QList<OddsPoint>> series = oddsSeries(history, raceCode);
    QList<RunnerOddsSeries> runners;
    const db::Snapshot rows = history.query(
        QStringLiteral("SELECT r.umaban, r.bracket, r.horse_name FROM hist_runners AS r"
                       " JOIN hist_races AS h ON h.race_id = r.race_id WHERE h.racecd = ? ORDER BY r.umaban"),
        {raceCode});
    for (qsizetype row = 0; row < rows.rowCount(); ++row) {
        RunnerOddsSeries runner;
        runner.horseNumber = rows.value(row, QStringLiteral("umaban")).toInt();
        runner.bracket = rows.value(row, QStringLiteral("bracket")).toInt();
        runner.horseName = rows.value(row, QStringLiteral("horse_name")).toString();
        // take() also removes the series from the map, so after this loop only series without a
        // runner row are left in it. A runner without points gets an empty list.
        runner.series = series.take(runner.horseNumber);
        runners.append(runner);
    }
    // These runners are known from their odds alone, hence bracket 0 and an empty name.
    for (auto it = series.cbegin(); it != series.cend(); ++it)
        runners.append({it.key(), 0, QString(), it.value()});
    // The leftovers were appended behind the stored runners: 1, 2, 4 and a leftover 3 become 1, 2,
    // 3, 4 here.
    std::sort(runners.begin(), runners.end(),
              [](const RunnerOddsSeries& a, const RunnerOddsSeries& b) { return a.horseNumber < b.horseNumber; });
    return runners;
}

// Turns any std::exception from the opening into a null result, so the caller must test the
// pointer. `failure` may be null, and it is left untouched on success.
std::unique_ptr<db::Database> openHistoryForSnapshots(const app::AppFolders& folders, QString* failure)
{
    auto history = std::make_unique<db::Database>();
    try {
        openHistory(*history, folders.historyPath());
        return history;
    } catch (const std::exception& error) {
        if (failure)
            *failure =
                QStringLiteral("履歴を開けないため、オッズの推移は記録されません: ") + QString::fromUtf8(error.what());
        return nullptr;
    }
}

QMap<int, QList<OddsPoint>> oddsSeries(db::Database& history, const QString& raceCode)
{
    QMap<int, QList<OddsPoint>> series;
    const db::Snapshot rows =
        history.query(QStringLiteral("SELECT umaban, taken_at, forecast, odds FROM hist_odds"
                                     " WHERE racecd = ? ORDER BY umaban, forecast DESC, taken_at"),
                      {raceCode});
    for (qsizetype row = 0; row < rows.rowCount(); ++row) {
        OddsPoint point;
        point.at = common::momentOfStamp(rows.value(row, QStringLiteral("taken_at")).toString());
        point.forecast = rows.value(row, QStringLiteral("forecast")).toInt() == 1;
        point.odds = rows.value(row, QStringLiteral("odds")).toDouble();
        series[rows.value(row, QStringLiteral("umaban")).toInt()].append(point);
    }
    // The stamps' text order is their time order only while all are written
    // on one clock; earlier versions wrote a moment in whatever zone it came
    // in ("Z" for one in UTC), so the moments decide.
    for (QList<OddsPoint>& points : series) {
        // Comparing milliseconds since the epoch makes 09:30 at +09:00 and 00:30 in UTC the same
        // moment; the stable sort then leaves such equals in the order the query gave them.
        std::stable_sort(points.begin(), points.end(), [](const OddsPoint& a, const OddsPoint& b) {
            if (a.forecast != b.forecast)
                return a.forecast;
            return a.at.toMSecsSinceEpoch() < b.at.toMSecsSinceEpoch();
        });
    }
    return series;
}

} // namespace tarbek::history
