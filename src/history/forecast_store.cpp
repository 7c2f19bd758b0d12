/*
 * Fits, stores and applies the weekly forecast models. Writing a day first settles the odds its
 * runners go by, then takes or fits the week's model, then stores the probabilities; each step
 * reads what the one before wrote. The refits repeat this in date order, because a fit starts from
 * the latest earlier week's model. Reading a race for display goes through WeekModelCache instead
 * and stores nothing. The writes open no transaction of their own, so keeping them together is up
 * to the caller.
 */
#include "history/forecast_store.h"

#include "common/japan_time.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "history/day_revision.h"

#include <QDateTime>

#include <algorithm>
#include <span>

namespace tarbek::history {

namespace {

// A place can hold several horse numbers, as in a dead heat: "3,7" lists both 3 and 7. They are
// compared as numbers, so "07" matches 7, and an empty or NULL place lists nobody.
bool listed(const QVariant& places, int horseNumber)
{
    for (const QString& number : places.toString().split(u',', Qt::SkipEmptyParts)) {
        if (number.trimmed().toInt() == horseNumber)
            return true;
    }
    return false;
}

// Goes through QDate so that months and years carry over: 20241231 gives 20250107. A text that is
// no date gives an empty one.
QString dayOfWeekAfter(const QString& week)
{
    return QDate::fromString(week, QStringLiteral("yyyyMMdd")).addDays(7).toString(QStringLiteral("yyyyMMdd"));
}

// A week can still have a row that storedWeekModel turned down as outdated; OR REPLACE lets the
// new fit take its place.
void storeWeekModel(db::Database& history, const forecast::WeekModel& week)
{
    history.executeNamed(QStringLiteral("INSERT OR REPLACE INTO hist_model_fits (week, training_races, model)"
                                        " VALUES (:week, :training_races, :model)"),
                         {{QStringLiteral(":week"), week.week},
                          {QStringLiteral(":training_races"), week.trainingRaces},
                          {QStringLiteral(":model"), QString::fromUtf8(forecast::toJson(week))}});
}

// The week's fit on its training races, starting from the last week stored
// before it.
forecast::WeekModel fittedWeekModel(db::Database& history, const QString& week,
                                    const std::vector<forecast::RaceFigures>& training)
{
    // Weeks are yyyymmdd texts, which sort as dates, so the first row in descending order is the
    // nearest earlier week. Without one the fit starts from a default model.
    const db::Snapshot earlier = history.queryNamed(
        QStringLiteral("SELECT model FROM hist_model_fits WHERE week < :week ORDER BY week DESC LIMIT 1"),
        {{QStringLiteral(":week"), week}});
    const forecast::WeekModel previous =
        earlier.isEmpty() ? forecast::WeekModel{}
                          : forecast::weekModelFromJson(earlier.value(0, QStringLiteral("model")).toString().toUtf8());
    return forecast::fitWeekModel(week, training, previous);
}

// An empty QVariant is bound as NULL, so a runner without a figure stays distinct from one with
// probability 0, and evaluateForecasts passes over it.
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
// Two queries fill one map without meeting in a race: the first takes the races whose post_time is
// NULL, the second those that have one. A runner in neither is absent from the map.
MarketOdds marketOddsOfDay(db::Database& history, const QString& date)
{
    MarketOdds market;
    const db::NamedValues ofDay{{QStringLiteral(":day"), date}};
    const QString raceCode = QStringLiteral("racecd");
    const QString horseNumber = QStringLiteral("umaban");
    const db::Snapshot legacy =
        history.queryNamed(QStringLiteral("SELECT r.racecd AS racecd, u.umaban AS umaban, u.live_odds AS odds"
                                          " FROM hist_races AS r JOIN hist_runners AS u ON u.race_id = r.race_id"
                                          " WHERE r.ymd = :day AND r.post_time IS NULL AND u.live_odds IS NOT NULL"),
                           ofDay);
    for (qsizetype i = 0; i < legacy.rowCount(); ++i) {
        market[legacy.value(i, raceCode).toString()].insert(legacy.value(i, horseNumber).toInt(),
                                                            legacy.value(i, QStringLiteral("odds")).toDouble());
    }

    const db::Snapshot snapshots = history.queryNamed(
        QStringLiteral("SELECT r.racecd AS racecd, r.post_time AS post_time, o.taken_at AS taken_at,"
                       " o.umaban AS umaban, o.odds AS odds FROM hist_races AS r"
                       " JOIN hist_odds AS o ON o.racecd = r.racecd AND o.forecast = 0"
                       " WHERE r.ymd = :day AND r.post_time IS NOT NULL ORDER BY r.racecd, o.taken_at"),
        ofDay);
    const QDate day = QDate::fromString(date, QStringLiteral("yyyyMMdd"));
    QString race;
    QDateTime post;
    QDateTime lastTaken;
    for (qsizetype i = 0; i < snapshots.rowCount(); ++i) {
        if (snapshots.value(i, raceCode).toString() != race) {
            race = snapshots.value(i, raceCode).toString();
            post = common::japanTime(day, QTime::fromString(snapshots.value(i, QStringLiteral("post_time")).toString(),
                                                            QStringLiteral("HH:mm")));
            // Forgets the previous race's snapshot, so that the first one of this race is not
            // measured against it.
            lastTaken = QDateTime();
        }
        const QDateTime taken = common::momentOfStamp(snapshots.value(i, QStringLiteral("taken_at")).toString());
        // With the post at 15:40 and snapshots of 15:20, 15:35 and 15:41, the one of 15:35
        // remains; one taken at 15:40 sharp is too late as well. The last test skips an older
        // moment that the text order of the stamps brings up late.
        if (!post.isValid() || !taken.isValid() || taken >= post || (lastTaken.isValid() && taken < lastTaken))
            continue;
        // A later snapshot replaces an earlier one whole. The stamps are
        // compared as moments: their texts may be of other zones.
        if (taken != lastTaken) {
            // Cleared at the first row of a snapshot, while its other rows, with the same moment,
            // add to it. A horse missing from the later download thus does not keep its earlier
            // odds.
            market[race].clear();
            lastTaken = taken;
        }
        market[race].insert(snapshots.value(i, horseNumber).toInt(),
                            snapshots.value(i, QStringLiteral("odds")).toDouble());
    }
    return market;
}

} // namespace

// The places are tried from first to third and the first that lists the horse counts. 0 covers
// both a horse outside the three and a race without a result.
int finishingPlace(const QVariant& first, const QVariant& second, const QVariant& third, int horseNumber)
{
    if (listed(first, horseNumber))
        return 1;
    if (listed(second, horseNumber))
        return 2;
    return listed(third, horseNumber) ? 3 : 0;
}

// A missing row and a row that does not read as a current model both give none, so callers handle
// them alike, by fitting the week.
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

// The first call for a week fits and stores its model, and later calls find the row. Training
// takes races strictly before `week`, so a week's own results never enter its forecast.
forecast::WeekModel weekModelFor(db::Database& history, const QString& week, TrainingDays& trainingDays)
{
    if (std::optional<forecast::WeekModel> stored = storedWeekModel(history, week))
        return *std::move(stored);
    forecast::WeekModel fitted = fittedWeekModel(history, week, trainingDays.racesWithResultsBefore(history, week));
    storeWeekModel(history, fitted);
    return fitted;
}

// Makes the same choice as weekModelFor but stores nothing, so a fit made here lasts only as long
// as the caller keeps it.
forecast::WeekModel weekModelForReading(db::Database& history, const QString& week)
{
    if (std::optional<forecast::WeekModel> stored = storedWeekModel(history, week))
        return *std::move(stored);
    return fittedWeekModel(history, week, racesWithResultsBefore(history, week));
}

// A kept model is good while its source is unchanged. The source is the stored JSON when that
// reads as a current model, otherwise the number of races with a result before the week: going
// from "count:412" to "count:413" brings a new fit. The reference returned points into the cache's
// entry, so it holds only until that entry is replaced or dropped.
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
        // When a usable row exists, the source is the model's own JSON, so it is parsed straight
        // from there.
        forecast::WeekModel model =
            current ? forecast::weekModelFromJson(source.toUtf8()) : weekModelForReading(history, week);
        kept = m_weeks.insert(week, Kept{source, std::move(model)});
    }
    return kept->model;
}

