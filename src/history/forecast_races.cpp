#include "history/forecast_races.h"

#include "db/database.h"
#include "db/snapshot.h"
#include "forecast/week_model.h"

#include <array>

namespace tarbek::history {

namespace {

// The columns the forecast reads of a runner, each under its own name.
const QString kRunnerColumns =
    QStringLiteral("SELECT r.ymd AS ymd, r.racecd AS racecd, u.race_id AS race_id, u.umaban AS umaban,"
                   " u.base_index AS base_index, u.rating AS rating, u.best_speed AS best_speed,"
                   " u.last_speed AS last_speed, u.mean_speed AS mean_speed, u.speed_runs AS speed_runs,"
                   " u.rt_rank AS rt_rank, u.ninki_rank AS ninki_rank, u.points1 AS points1, u.points2 AS points2,"
                   " u.points3 AS points3, u.points4 AS points4, u.forecast_odds AS forecast_odds,"
                   " u.market_odds AS market_odds, s.first AS first, s.second AS second, s.third AS third"
                   " FROM hist_races AS r JOIN hist_runners AS u ON u.race_id = r.race_id");

// The order the races are read in: by day, then as they were written (in
// race code order), their runners by horse number. The day index gives it
// without a sort.
const QString kRaceOrder = QStringLiteral(" ORDER BY r.ymd, r.race_id, u.umaban");

// Where the columns of kRunnerColumns stand in a result, found by name once
// per query: the rows are then read by position, as fast as before names.
struct RunnerColumns {
    explicit RunnerColumns(const db::Statement& rows)
        : date(rows.columnIndex(u"ymd")), raceCode(rows.columnIndex(u"racecd")), raceId(rows.columnIndex(u"race_id")),
          horseNumber(rows.columnIndex(u"umaban")), baseIndex(rows.columnIndex(u"base_index")),
          rating(rows.columnIndex(u"rating")), bestSpeed(rows.columnIndex(u"best_speed")),
          lastSpeed(rows.columnIndex(u"last_speed")), meanSpeed(rows.columnIndex(u"mean_speed")),
          speedRuns(rows.columnIndex(u"speed_runs")), ratingRank(rows.columnIndex(u"rt_rank")),
          popularityRank(rows.columnIndex(u"ninki_rank")), points{rows.columnIndex(u"points1"),
                                                                  rows.columnIndex(u"points2"),
                                                                  rows.columnIndex(u"points3"),
                                                                  rows.columnIndex(u"points4")},
          forecastOdds(rows.columnIndex(u"forecast_odds")),
          oddsWentBy(rows.columnIndex(u"market_odds")), places{rows.columnIndex(u"first"), rows.columnIndex(u"second"),
                                                               rows.columnIndex(u"third")}
    {
    }

