#include "history/forecast_store.h"

#include "common/japan_time.h"
#include "db/database.h"
#include "db/snapshot.h"

#include <QDateTime>
#include <QMutex>

#include <algorithm>
#include <span>

namespace tarbek::history {

namespace {

// The columns the forecast reads of a runner, in the order of Column.
const QString kRunnerColumns =
    QStringLiteral("SELECT r.ymd, r.racecd, u.race_id, u.umaban, u.base_index, u.rating, u.best_speed, u.last_speed,"
                   " u.mean_speed, u.speed_runs, u.rt_rank, u.ninki_rank, u.points1, u.points2, u.points3, u.points4,"
                   " u.forecast_odds, u.market_odds, s.first, s.second, s.third"
                   " FROM hist_races AS r JOIN hist_runners AS u ON u.race_id = r.race_id");

enum Column {
    Ymd,
    RaceCode,
    RaceId,
    HorseNumber,
    BaseIndex,
    Rating,
    BestSpeed,
    LastSpeed,
    MeanSpeed,
    SpeedRuns,
    RatingRank,
    PopularityRank,
    Points1,
    ForecastOdds = Points1 + 4,
    OddsWentBy,
    First,
    Second,
    Third,
};

// The order the races are read in: by day, then as they were written (in
// race code order), their runners by horse number. The day index gives it
// without a sort.
const QString kRaceOrder = QStringLiteral(" ORDER BY r.ymd, r.race_id, u.umaban");

std::optional<double> figure(const db::Statement& row, int column)
{
    if (row.isNull(column))
        return std::nullopt;
    return row.real(column);
}

bool listed(const QVariant& places, int horseNumber)
{
    for (const QString& number : places.toString().split(u',', Qt::SkipEmptyParts)) {
        if (number.trimmed().toInt() == horseNumber)
            return true;
    }
    return false;
}

QList<int> placedNumbers(const db::Statement& row, int column)
{
    QList<int> numbers;
    for (const QString& number : row.text(column).split(u',', Qt::SkipEmptyParts))
        numbers.append(number.trimmed().toInt());
    return numbers;
}

// The races of a query of kRunnerColumns, run with `values`. A race's texts
// and results are read once, at its first runner.
std::vector<forecast::RaceFigures> racesOf(db::Database& history, const QString& sql, const QVariantList& values)
{
    db::Statement& rows = history.prepared(sql);
    db::bindAndExec(rows, values);
    std::vector<forecast::RaceFigures> races;
    qint64 currentRace = -1;
    QList<int> places[3];
    while (rows.next()) {
        if (races.empty() || rows.int64(RaceId) != currentRace) {
            currentRace = rows.int64(RaceId);
            races.emplace_back();
            races.back().date = rows.text(Ymd);
            races.back().raceCode = rows.text(RaceCode);
            for (int place = 0; place < 3; ++place)
                places[place] = rows.isNull(First + place) ? QList<int>() : placedNumbers(rows, First + place);
        }
        forecast::RunnerFigures runner;
        runner.horseNumber = static_cast<int>(rows.int64(HorseNumber));
        runner.baseIndex = figure(rows, BaseIndex);
        runner.rating = figure(rows, Rating);
        runner.bestSpeed = figure(rows, BestSpeed);
        runner.lastSpeed = figure(rows, LastSpeed);
        runner.meanSpeed = figure(rows, MeanSpeed);
        runner.speedRuns = static_cast<int>(rows.int64(SpeedRuns));
        runner.ratingRank = figure(rows, RatingRank);
        runner.popularityRank = figure(rows, PopularityRank);
        for (int n = 0; n < 4; ++n)
            runner.points[n] = rows.real(Points1 + n);
        runner.forecastOdds = rows.real(ForecastOdds);
        runner.liveOdds = rows.real(OddsWentBy);
        for (int place = 0; place < 3 && runner.position == 0; ++place) {
            if (places[place].contains(runner.horseNumber))
                runner.position = place + 1;
        }
        races.back().runners.push_back(runner);
    }
    rows.finish();
    return races;
}

// The training races of the days read before, by history file and day, with
// what the day held when read.
struct CachedDay {
    QString signature;
    std::vector<forecast::RaceFigures> races;
};
struct TrainingCache {
    QMutex mutex;
    int keepers = 0; // the TrainingDaysKept alive
    QHash<QString, QHash<QString, CachedDay>> days;
};

TrainingCache& trainingCache()
{
    static TrainingCache cache;
    return cache;
}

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

forecast::WeekModel fittedWeekModel(db::Database& history, const QString& week)
{
    const db::Snapshot earlier = history.query(
        QStringLiteral("SELECT model FROM hist_model_fits WHERE week < ? ORDER BY week DESC LIMIT 1"), {week});
    const forecast::WeekModel previous = earlier.isEmpty()
                                             ? forecast::WeekModel{}
                                             : forecast::weekModelFromJson(earlier.row(0).at(0).toString().toUtf8());
    return forecast::fitWeekModel(week, racesWithResultsBefore(history, week), previous);
}

QVariant probability(double value, bool ready)
{
    return ready ? QVariant(value) : QVariant();
}

// The version of the forecast whose figures a day holds; a day of another
// gets its figures anew at the next refit.
constexpr int kForecastVersion = 2;

// The odds a day's figures go by, by race code and horse number: of a race
// whose post time the history knows, the last live download taken before it
// (none before it: the race goes by its forecast odds); of a race written
// before post times were kept, its last live odds.
using MarketOdds = QHash<QString, QHash<int, double>>;
MarketOdds marketOddsOfDay(db::Database& history, const QString& date)
{
    MarketOdds market;
    const db::Snapshot legacy =
        history.query(QStringLiteral("SELECT r.racecd, u.umaban, u.live_odds FROM hist_races AS r"
                                     " JOIN hist_runners AS u ON u.race_id = r.race_id"
                                     " WHERE r.ymd = ? AND r.post_time IS NULL AND u.live_odds IS NOT NULL"),
                      {date});
    for (qsizetype i = 0; i < legacy.rowCount(); ++i)
        market[legacy.row(i).at(0).toString()].insert(legacy.row(i).at(1).toInt(), legacy.row(i).at(2).toDouble());

    const db::Snapshot snapshots =
        history.query(QStringLiteral("SELECT r.racecd, r.post_time, o.taken_at, o.umaban, o.odds FROM hist_races AS r"
                                     " JOIN hist_odds AS o ON o.racecd = r.racecd AND o.forecast = 0"
                                     " WHERE r.ymd = ? AND r.post_time IS NOT NULL ORDER BY r.racecd, o.taken_at"),
                      {date});
    const QDate day = QDate::fromString(date, QStringLiteral("yyyyMMdd"));
    QString race;
    QDateTime post;
    QDateTime lastTaken;
    for (qsizetype i = 0; i < snapshots.rowCount(); ++i) {
        const QVariantList& row = snapshots.row(i);
        if (row.at(0).toString() != race) {
            race = row.at(0).toString();
            post = common::japanTime(day, QTime::fromString(row.at(1).toString(), QStringLiteral("HH:mm")));
            lastTaken = QDateTime();
        }
        const QDateTime taken = common::momentOfStamp(row.at(2).toString());
        if (!post.isValid() || !taken.isValid() || taken >= post || (lastTaken.isValid() && taken < lastTaken))
            continue;
        // A later snapshot replaces an earlier one whole. The stamps are
        // compared as moments: their texts may be of other zones.
        if (taken != lastTaken) {
            market[race].clear();
            lastTaken = taken;
        }
        market[race].insert(row.at(3).toInt(), row.at(4).toDouble());
    }
    return market;
}

} // namespace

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
    return racesOf(history,
                   kRunnerColumns +
                       QStringLiteral(" LEFT JOIN hist_results AS s ON s.race_id = r.race_id"
                                      " WHERE r.ymd = ?") +
                       kRaceOrder,
                   {date});
}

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