forecast::RaceForecast readRaceForecast(db::Database& history, const QString& raceCode,
                                        const QHash<int, float>& liveOdds, WeekModelCache& models)
{
    std::optional<forecast::RaceFigures> race = raceFigures(history, raceCode);
    if (!race)
        return {};
    // A single positive price makes the whole race go by the odds passed in; without one, the
    // stored odds stay.
    const bool live = std::any_of(liveOdds.begin(), liveOdds.end(), [](float odds) { return odds > 0; });
    if (live) {
        // A runner missing from liveOdds gets 0 instead of keeping its stored odds, so that prices
        // of two different moments do not mix in one race.
        for (forecast::RunnerFigures& runner : race->runners)
            runner.liveOdds = liveOdds.value(runner.horseNumber, 0.0f);
    }
    const forecast::WeekModel& model = models.modelFor(history, forecast::meetingWeek(race->date));
    forecast::RaceForecast shown;
    // A model that is not ready gives a forecast with a notice and no runners.
    if (!model.ready()) {
        shown.notice = model.shortageText();
        return shown;
    }
    for (const QString& feature : model.features)
        shown.featureCaptions.append(forecast::featureCaption(feature));
    bool market = false;
    for (const forecast::RunnerForecast& runner : forecast::forecastRace(*race, model)) {
        // More contributions than the model has features means that the market added one: with six
        // features, a runner with seven. One such runner is enough for the extra caption, which
        // goes after those of the features.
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
    // Clears the whole day first, so that odds from an earlier run do not survive on runners that
    // the map no longer holds.
    history.executeNamed(QStringLiteral("UPDATE hist_runners SET market_odds = NULL"
                                        " WHERE race_id IN (SELECT race_id FROM hist_races WHERE ymd = :day)"),
                         {{QStringLiteral(":day"), date}});
    for (auto race = market.cbegin(); race != market.cend(); ++race) {
        for (auto runner = race->cbegin(); runner != race->cend(); ++runner) {
            history.executeNamed(QStringLiteral("UPDATE hist_runners SET market_odds = :odds WHERE umaban = :horse"
                                                " AND race_id = (SELECT race_id FROM hist_races WHERE racecd = :race)"),
                                 {{QStringLiteral(":odds"), runner.value()},
                                  {QStringLiteral(":horse"), runner.key()},
                                  {QStringLiteral(":race"), race.key()}});
        }
    }
    // The weeks learn from these odds.
    raiseDayRevision(history, date);
}

// Stores the week's forecast of the day's races, which go by the odds stored
// with them.
void writeFigures(db::Database& history, const QString& date, const forecast::WeekModel& model,
                  const std::vector<forecast::RaceFigures>& races)
{
    // The races carry their code, while hist_runners is updated by race_id; the ids are read once
    // for the day.
    const db::Snapshot raceIds = history.queryNamed(
        QStringLiteral("SELECT racecd, race_id FROM hist_races WHERE ymd = :day"), {{QStringLiteral(":day"), date}});
    QHash<QString, qint64> idOfRace;
    for (qsizetype i = 0; i < raceIds.rowCount(); ++i) {
        idOfRace.insert(raceIds.value(i, QStringLiteral("racecd")).toString(),
                        raceIds.value(i, QStringLiteral("race_id")).toLongLong());
    }
    for (const forecast::RaceFigures& race : races) {
        const std::vector<forecast::RunnerForecast> forecasts = forecast::forecastRace(race, model);
        // No forecasts for a race sets all three probabilities of its runners to NULL, which also
        // removes figures left from an earlier model.
        const bool ready = !forecasts.empty();
        for (size_t i = 0; i < race.runners.size(); ++i) {
            // Relies on forecastRace returning one forecast per runner, in the order of
            // race.runners.
            const forecast::RunnerForecast shown = ready ? forecasts[i] : forecast::RunnerForecast{};
            const bool known = ready && !shown.scratched;
            history.executeNamed(
                QStringLiteral("UPDATE hist_runners SET win_prob = :win, place_prob = :place, index_prob = :index"
                               " WHERE race_id = :race AND umaban = :horse"),
                {{QStringLiteral(":win"), probability(shown.win, known)},
                 {QStringLiteral(":place"), probability(shown.place, known)},
                 {QStringLiteral(":index"), probability(shown.index, known)},
                 {QStringLiteral(":race"), idOfRace.value(race.raceCode)},
                 {QStringLiteral(":horse"), race.runners[i].horseNumber}});
        }
    }
    // The version is set even where the figures came out NULL: the day has been through this
    // version, and daysOfEarlierForecasts no longer counts it.
    history.executeNamed(QStringLiteral("UPDATE hist_days SET forecast_version = :version WHERE ymd = :day"),
                         {{QStringLiteral(":version"), kForecastVersion}, {QStringLiteral(":day"), date}});
    raiseDayRevision(history, date);
}

} // namespace