    int date;
    int raceCode;
    int raceId;
    int horseNumber;
    int baseIndex;
    int rating;
    int bestSpeed;
    int lastSpeed;
    int meanSpeed;
    int speedRuns;
    int ratingRank;
    int popularityRank;
    std::array<int, 4> points;
    int forecastOdds;
    int oddsWentBy;
    std::array<int, 3> places; // first, second, third
};

std::optional<double> figure(const db::Statement& row, int column)
{
    if (row.isNull(column))
        return std::nullopt;
    return row.real(column);
}

QList<int> placedNumbers(const db::Statement& row, int column)
{
    QList<int> numbers;
    if (row.isNull(column))
        return numbers;
    for (const QString& number : row.text(column).split(u',', Qt::SkipEmptyParts))
        numbers.append(number.trimmed().toInt());
    return numbers;
}

// The races of a query of kRunnerColumns, run with `values`. A race's texts
// and results are read once, at its first runner.
std::vector<forecast::RaceFigures> racesOf(db::Database& history, const QString& sql, const db::NamedValues& values)
{
    db::Statement& rows = history.prepared(sql);
    db::bindNamedAndExec(rows, values);
    const RunnerColumns column(rows);
    std::vector<forecast::RaceFigures> races;
    qint64 currentRace = -1;
    std::array<QList<int>, 3> places;
    while (rows.next()) {
        if (races.empty() || rows.int64(column.raceId) != currentRace) {
            currentRace = rows.int64(column.raceId);
            races.emplace_back();
            races.back().date = rows.text(column.date);
            races.back().raceCode = rows.text(column.raceCode);
            for (size_t place = 0; place < places.size(); ++place)
                places[place] = placedNumbers(rows, column.places[place]);
        }
        forecast::RunnerFigures runner;
        runner.horseNumber = static_cast<int>(rows.int64(column.horseNumber));
        runner.baseIndex = figure(rows, column.baseIndex);
        runner.rating = figure(rows, column.rating);
        runner.bestSpeed = figure(rows, column.bestSpeed);
        runner.lastSpeed = figure(rows, column.lastSpeed);
        runner.meanSpeed = figure(rows, column.meanSpeed);
        runner.speedRuns = static_cast<int>(rows.int64(column.speedRuns));
        runner.ratingRank = figure(rows, column.ratingRank);
        runner.popularityRank = figure(rows, column.popularityRank);
        for (size_t n = 0; n < column.points.size(); ++n)
            runner.points[n] = rows.real(column.points[n]);
        runner.forecastOdds = rows.real(column.forecastOdds);
        runner.liveOdds = rows.real(column.oddsWentBy);
        for (size_t place = 0; place < places.size() && runner.position == 0; ++place) {
            if (places[place].contains(runner.horseNumber))
                runner.position = static_cast<int>(place) + 1;
        }
        races.back().runners.push_back(runner);
    }
    rows.finish();
    return races;
}

// The first day of a week's training window: the day of the latest
// kTrainingWindowRaces-th race with a result before `date`; empty when there
// are fewer. The window takes that day whole.
QString trainingWindowStart(db::Database& history, const QString& date)
{
    const db::Snapshot cut = history.queryNamed(
        QStringLiteral("SELECT r.ymd AS ymd FROM hist_races AS r JOIN hist_results AS s ON s.race_id = r.race_id"
                       " WHERE r.ymd < :before AND s.first <> '' ORDER BY r.ymd DESC LIMIT 1 OFFSET :races"),
        {{QStringLiteral(":before"), date}, {QStringLiteral(":races"), forecast::kTrainingWindowRaces - 1}});
    // Empty, not NULL: every day compares greater.
    return cut.isEmpty() ? QStringLiteral("") : cut.value(0, QStringLiteral("ymd")).toString();
}

} // namespace

std::vector<forecast::RaceFigures> racesOfDay(db::Database& history, const QString& date)
{
    return racesOf(history,
                   kRunnerColumns +
                       QStringLiteral(" LEFT JOIN hist_results AS s ON s.race_id = r.race_id WHERE r.ymd = :day") +
                       kRaceOrder,
                   {{QStringLiteral(":day"), date}});
}

std::vector<forecast::RaceFigures> racesWithResults(db::Database& history)
{
    return racesOf(history,
                   kRunnerColumns +
                       QStringLiteral(" JOIN hist_results AS s ON s.race_id = r.race_id WHERE s.first <> ''") +
                       kRaceOrder,
                   {});
}

std::vector<forecast::RaceFigures> racesWithResultsBefore(db::Database& history, const QString& date)
{
    return racesOf(
        history,
        kRunnerColumns +
            QStringLiteral(" JOIN hist_results AS s ON s.race_id = r.race_id"
                           " WHERE r.ymd < :before AND r.ymd >= :window_start AND s.first <> ''") +
            kRaceOrder,
        {{QStringLiteral(":before"), date}, {QStringLiteral(":window_start"), trainingWindowStart(history, date)}});
}

std::optional<forecast::RaceFigures> raceFigures(db::Database& history, const QString& raceCode)
{
    std::vector<forecast::RaceFigures> races =
        racesOf(history,
                kRunnerColumns + QStringLiteral(" LEFT JOIN hist_results AS s ON s.race_id = r.race_id"
                                                " WHERE r.racecd = :race ORDER BY u.umaban"),
                {{QStringLiteral(":race"), raceCode}});
    if (races.empty())
        return std::nullopt;
    return std::move(races.front());
}

std::vector<forecast::RaceFigures> TrainingDays::racesWithResultsBefore(db::Database& history, const QString& date)
{
    if (history.path() != m_historyPath) {
        forget();
        m_historyPath = history.path();
    }
    const QString windowStart = trainingWindowStart(history, date);
    // The days before the window are no longer learnt from as the run goes
    // forward; should one be asked for again, it is read again.
    m_days.removeIf([&windowStart](const QHash<QString, Day>::iterator& day) { return day.key() < windowStart; });
    // The window's days as the file has them now: a day kept at the revision
    // it has is taken from memory, the others are read again. They are the
    // days the read without memory meets, with a row of hist_days or not
    // (then without a revision, and read each time).
    const db::Snapshot days = history.queryNamed(
        QStringLiteral("SELECT r.ymd AS ymd, d.revision AS revision FROM hist_races AS r"
                       " LEFT JOIN hist_days AS d ON d.ymd = r.ymd"
                       " WHERE r.ymd < :before AND r.ymd >= :window_start GROUP BY r.ymd ORDER BY r.ymd"),
        {{QStringLiteral(":before"), date}, {QStringLiteral(":window_start"), windowStart}});
    std::vector<forecast::RaceFigures> races;
    for (qsizetype i = 0; i < days.rowCount(); ++i) {
        const QString day = days.value(i, QStringLiteral("ymd")).toString();
        const QVariant revision = days.value(i, QStringLiteral("revision"));
        auto kept = m_days.find(day);
        if (kept == m_days.end() || revision.isNull() || kept->revision != revision.toLongLong()) {
            Day read{revision.toLongLong(),
                     racesOf(history,
                             kRunnerColumns +
                                 QStringLiteral(" JOIN hist_results AS s ON s.race_id = r.race_id"
                                                " WHERE r.ymd = :day AND s.first <> ''") +
                                 kRaceOrder,
                             {{QStringLiteral(":day"), day}})};
            ++m_daysRead;
            if (revision.isNull()) {
                m_days.remove(day);
                races.insert(races.end(), read.races.begin(), read.races.end());
                continue;
            }
            kept = m_days.insert(day, std::move(read));
        }
        races.insert(races.end(), kept->races.begin(), kept->races.end());
    }
    return races;
}

void TrainingDays::forget()
{
    m_days.clear();
}

} // namespace tarbek::history