namespace {

// The first day of a week's training window: the day of the latest
// kTrainingWindowRaces-th race with a result before `date`; empty when there
// are fewer. The window takes that day whole.
QString trainingWindowStart(db::Database& history, const QString& date)
{
    const db::Snapshot cut =
        history.query(QStringLiteral("SELECT r.ymd FROM hist_races AS r JOIN hist_results AS s ON s.race_id = r.race_id"
                                     " WHERE r.ymd < ? AND s.first <> '' ORDER BY r.ymd DESC LIMIT 1 OFFSET ?"),
                      {date, forecast::kTrainingWindowRaces - 1});
    // Empty, not NULL: every day compares greater.
    return cut.isEmpty() ? QStringLiteral("") : cut.row(0).at(0).toString();
}

} // namespace

std::vector<forecast::RaceFigures> racesWithResultsBefore(db::Database& history, const QString& date)
{
    const QString windowStart = trainingWindowStart(history, date);
    {
        TrainingCache& cache = trainingCache();
        QMutexLocker locker(&cache.mutex);
        if (cache.keepers == 0) {
            locker.unlock();
            return racesOf(history,
                           kRunnerColumns +
                               QStringLiteral(" JOIN hist_results AS s ON s.race_id = r.race_id"
                                              " WHERE r.ymd < ? AND r.ymd >= ? AND s.first <> ''") +
                               kRaceOrder,
                           {date, windowStart});
        }
    }
    // What each day holds, summed up by SQLite: a day whose sum is as the
    // cache saw it is taken from memory, the others are read again. A week's
    // fit then reads only the days written since the last one.
    const db::Snapshot days = history.query(
        QStringLiteral(
            "SELECT r.ymd, d.written_at, count(u.umaban), total(u.base_index), total(u.forecast_odds),"
            " total(u.market_odds), total(u.rating), total(u.best_speed), total(u.last_speed), total(u.mean_speed),"
            " (SELECT group_concat(x.race_id || ':' || s.first || '/' || s.second || '/' || s.third, ';')"
            "  FROM hist_races AS x JOIN hist_results AS s ON s.race_id = x.race_id WHERE x.ymd = r.ymd)"
            " FROM hist_races AS r JOIN hist_days AS d ON d.ymd = r.ymd"
            " JOIN hist_runners AS u ON u.race_id = r.race_id"
            " WHERE r.ymd < ? AND r.ymd >= ? GROUP BY r.ymd ORDER BY r.ymd"),
        {date, windowStart});
    TrainingCache& cache = trainingCache();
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
        if (kept == cached.end() || kept->signature != signature) {
            std::vector<forecast::RaceFigures> read =
                racesOf(history,
                        kRunnerColumns +
                            QStringLiteral(" JOIN hist_results AS s ON s.race_id = r.race_id"
                                           " WHERE r.ymd = ? AND s.first <> ''") +
                            kRaceOrder,
                        {ymd});
            kept = cached.insert(ymd, CachedDay{signature, std::move(read)});
        }
        races.insert(races.end(), kept->races.begin(), kept->races.end());
    }
    return races;
}