void writeDayForecasts(db::Database& history, const QString& date, TrainingDays& trainingDays)
{
    const QString week = forecast::meetingWeek(date);
    if (week.isEmpty())
        return;
    // Has to come before racesOfDay, which reads the market_odds stored here. The revision it
    // raises also makes TrainingDays read the day again when a later week learns from it.
    storeMarketOdds(history, date);
    const forecast::WeekModel model = weekModelFor(history, week, trainingDays);
    writeFigures(history, date, model, racesOfDay(history, date));
}

int daysOfEarlierForecasts(db::Database& history)
{
    // NULL needs its own test, since in SQL a comparison of NULL with <> is not true and such days
    // would go uncounted.
    const db::Snapshot days = history.query(
        QStringLiteral("SELECT count(*) FROM hist_days WHERE forecast_version IS NULL OR forecast_version <> ?"),
        {kForecastVersion});
    return days.isEmpty() ? 0 : days.row(0).at(0).toInt();
}

// Only weeks that start after the date can have learnt from its races. For Saturday 20240106 the
// fit of week 20240102 stays, while those from 20240109 on are deleted and the days from then on
// written again.
void refitWeeksAfter(db::Database& history, const QString& date, TrainingDays& trainingDays)
{
    const db::NamedValues after{{QStringLiteral(":date"), date}};
    // Without a later fit nothing has learnt from the date, and the days stay untouched.
    if (history.queryNamed(QStringLiteral("SELECT 1 FROM hist_model_fits WHERE week > :date LIMIT 1"), after).isEmpty())
        return;
    // The old fits have to go before the loop, or weekModelFor would find them and hand them back
    // unchanged.
    history.executeNamed(QStringLiteral("DELETE FROM hist_model_fits WHERE week > :date"), after);
    // The days of a week after the date: from the first Tuesday after it on.
    const QString firstWeek = dayOfWeekAfter(forecast::meetingWeek(date));
    const db::Snapshot days =
        history.queryNamed(QStringLiteral("SELECT ymd FROM hist_days WHERE ymd >= :first ORDER BY ymd"),
                           {{QStringLiteral(":first"), firstWeek}});
    // In ascending order, the first day of each week fits its model, and the next week then finds
    // that one as its starting point.
    for (qsizetype i = 0; i < days.rowCount(); ++i)
        writeDayForecasts(history, days.value(i, QStringLiteral("ymd")).toString(), trainingDays);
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
    // Read after the odds of every day are stored, as these figures include them. The spans given
    // to the walk point into this vector, so it must not change while the walk goes on.
    const std::vector<forecast::RaceFigures> withResults = racesWithResults(history);
    forecast::WeekWalk walk;
    forecast::WeekModel previous;
    forecast::WeekModel model;
    const auto fitWeek = [&](const QString& week) {
        // The races are in date order, so the search finds the first one on or after the week's
        // first day, and the span up to it holds strictly earlier races.
        const auto end =
            std::lower_bound(withResults.begin(), withResults.end(), week,
                             [](const forecast::RaceFigures& race, const QString& day) { return race.date < day; });
        model = walk.fit(week, std::span<const forecast::RaceFigures>(withResults.begin(), end), previous);
        storeWeekModel(history, model);
        // Goes through JSON so that the next fit starts from the same numbers fittedWeekModel
        // would read from the table, with any rounding the text form brings.
        previous = forecast::weekModelFromJson(forecast::toJson(model));
    };
    QString currentWeek;
    for (const QString& date : dates) {
        const QString week = forecast::meetingWeek(date);
        if (week.isEmpty())
            continue;
        // The dates ascend, so the days of a week stand together and each week is fitted once, at
        // its first day.
        if (week != currentWeek) {
            currentWeek = week;
            fitWeek(week);
        }
        writeFigures(history, date, model, racesOfDay(history, date));
    }
    // Fits the week after the last day held as well, so that its model is already stored when its
    // first day is written. With no day in any week there is nothing to fit.
    if (!currentWeek.isEmpty())
        fitWeek(dayOfWeekAfter(currentWeek));
}

} // namespace tarbek::history
