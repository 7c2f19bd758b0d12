/*
 * Keeps the forecasts in the history database: reads races into the figures the model works on,
 * fits and stores one model per meeting week in hist_model_fits, and writes each runner's
 * probabilities to hist_runners. A stored fit is reused until it is deleted, and a new one starts
 * from the latest earlier fit, so days have to be worked through in date order. Fitting again and
 * again reads much the same races, so a cache shared by the process holds them by day while a
 * TrainingDaysKept is alive. Readers go through readRaceForecast, which stores nothing.
 */
#include "history/forecast_store.h"

#include "db/database.h"
#include "db/snapshot.h"

#include <QDateTime>
#include <QMutex>

#include <algorithm>

namespace tarbek::history {

namespace {

// racesOf reads these columns by position, so the order here and the indices there must change
// together. The alias s is used but not joined: each query adds its own join of hist_results, an
// outer one where races without a result are wanted too, an inner one for training.
const QString kRunnerColumns = QStringLiteral(
    "SELECT r.ymd, r.racecd, u.race_id, u.umaban, u.total_rate, u.base_index, u.rating, u.best_speed, u.last_speed,"
    " u.rt_rank, u.ninki_rank, u.wp_rank, u.points1, u.points2, u.points3, u.points4, u.forecast_odds,"
    " u.live_odds, s.first, s.second, s.third"
    " FROM hist_races AS r JOIN hist_runners AS u ON u.race_id = r.race_id");

std::optional<double> figure(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toDouble();
}

// A place can hold several numbers, as in a dead heat: "3, 7" lists both 3 and 7. NULL and empty
// text list nobody.
bool listed(const QVariant& places, int horseNumber)
{
    for (const QString& number : places.toString().split(u',', Qt::SkipEmptyParts)) {
        if (number.trimmed().toInt() == horseNumber)
            return true;
    }
    return false;
}

// Starts a new race whenever the race code changes from one row to the next, so the rows of a race
// must be adjacent; a query that mixed them would split a race in pieces. Runners keep the order
// of the rows.
std::vector<forecast::RaceFigures> racesOf(const db::Snapshot& rows)
{
    std::vector<forecast::RaceFigures> races;
    for (qsizetype i = 0; i < rows.rowCount(); ++i) {
        const QVariantList& row = rows.row(i);
        const QString raceCode = row.at(1).toString();
        if (races.empty() || races.back().raceCode != raceCode) {
            races.emplace_back();
            races.back().date = row.at(0).toString();
            races.back().raceCode = raceCode;
        }
        forecast::RunnerFigures runner;
        runner.horseNumber = row.at(3).toInt();
        runner.totalRate = figure(row.at(4));
        runner.baseIndex = figure(row.at(5));
        runner.rating = figure(row.at(6));
        runner.bestSpeed = figure(row.at(7));
        runner.lastSpeed = figure(row.at(8));
        runner.ratingRank = figure(row.at(9));
        runner.popularityRank = figure(row.at(10));
        runner.winPotentialRank = figure(row.at(11));
        for (int n = 0; n < 4; ++n)
            runner.points[n] = row.at(12 + n).toDouble();
        // Unlike the figures above, missing odds become 0 here and not an empty optional.
        runner.forecastOdds = row.at(16).toDouble();
        runner.liveOdds = row.at(17).toDouble();
        runner.position = finishingPlace(row.at(18), row.at(19), row.at(20), runner.horseNumber);
        races.back().runners.push_back(runner);
    }
    return races;
}

// The training races of the days read before, by history file and day, with
// what the day held when read.
struct CachedDay {
    // The day's row from the summing query in racesWithResultsBefore, joined to one text. It is
    // compared for equality and never taken apart.
    QString signature;
    std::vector<forecast::RaceFigures> races;
};
struct TrainingCache {
    QMutex mutex;
    int keepers = 0; // the TrainingDaysKept alive
    // The outer key is the database's path and the inner one the day, so two histories open at
    // once do not mix their races.
    QHash<QString, QHash<QString, CachedDay>> days;
};

// One cache for the whole process, made on first use. Its members are to be touched only with its
// mutex held.
TrainingCache& trainingCache()
{
    static TrainingCache cache;
    return cache;
}

// Adds seven days to a week's first day, which gives the first day of the next week; QDate carries
// it over the ends of months and years.
QString dayOfWeekAfter(const QString& week)
{
    return QDate::fromString(week, QStringLiteral("yyyyMMdd")).addDays(7).toString(QStringLiteral("yyyyMMdd"));
}

void storeWeekModel(db::Database& history, const forecast::WeekModel& week)
{
    history.execute(QStringLiteral("INSERT OR REPLACE INTO hist_model_fits (week, training_races, model)"
                                   " VALUES (?, ?, ?)"),
                    {week.week, week.trainingRaces, QString::fromUtf8(forecast::toJson(week))});
}

// Looks up the latest fit of an earlier week, not necessarily the week just before, and starts
// from an empty model when there is none. The result depends on which fits are stored at that
// moment, so earlier weeks have to be fitted first. Storing it is left to the caller.
forecast::WeekModel fittedWeekModel(db::Database& history, const QString& week)
{
    const db::Snapshot earlier = history.query(
        QStringLiteral("SELECT model FROM hist_model_fits WHERE week < ? ORDER BY week DESC LIMIT 1"), {week});
    const forecast::WeekModel previous = earlier.isEmpty()
                                             ? forecast::WeekModel{}
                                             : forecast::weekModelFromJson(earlier.row(0).at(0).toString().toUtf8());
    return forecast::fitWeekModel(week, racesWithResultsBefore(history, week), previous);
}

// An empty QVariant stands for no forecast, so that it is not read as a probability of 0;
// evaluateForecasts leaves out runners whose win_prob is NULL.
QVariant probability(double value, bool ready)
{
    return ready ? QVariant(value) : QVariant();
}

} // namespace

// Gives 0 for a runner outside the first three and also for a race without a result, where the
// outer join yields NULLs. In a dead heat for first, "3,7" gives both horses place 1.
int finishingPlace(const QVariant& first, const QVariant& second, const QVariant& third, int horseNumber)
{
    if (listed(first, horseNumber))
        return 1;
    if (listed(second, horseNumber))
        return 2;
    return listed(third, horseNumber) ? 3 : 0;
}

std::vector<forecast::RaceFigures> racesOfDay(db::Database& history, const QString& date)
{
    return racesOf(history.query(kRunnerColumns + QStringLiteral(" LEFT JOIN hist_results AS s ON s.race_id = r.race_id"
                                                                 " WHERE r.ymd = ? ORDER BY r.racecd, u.umaban"),
                                 {date}));
}

// Objects of this kind may overlap or nest: the cache is in use from the first one made until the
// last one is gone, which then empties it to free the memory.
TrainingDaysKept::TrainingDaysKept()
{
    TrainingCache& cache = trainingCache();
    QMutexLocker locker(&cache.mutex);
    ++cache.keepers;
}

TrainingDaysKept::~TrainingDaysKept()
{
    TrainingCache& cache = trainingCache();
    QMutexLocker locker(&cache.mutex);
    if (--cache.keepers == 0)
        cache.days.clear();
}

// Without a keeper one query reads the whole history and nothing is remembered. With one, a query
// sums up each day and only days that are new or changed are read in full. Both ways give the
// races in the same order, by day, race and horse number, which matters because feature selection
// holds out the latest races.
std::vector<forecast::RaceFigures> racesWithResultsBefore(db::Database& history, const QString& date)
{
    {
        TrainingCache& cache = trainingCache();
        QMutexLocker locker(&cache.mutex);
        if (cache.keepers == 0) {
            // The lock guards the look at `keepers` alone; letting go of it first keeps other
            // threads from waiting for the long query.
            locker.unlock();
            return racesOf(history.query(
                kRunnerColumns +
                    QStringLiteral(" JOIN hist_results AS s ON s.race_id = r.race_id"
                                   " WHERE r.ymd < ? AND s.first <> '' ORDER BY r.ymd, r.racecd, u.umaban"),
                {date}));
        }
    }
    // What each day holds, summed up by SQLite: a day whose sum is as the
    // cache saw it is taken from memory, the others are read again. A week's
    // fit then reads only the days written since the last one.
    const db::Snapshot days = history.query(
        QStringLiteral("SELECT r.ymd, d.written_at, count(u.umaban), total(u.total_rate), total(u.forecast_odds),"
                       " total(u.live_odds), total(u.rating), total(u.best_speed), total(u.last_speed),"
                       " (SELECT group_concat(x.race_id || ':' || s.first || '/' || s.second || '/' || s.third, ';')"
                       "  FROM hist_races AS x JOIN hist_results AS s ON s.race_id = x.race_id WHERE x.ymd = r.ymd)"
                       " FROM hist_races AS r JOIN hist_days AS d ON d.ymd = r.ymd"
                       " JOIN hist_runners AS u ON u.race_id = r.race_id"
                       " WHERE r.ymd < ? GROUP BY r.ymd ORDER BY r.ymd"),
        {date});
    TrainingCache& cache = trainingCache();
    // Held to the end, since `cached` and `kept` point into the shared hash while days are read
    // and copied.
    QMutexLocker locker(&cache.mutex);
    QHash<QString, CachedDay>& cached = cache.days[history.path()];
    std::vector<forecast::RaceFigures> races;
    for (qsizetype i = 0; i < days.rowCount(); ++i) {
        const QVariantList& day = days.row(i);
        QStringList parts;
        for (const QVariant& part : day)
            parts.append(part.toString());
        const QString signature = parts.join(u'|');
        const QString ymd = day.at(0).toString();
        auto kept = cached.find(ymd);
        // A day without results is cached too, with no races. When a result comes in, the results
        // part of its signature changes and the day is read again.
        if (kept == cached.end() || kept->signature != signature) {
            std::vector<forecast::RaceFigures> read = racesOf(history.query(
                kRunnerColumns + QStringLiteral(" JOIN hist_results AS s ON s.race_id = r.race_id"
                                                " WHERE r.ymd = ? AND s.first <> '' ORDER BY r.racecd, u.umaban"),
                {ymd}));
            kept = cached.insert(ymd, CachedDay{signature, std::move(read)});
        }
        // Copied and not moved, because the cache must keep the day for the next fit.
        races.insert(races.end(), kept->races.begin(), kept->races.end());
    }
    return races;
}

// The outer join lets a race that has not been run be found too, its runners at position 0. A race
// without runners in the history gives no value, the same as an unknown code.
std::optional<forecast::RaceFigures> raceFigures(db::Database& history, const QString& raceCode)
{
    std::vector<forecast::RaceFigures> races =
        racesOf(history.query(kRunnerColumns + QStringLiteral(" LEFT JOIN hist_results AS s ON s.race_id = r.race_id"
                                                              " WHERE r.racecd = ? ORDER BY u.umaban"),
                              {raceCode}));
    if (races.empty())
        return std::nullopt;
    return std::move(races.front());
}

std::optional<forecast::WeekModel> storedWeekModel(db::Database& history, const QString& week)
{
    const db::Snapshot stored =
        history.query(QStringLiteral("SELECT model FROM hist_model_fits WHERE week = ?"), {week});
    if (stored.isEmpty())
        return std::nullopt;
    return forecast::weekModelFromJson(stored.row(0).at(0).toString().toUtf8());
}

// Fits at most once per week: the first call stores its result, and later calls return that even
// if earlier races have changed since. Whoever changes past results has to call refitWeeksAfter or
// refitAllWeeks. A model that is not ready is stored as well.
forecast::WeekModel weekModelFor(db::Database& history, const QString& week)
{
    if (std::optional<forecast::WeekModel> stored = storedWeekModel(history, week))
        return *std::move(stored);
    forecast::WeekModel fitted = fittedWeekModel(history, week);
    storeWeekModel(history, fitted);
    return fitted;
}

// The same as weekModelFor but without the write, so a week with no stored fit is fitted anew on
// each call. WeekModelCache spares its callers that repetition.
forecast::WeekModel weekModelForReading(db::Database& history, const QString& week)
{
    if (std::optional<forecast::WeekModel> stored = storedWeekModel(history, week))
        return *std::move(stored);
    return fittedWeekModel(history, week);
}

// Remembers each week's model with the text it came from, and makes it again when that text
// differs. The reference points into m_weeks, so a later call can replace what it refers to; copy
// the model to keep it longer.
const forecast::WeekModel& WeekModelCache::modelFor(db::Database& history, const QString& week)
{
    const db::Snapshot stored =
        history.query(QStringLiteral("SELECT model FROM hist_model_fits WHERE week = ?"), {week});
    QString source;
    if (stored.isEmpty()) {
        const db::Snapshot count = history.query(
            QStringLiteral("SELECT count(*) FROM hist_races AS r JOIN hist_results AS s ON s.race_id = r.race_id"
                           " WHERE r.ymd < ? AND s.first <> ''"),
            {week});
        // Without a stored fit the number of earlier races with results takes the place of its
        // text: going from "count:412" to "count:413" brings a new fit. The prefix keeps it
        // distinct from a stored model's JSON.
        source = QStringLiteral("count:") + count.row(0).at(0).toString();
    } else {
        source = stored.row(0).at(0).toString();
    }
    auto kept = m_weeks.find(week);
    if (kept == m_weeks.end() || kept->source != source) {
        forecast::WeekModel model =
            stored.isEmpty() ? weekModelForReading(history, week) : forecast::weekModelFromJson(source.toUtf8());
        kept = m_weeks.insert(week, Kept{source, std::move(model)});
    }
    return kept->model;
}

display::RaceForecast readRaceForecast(db::Database& history, const QString& raceCode,
                                       const QHash<int, float>& liveOdds, WeekModelCache& models)
{
    std::optional<forecast::RaceFigures> race = raceFigures(history, raceCode);
    if (!race)
        return {};
    // The odds passed in replace the stored live odds for the whole race or not at all, so old and
    // new prices are not mixed. With 2.5 for horse 1 and nothing for horse 2, horse 2 gets 0 and
    // not its stored price; if none is above 0, the stored ones stay.
    const bool live = std::any_of(liveOdds.begin(), liveOdds.end(), [](float odds) { return odds > 0; });
    if (live) {
        for (forecast::RunnerFigures& runner : race->runners)
            runner.liveOdds = liveOdds.value(runner.horseNumber, 0.0f);
    }
    const forecast::WeekModel& model = models.modelFor(history, forecast::meetingWeek(race->date));
    display::RaceForecast shown;
    if (!model.ready()) {
        shown.notice = model.shortageText();
        return shown;
    }
    // The captions follow the order of the model's features, which is what ties each one to its
    // entry in a runner's `contributions`.
    for (const QString& feature : model.features)
        shown.featureCaptions.append(forecast::featureCaption(feature));
    for (const forecast::RunnerForecast& runner : forecast::forecastRace(*race, model))
        shown.runners.insert(runner.horseNumber, runner);
    return shown;
}

// Fits and stores the week's model if there is none yet, then overwrites the day's probabilities,
// with NULLs where there is no forecast. Text that is no date changes nothing.
void writeDayForecasts(db::Database& history, const QString& date)
{
    const QString week = forecast::meetingWeek(date);
    if (week.isEmpty())
        return;
    const forecast::WeekModel model = weekModelFor(history, week);
    const std::vector<forecast::RaceFigures> races = racesOfDay(history, date);
    const db::Snapshot raceIds =
        history.query(QStringLiteral("SELECT racecd, race_id FROM hist_races WHERE ymd = ?"), {date});
    // The updates go by race_id while the figures carry the race code, so the day's ids are looked
    // up once for its races.
    QHash<QString, qint64> idOfRace;
    for (qsizetype i = 0; i < raceIds.rowCount(); ++i)
        idOfRace.insert(raceIds.row(i).at(0).toString(), raceIds.row(i).at(1).toLongLong());
    for (const forecast::RaceFigures& race : races) {
        const std::vector<forecast::RunnerForecast> forecasts = forecast::forecastRace(race, model);
        const bool ready = !forecasts.empty();
        for (size_t i = 0; i < race.runners.size(); ++i) {
            // Forecasts are matched to runners by index, so forecastRace must return one entry per
            // runner in the order given. The default entry only fills in when the model is not
            // ready; `known` then turns its zeros into NULLs.
            const forecast::RunnerForecast shown = ready ? forecasts[i] : forecast::RunnerForecast{};
            const bool known = ready && !shown.scratched;
            history.execute(QStringLiteral("UPDATE hist_runners SET win_prob = ?, place_prob = ?, index_prob = ?"
                                           " WHERE race_id = ? AND umaban = ?"),
                            {probability(shown.win, known), probability(shown.place, known),
                             probability(shown.index, known), idOfRace.value(race.raceCode),
                             race.runners[i].horseNumber});
        }
    }
}

// Call this after results or figures of `date` have changed. The fit of the date's own week stays,
// because it was learnt on races before that week; only weeks that start later can have used the
// day.
void refitWeeksAfter(db::Database& history, const QString& date)
{
    const db::Snapshot later =
        history.query(QStringLiteral("SELECT 1 FROM hist_model_fits WHERE week > ? LIMIT 1"), {date});
    if (later.isEmpty())
        return;
    // The old fits must go before the loop, as weekModelFor would otherwise return them. For a
    // Saturday, whose week began four days earlier, the rewriting starts on the Tuesday three days
    // later.
    history.execute(QStringLiteral("DELETE FROM hist_model_fits WHERE week > ?"), {date});
    // The days of a week after the date: from the first Tuesday after it on.
    const QString firstWeek = dayOfWeekAfter(forecast::meetingWeek(date));
    const db::Snapshot days =
        history.query(QStringLiteral("SELECT ymd FROM hist_days WHERE ymd >= ? ORDER BY ymd"), {firstWeek});
    // Ascending order matters: each new fit is stored before the next week looks for its
    // predecessor. Days of the same week share the fit that the first of them stored.
    for (qsizetype i = 0; i < days.rowCount(); ++i)
        writeDayForecasts(history, days.row(i).at(0).toString());
}

void refitAllWeeks(db::Database& history)
{
    // Keeps the training days in memory for the whole run. Without it each week's fit would read
    // the full history before it again.
    const TrainingDaysKept kept;
    history.execute(QStringLiteral("DELETE FROM hist_model_fits"));
    const db::Snapshot days = history.query(QStringLiteral("SELECT ymd FROM hist_days ORDER BY ymd"));
    for (qsizetype i = 0; i < days.rowCount(); ++i)
        writeDayForecasts(history, days.row(i).at(0).toString());
    if (!days.isEmpty()) {
        // Also fits the week after the last day's, which no stored day belongs to yet, so that its
        // first day finds a fit in place. This comes last because it starts from the fits the loop
        // has stored.
        const QString lastWeek = forecast::meetingWeek(days.row(days.rowCount() - 1).at(0).toString());
        if (!lastWeek.isEmpty())
            weekModelFor(history, dayOfWeekAfter(lastWeek));
    }
}

} // namespace tarbek::history