std::optional<forecast::RaceFigures> raceFigures(db::Database& history, const QString& raceCode)
{
    std::vector<forecast::RaceFigures> races =
        racesOf(history,
                kRunnerColumns + QStringLiteral(" LEFT JOIN hist_results AS s ON s.race_id = r.race_id"
                                                " WHERE r.racecd = ? ORDER BY u.umaban"),
                {raceCode});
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
    forecast::WeekModel model = forecast::weekModelFromJson(stored.row(0).at(0).toString().toUtf8());
    // A fit of an earlier forecast is fitted anew.
    if (model.week.isEmpty())
        return std::nullopt;
    return model;
}

forecast::WeekModel weekModelFor(db::Database& history, const QString& week)
{
    if (std::optional<forecast::WeekModel> stored = storedWeekModel(history, week))
        return *std::move(stored);
    forecast::WeekModel fitted = fittedWeekModel(history, week);
    storeWeekModel(history, fitted);
    return fitted;
}

forecast::WeekModel weekModelForReading(db::Database& history, const QString& week)
{
    if (std::optional<forecast::WeekModel> stored = storedWeekModel(history, week))
        return *std::move(stored);
    return fittedWeekModel(history, week);
}

const forecast::WeekModel& WeekModelCache::modelFor(db::Database& history, const QString& week)
{
    const db::Snapshot stored =
        history.query(QStringLiteral("SELECT model FROM hist_model_fits WHERE week = ?"), {week});
    QString source;
    const bool current =
        !stored.isEmpty() && !forecast::weekModelFromJson(stored.row(0).at(0).toString().toUtf8()).week.isEmpty();
    if (!current) {
        const db::Snapshot count = history.query(
            QStringLiteral("SELECT count(*) FROM hist_races AS r JOIN hist_results AS s ON s.race_id = r.race_id"
                           " WHERE r.ymd < ? AND s.first <> ''"),
            {week});
        source = QStringLiteral("count:") + count.row(0).at(0).toString();
    } else {
        source = stored.row(0).at(0).toString();
    }
    auto kept = m_weeks.find(week);
    if (kept == m_weeks.end() || kept->source != source) {
        forecast::WeekModel model =
            current ? forecast::weekModelFromJson(source.toUtf8()) : weekModelForReading(history, week);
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
    for (const QString& feature : model.features)
        shown.featureCaptions.append(forecast::featureCaption(feature));
    bool market = false;
    for (const forecast::RunnerForecast& runner : forecast::forecastRace(*race, model)) {
        market = market || runner.contributions.size() > static_cast<size_t>(model.features.size());
        shown.runners.insert(runner.horseNumber, runner);
    }
    if (market)
        shown.featureCaptions.append(forecast::marketCaption());
    return shown;
}

namespace {

// Stores the odds each runner's figures of the day go by (market_odds); NULL
// where they go by the forecast odds.
void storeMarketOdds(db::Database& history, const QString& date)
{
    const MarketOdds market = marketOddsOfDay(history, date);
    history.execute(QStringLiteral("UPDATE hist_runners SET market_odds = NULL"
                                   " WHERE race_id IN (SELECT race_id FROM hist_races WHERE ymd = ?)"),
                    {date});
    for (auto race = market.cbegin(); race != market.cend(); ++race) {
        for (auto runner = race->cbegin(); runner != race->cend(); ++runner) {
            history.execute(QStringLiteral("UPDATE hist_runners SET market_odds = :odds WHERE umaban = :horse"
                                           " AND race_id = (SELECT race_id FROM hist_races WHERE racecd = :race)"),
                            {runner.value(), runner.key(), race.key()});
        }
    }
}

// Stores the week's forecast of the day's races, which go by the odds stored
// with them.
void writeFigures(db::Database& history, const QString& date, const forecast::WeekModel& model,
                  const std::vector<forecast::RaceFigures>& races)
{
    const db::Snapshot raceIds =
        history.query(QStringLiteral("SELECT racecd, race_id FROM hist_races WHERE ymd = ?"), {date});
    QHash<QString, qint64> idOfRace;
    for (qsizetype i = 0; i < raceIds.rowCount(); ++i)
        idOfRace.insert(raceIds.row(i).at(0).toString(), raceIds.row(i).at(1).toLongLong());
    for (const forecast::RaceFigures& race : races) {
        const std::vector<forecast::RunnerForecast> forecasts = forecast::forecastRace(race, model);
        const bool ready = !forecasts.empty();
        for (size_t i = 0; i < race.runners.size(); ++i) {
            const forecast::RunnerForecast shown = ready ? forecasts[i] : forecast::RunnerForecast{};
            const bool known = ready && !shown.scratched;
            history.execute(
                QStringLiteral("UPDATE hist_runners SET win_prob = :win, place_prob = :place, index_prob = :index"
                               " WHERE race_id = :race AND umaban = :horse"),
                {probability(shown.win, known), probability(shown.place, known), probability(shown.index, known),
                 idOfRace.value(race.raceCode), race.runners[i].horseNumber});
        }
    }
    history.execute(QStringLiteral("UPDATE hist_days SET forecast_version = ? WHERE ymd = ?"),
                    {kForecastVersion, date});
}

} // namespace

void writeDayForecasts(db::Database& history, const QString& date)
{
    const QString week = forecast::meetingWeek(date);
    if (week.isEmpty())
        return;
    storeMarketOdds(history, date);
    const forecast::WeekModel model = weekModelFor(history, week);
    writeFigures(history, date, model, racesOfDay(history, date));
}

int daysOfEarlierForecasts(db::Database& history)
{
    const db::Snapshot days = history.query(
        QStringLiteral("SELECT count(*) FROM hist_days WHERE forecast_version IS NULL OR forecast_version <> ?"),
        {kForecastVersion});
    return days.isEmpty() ? 0 : days.row(0).at(0).toInt();
}

void refitWeeksAfter(db::Database& history, const QString& date)
{
    const db::Snapshot later =
        history.query(QStringLiteral("SELECT 1 FROM hist_model_fits WHERE week > ? LIMIT 1"), {date});
    if (later.isEmpty())
        return;
    history.execute(QStringLiteral("DELETE FROM hist_model_fits WHERE week > ?"), {date});
    // The days of a week after the date: from the first Tuesday after it on.
    const QString firstWeek = dayOfWeekAfter(forecast::meetingWeek(date));
    const db::Snapshot days =
        history.query(QStringLiteral("SELECT ymd FROM hist_days WHERE ymd >= ? ORDER BY ymd"), {firstWeek});
    for (qsizetype i = 0; i < days.rowCount(); ++i)
        writeDayForecasts(history, days.row(i).at(0).toString());
}

void refitAllWeeks(db::Database& history)
{
    history.execute(QStringLiteral("DELETE FROM hist_model_fits"));
    const db::Snapshot days = history.query(QStringLiteral("SELECT ymd FROM hist_days ORDER BY ymd"));
    QStringList dates;
    for (qsizetype i = 0; i < days.rowCount(); ++i)
        dates.append(days.row(i).at(0).toString());
    // The odds of every day first: the weeks learn from them. Then every race
    // with a result is read once, and the walk goes forward in memory, each
    // week fitted on the races before it and stored as a week written day by
    // day would be (starting from the last week stored before it).
    for (const QString& date : dates)
        storeMarketOdds(history, date);
    const std::vector<forecast::RaceFigures> withResults =
        racesOf(history,
                kRunnerColumns +
                    QStringLiteral(" JOIN hist_results AS s ON s.race_id = r.race_id WHERE s.first <> ''") + kRaceOrder,
                {});
    forecast::WeekWalk walk;
    forecast::WeekModel previous;
    forecast::WeekModel model;
    const auto fitWeek = [&](const QString& week) {
        const auto end =
            std::lower_bound(withResults.begin(), withResults.end(), week,
                             [](const forecast::RaceFigures& race, const QString& day) { return race.date < day; });
        model = walk.fit(week, std::span<const forecast::RaceFigures>(withResults.begin(), end), previous);
        storeWeekModel(history, model);
        previous = forecast::weekModelFromJson(forecast::toJson(model));
    };
    QString currentWeek;
    for (const QString& date : dates) {
        const QString week = forecast::meetingWeek(date);
        if (week.isEmpty())
            continue;
        if (week != currentWeek) {
            currentWeek = week;
            fitWeek(week);
        }
        writeFigures(history, date, model, racesOfDay(history, date));
    }
    if (!currentWeek.isEmpty())
        fitWeek(dayOfWeekAfter(currentWeek));
}

} // namespace tarbek::history
