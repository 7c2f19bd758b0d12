/*
 * Copies race days and results from the race database into the history and keeps the history's
 * forecasts in step with them. recordDay and recordResults are the outer calls, which turn
 * exceptions into a HistoryWrite; beneath them writeDay and writeResults each do their work in one
 * transaction. A day still in the race database is deleted and written again whole, once its live
 * odds, revision and old results have been read; an older date has just its results replaced.
 * Where results differ afterwards, the later weeks are fitted again before the day's forecasts are
 * written.
 */
#include "history/history_writer.h"

#include "app/app_folders.h"
#include "codes/code_tables.h"
#include "common/clock.h"
#include "common/japan_time.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "forecast/race_figures.h"
#include "history/day_revision.h"
#include "history/forecast_store.h"
#include "history/history_store.h"
#include "history/odds_snapshots.h"
#include "history/race_results.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace tarbek::history {

namespace {

// A null that still carries a type becomes a plain empty QVariant, so it is stored as no value.
// Zero is a value and passes unchanged.
QVariant nullable(const QVariant& value)
{
    return value.isNull() ? QVariant() : value;
}

// A null gives an empty text, so callers can test isEmpty() without asking for null first.
QString trimmed(const QVariant& value)
{
    return value.toString().trimmed();
}

} // namespace

// The days come as eight digits, year first: ne 2024, ga 3, hi 9 gives "20240309". The fixed width
// makes text order the same as date order, which ORDER BY 1 here and the sort in refitAfterChanges
// go by. Rows without ne are left out, as they are in kCardRaces, so a day is listed here exactly
// when writeRaces has races for it.
QStringList raceDbDays(db::Database& raceDb)
{
    const db::Snapshot days = raceDb.query(QStringLiteral(
        "SELECT DISTINCT printf('%04d%02d%02d', ne, ga, hi) AS ymd FROM W_DEN1 WHERE ne IS NOT NULL ORDER BY 1"));
    QStringList dates;
    for (qsizetype i = 0; i < days.rowCount(); ++i)
        dates.append(days.value(i, QStringLiteral("ymd")).toString());
    return dates;
}

namespace {

// The last live odds the history holds for the runners of the given days, by
// race code and horse number: a day imported again has no live odds in the
// race database until the next download, and must not lose them.
QHash<QString, QVariant> keptLiveOdds(db::Database& history, const QStringList& dates)
{
    // Has to run before deleteDays, which removes the rows read here.
    QHash<QString, QVariant> odds;
    for (const QString& date : dates) {
        const db::Snapshot rows =
            history.queryNamed(QStringLiteral("SELECT h.racecd AS racecd, r.umaban AS umaban, r.live_odds AS live_odds"
                                              " FROM hist_runners AS r JOIN hist_races AS h ON h.race_id = r.race_id"
                                              " WHERE h.ymd = :day AND r.live_odds IS NOT NULL"),
                               {{QStringLiteral(":day"), date}});
        for (qsizetype i = 0; i < rows.rowCount(); ++i) {
            // The tab keeps race code and horse number apart in the key. writeRaces builds its
            // lookup key the same way, with the number passed through toInt; a change to one has
            // to be made in the other.
            odds.insert(rows.value(i, QStringLiteral("racecd")).toString() + u'\t' +
                            QString::number(rows.value(i, QStringLiteral("umaban")).toInt()),
                        rows.value(i, QStringLiteral("live_odds")));
        }
    }
    return odds;
}

// Clears the days so that writeRaces can insert them afresh. hist_odds, hist_marks and hist_notes
// are not touched: they are keyed by race code or horse code, not by race_id, so their rows still
// fit once the races have new ids.
void deleteDays(db::Database& history, const QStringList& dates)
{
    for (const QString& date : dates) {
        const db::NamedValues day{{QStringLiteral(":day"), date}};
        // These tables hold no date and find their rows through hist_races, so they have to be
        // emptied before the races are deleted. The other way round the subquery would find
        // nothing and their rows would stay behind.
        for (const char* table : {"hist_runners", "hist_payouts", "hist_results"}) {
            history.executeNamed(QStringLiteral("DELETE FROM %1 WHERE race_id IN"
                                                " (SELECT race_id FROM hist_races WHERE ymd = :day)")
                                     .arg(QLatin1String(table)),
                                 day);
        }
        history.executeNamed(QStringLiteral("DELETE FROM hist_races WHERE ymd = :day"), day);
        history.executeNamed(QStringLiteral("DELETE FROM hist_days WHERE ymd = :day"), day);
    }
}

// A dead heat puts several numbers in one place: 5 and 7 become "5,7". A place with no numbers
// becomes an empty text.
QString placesText(const QList<int>& numbers)
{
    QStringList texts;
    for (int number : numbers)
        texts.append(QString::number(number));
    return texts.join(u',');
}

// Replaces the results of the history's races of one date with those of
// K_seiseki; races without a K_seiseki row keep none.
void writeResultsOfDate(db::Database& history, db::Database& raceDb, const QString& date)
{
    const db::Snapshot races =
        history.queryNamed(QStringLiteral("SELECT race_id, venue, race_no FROM hist_races WHERE ymd = :day"),
                           {{QStringLiteral(":day"), date}});
    // A date the history holds no races for is left alone, and its revision is not raised.
    if (races.isEmpty())
        return;
    // K_seiseki rows are matched by venue name and race number, so the history's races are indexed
    // by that pair to reach their race_id.
    QHash<QString, qint64> raceIds;
    for (qsizetype i = 0; i < races.rowCount(); ++i) {
        const qint64 raceId = races.value(i, QStringLiteral("race_id")).toLongLong();
        raceIds.insert(races.value(i, QStringLiteral("venue")).toString() + u'\t' +
                           QString::number(races.value(i, QStringLiteral("race_no")).toInt()),
                       raceId);
        // The old rows go for each race of the date, before it is known whether K_seiseki has new
        // ones. This is what makes a second call replace the results instead of adding the payouts
        // twice.
        const db::NamedValues race{{QStringLiteral(":race_id"), raceId}};
        history.executeNamed(QStringLiteral("DELETE FROM hist_payouts WHERE race_id = :race_id"), race);
        history.executeNamed(QStringLiteral("DELETE FROM hist_results WHERE race_id = :race_id"), race);
    }
    // Raised even when the new results turn out equal to the old ones, so training races kept from
    // an earlier reading of this day are read again.
    raiseDayRevision(history, date);

    db::Snapshot rows = raceDb.query(QStringLiteral("SELECT * FROM K_seiseki WHERE ymd = ?"), {date});
    // The snapshot is walked by its cursor, not by index, because payoutsOfRow reads the row the
    // cursor stands on.
    for (; !rows.atEnd(); rows.moveNext()) {
        const QString key = rows.value(QStringLiteral("basyo")).toString() + u'\t' +
                            QString::number(rows.value(QStringLiteral("rno")).toInt());
        const auto raceId = raceIds.constFind(key);
        // K_seiseki may know races of this date that the history does not; they are passed over.
        if (raceId == raceIds.constEnd())
            continue;
        const QList<Payout> payouts = payoutsOfRow(rows);
        // A row without payouts gives the race no hist_results row either, so to resultsOfDate the
        // race has no results yet.
        if (payouts.isEmpty())
            continue;
        // The placed horses are worked out from the payouts themselves, which is why an empty list
        // had to be ruled out first.
        const FinishingPlaces places = finishingPlaces(payouts);
        history.executeNamed(QStringLiteral("INSERT INTO hist_results (race_id, first, second, third)"
                                            " VALUES (:race_id, :first, :second, :third)"),
                             {{QStringLiteral(":race_id"), *raceId},
                              {QStringLiteral(":first"), placesText(places.first)},
                              {QStringLiteral(":second"), placesText(places.second)},
                              {QStringLiteral(":third"), placesText(places.third)}});
        for (const Payout& payout : payouts) {
            history.executeNamed(QStringLiteral("INSERT INTO hist_payouts (race_id, bet, combination, payout)"
                                                " VALUES (:race_id, :bet, :combination, :payout)"),
                                 {{QStringLiteral(":race_id"), *raceId},
                                  {QStringLiteral(":bet"), static_cast<int>(payout.bet)},
                                  {QStringLiteral(":combination"), combinationText(payout)},
                                  {QStringLiteral(":payout"), payout.yen}});
        }
    }
}

// A figure the runner has, or NULL.
QVariant optionalFigure(const std::optional<double>& figure)
{
    return figure ? QVariant(*figure) : QVariant();
}

// RATING as the card holds it: a number, or NULL for a text that is none.
QVariant ratingOf(const QVariant& rating)
{
    // " 54.5 " gives 54.5, while an empty text or "-" fails to parse and gives NULL. A missing
    // rating is thus kept apart from a rating of 0.
    bool ok = false;
    const double value = rating.toString().trimmed().toDouble(&ok);
    return ok ? QVariant(value) : QVariant();
}

// 発走 as the race card holds it ("15:40"), or NULL when it holds no time.
QVariant postTimeOf(const QVariant& hasou)
{
    // "9:05" is stored as "09:05". With two digits for the hour, stored times compare correctly as
    // text; without the zero "9:05" would sort after "15:40".
    const QTime time = QTime::fromString(hasou.toString().trimmed(), QStringLiteral("H:mm"));
    return time.isValid() ? QVariant(time.toString(QStringLiteral("HH:mm"))) : QVariant();
}

// An INSERT whose columns are the names of the values it stores (":venue"
// fills venue), each value bound to the parameter of its column's name. The
// statement is written once, from its first row.
class NamedInsert {
public:
    explicit NamedInsert(QString into) : m_into(std::move(into)) {}

    void insert(db::Database& history, const db::NamedValues& row)
    {
        // Later rows reuse this statement, so one NamedInsert must be given the same names for
        // each row. Names are pasted into the SQL as they are and must come from the code, not
        // from data. With ":racecd" and ":ymd" the text becomes "INSERT INTO hist_races (racecd,
        // ymd) VALUES (:racecd, :ymd)". A table column that is not named gets its default, or
        // NULL.
        if (m_sql.isEmpty()) {
            QStringList columns;
            QStringList parameters;
            for (const db::NamedValue& value : row) {
                // Drops the leading colon: ":venue" names the column venue.
                columns.append(value.name.mid(1));
                parameters.append(value.name);
            }
            m_sql = m_into + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                    parameters.join(QStringLiteral(", ")) + u')';
        }
        history.executeNamed(m_sql, row);
    }

private:
    QString m_into;
    QString m_sql;
};

// The race database's races, each figure under the name of the history's
// column it fills, where it has one.
const QString kCardRaces = QStringLiteral(
    "SELECT r.RACECD AS racecd, printf('%04d%02d%02d', r.ne, r.ga, r.hi) AS ymd, r.basyocd AS venue_code,"
    " r.basyo AS venue, r.SHIBADA AS surface_code, r.kyori AS distance, r.JYOKEN1 AS class_code,"
    " r.\"パターン\" AS odds_pattern, r.HASOU AS hasou,"
    " (SELECT count(*) FROM W_DEN2 AS d WHERE d.RACECD = r.RACECD) AS runner_count,"
    " (SELECT count(*) FROM W_DEN1 AS v WHERE substr(v.RACECD, 1, 10) = substr(r.RACECD, 1, 10)) AS venue_races"
    " FROM W_DEN1 AS r WHERE r.ne IS NOT NULL ORDER BY r.RACECD");

// The race database's runners in the card's order: total rate, best first,
// then horse number (a race without figures, a newcomer race, by horse
// number alone). Named as kCardRaces.
const QString kCardRunners = QStringLiteral(
    "SELECT d.RACECD AS racecd, d.umaban AS umaban, d.WAKBAN AS bracket, d.UMACD AS horse_code,"
    " d.KBAMEI AS horse_name, d.BKISYCD AS jockey_code, d.BKISYU AS jockey_name, d.BKYUSCD AS trainer_code,"
    " d.BKYUSYA AS trainer_name, u.SYUBOCD AS sire_code, u.Fname AS sire_name, f.odds AS forecast_odds,"
    " l.odds AS live_odds, d.\"基準指数\" AS base_index, d.\"総合率\" AS total_rate, d.\"RT順位\" AS rt_rank,"
    " d.\"人気順位\" AS ninki_rank, d.\"WP順位\" AS wp_rank, d.\"加算1\" AS points1, d.\"加算2\" AS points2,"
    " d.\"加算3\" AS points3, d.\"加算4\" AS points4, d.RATING AS rating, d.\"スピード指数\" AS speed_figures"
    " FROM W_DEN2 AS d"
    " LEFT JOIN W_DEN1 AS r ON r.RACECD = d.RACECD"
    " LEFT JOIN W_UMA AS u ON u.UMACD = d.UMACD"
    " LEFT JOIN K_odds AS f ON f.RACECD = d.RACECD AND f.umaban = d.umaban AND f.kaisu = 0"
    " LEFT JOIN K_odds AS l ON l.ymd = printf('%04d%02d%02d', r.ne, r.ga, r.hi) AND l.basyo = r.basyo"
    "  AND l.rno = CAST(substr(d.RACECD, 11, 2) AS INTEGER) AND l.umaban = d.umaban AND l.kaisu = 1"
    " ORDER BY d.RACECD, d.\"総合率\" DESC, d.umaban");

// A race of kCardRaces as hist_races stores it.
db::NamedValues storedRace(const db::Snapshot& races, qsizetype row)
{
    const auto field = [&races, row](const QString& column) { return races.value(row, column); };
    // Trimmed before it is cut up below, since the race number is taken by position and a leading
    // space would shift it.
    const QString raceCode = trimmed(field(QStringLiteral("racecd")));
    const QString surfaceCode = trimmed(field(QStringLiteral("surface_code")));
    // The race number is the eleventh and twelfth characters of the race code: "202405020811"
    // gives "11" and so 11. mid counts from 0, so 10 here is the same place as 11 in the substr of
    // kCardRunners. The names are also the column names of the INSERT, so each must exist in
    // hist_races.
    return {
        {QStringLiteral(":racecd"), raceCode},
        {QStringLiteral(":ymd"), field(QStringLiteral("ymd"))},
        {QStringLiteral(":venue_code"), trimmed(field(QStringLiteral("venue_code")))},
        {QStringLiteral(":venue"), trimmed(field(QStringLiteral("venue")))},
        {QStringLiteral(":race_no"), raceCode.mid(10, 2).toInt()},
        {QStringLiteral(":surface"),
         surfaceCode.isEmpty() ? QString() : codes::GetCodeName(QStringLiteral("SIBADA"), surfaceCode)},
        {QStringLiteral(":distance"), nullable(field(QStringLiteral("distance")))},
        {QStringLiteral(":class_code"), trimmed(field(QStringLiteral("class_code")))},
        {QStringLiteral(":runner_count"), field(QStringLiteral("runner_count"))},
        {QStringLiteral(":odds_pattern"), nullable(field(QStringLiteral("odds_pattern")))},
        {QStringLiteral(":venue_races"), field(QStringLiteral("venue_races"))},
        {QStringLiteral(":post_time"), postTimeOf(field(QStringLiteral("hasou")))},
    };
}

// A runner of kCardRunners as hist_runners stores it, in its race and at its
// place in the card's order, with the live odds it goes by.
db::NamedValues storedRunner(const db::Snapshot& runners, qsizetype row, qint64 raceId, int cardRank,
                             const QVariant& liveOdds)
{
    const auto field = [&runners, row](const QString& column) { return runners.value(row, column); };
    // One text from the card holds the horse's past speed figures; best, last, mean and the count
    // of runs all come from it. Figures that cannot be given are stored as NULL through
    // optionalFigure.
    const forecast::SpeedFigures speed = forecast::speedFigures(field(QStringLiteral("speed_figures")).toString());
    // Odds, index, rate and ranks stay NULL when the card has none, while a missing bracket or
    // points value becomes 0 through toInt. market_odds, win_prob, place_prob and index_prob are
    // not among these names, so a freshly written runner has NULL in them.
    return {
        {QStringLiteral(":race_id"), raceId},
        {QStringLiteral(":umaban"), field(QStringLiteral("umaban")).toInt()},
        {QStringLiteral(":bracket"), trimmed(field(QStringLiteral("bracket"))).toInt()},
        {QStringLiteral(":horse_code"), trimmed(field(QStringLiteral("horse_code")))},
        {QStringLiteral(":horse_name"), trimmed(field(QStringLiteral("horse_name")))},
        {QStringLiteral(":jockey_code"), trimmed(field(QStringLiteral("jockey_code")))},
        {QStringLiteral(":jockey_name"), trimmed(field(QStringLiteral("jockey_name")))},
        {QStringLiteral(":trainer_code"), trimmed(field(QStringLiteral("trainer_code")))},
        {QStringLiteral(":trainer_name"), trimmed(field(QStringLiteral("trainer_name")))},
        {QStringLiteral(":sire_code"), trimmed(field(QStringLiteral("sire_code")))},
        {QStringLiteral(":sire_name"), trimmed(field(QStringLiteral("sire_name")))},
        {QStringLiteral(":forecast_odds"), nullable(field(QStringLiteral("forecast_odds")))},
        {QStringLiteral(":live_odds"), liveOdds},
        {QStringLiteral(":base_index"), nullable(field(QStringLiteral("base_index")))},
        {QStringLiteral(":total_rate"), nullable(field(QStringLiteral("total_rate")))},
        {QStringLiteral(":card_rank"), cardRank},
        {QStringLiteral(":rt_rank"), nullable(field(QStringLiteral("rt_rank")))},
        {QStringLiteral(":ninki_rank"), nullable(field(QStringLiteral("ninki_rank")))},
        {QStringLiteral(":wp_rank"), nullable(field(QStringLiteral("wp_rank")))},
        {QStringLiteral(":points1"), field(QStringLiteral("points1")).toInt()},
        {QStringLiteral(":points2"), field(QStringLiteral("points2")).toInt()},
        {QStringLiteral(":points3"), field(QStringLiteral("points3")).toInt()},
        {QStringLiteral(":points4"), field(QStringLiteral("points4")).toInt()},
        {QStringLiteral(":rating"), ratingOf(field(QStringLiteral("rating")))},
        {QStringLiteral(":best_speed"), optionalFigure(speed.best)},
        {QStringLiteral(":last_speed"), optionalFigure(speed.last)},
        {QStringLiteral(":mean_speed"), optionalFigure(speed.mean)},
        {QStringLiteral(":speed_runs"), speed.runs},
    };
}

// Expects the days of the race database to be gone from the history already: racecd is unique in
// hist_races, so a race still there would make the insert fail.
void writeRaces(db::Database& history, db::Database& raceDb, const QHash<QString, QVariant>& keptLive)
{
    const db::Snapshot races = raceDb.query(kCardRaces);
    NamedInsert raceRow(QStringLiteral("INSERT INTO hist_races"));
    QHash<QString, qint64> raceIds;
    for (qsizetype i = 0; i < races.rowCount(); ++i) {
        raceRow.insert(history, storedRace(races, i));
        // last_insert_rowid() speaks of the latest insert on this connection, so it is asked right
        // after each race, before anything else is inserted. race_id is the table's integer
        // primary key and therefore the same number.
        raceIds.insert(trimmed(races.value(i, QStringLiteral("racecd"))),
                       history.query(QStringLiteral("SELECT last_insert_rowid() AS race_id"))
                           .value(0, QStringLiteral("race_id"))
                           .toLongLong());
    }

    const db::Snapshot runners = raceDb.query(kCardRunners);
    // The joins of kCardRunners can give a runner more than one row, for example when W_UMA holds
    // its horse code twice. OR REPLACE then keeps the later row, where a plain INSERT would break
    // the primary key and fail the write.
    NamedInsert runnerRow(QStringLiteral("INSERT OR REPLACE INTO hist_runners"));
    QString currentRace;
    int cardRank = 0;
    for (qsizetype i = 0; i < runners.rowCount(); ++i) {
        const QString raceCode = trimmed(runners.value(i, QStringLiteral("racecd")));
        const auto raceId = raceIds.constFind(raceCode);
        // A runner whose race was not written above, such as one of a race without ne, has no
        // race_id to go under.
        if (raceId == raceIds.constEnd())
            continue;
        // Works because kCardRunners sorts by race code first, so a race's runners stand together.
        // In another order the rank would start again in the middle of a race.
        if (raceCode != currentRace) {
            currentRace = raceCode;
            cardRank = 0;
        }
        // The rank is the place in the query's order, and equal rates do not share one: horse 4 at
        // 80 and horses 9 and 2 both at 75 get rank 1 for horse 4, 2 for horse 2 and 3 for horse
        // 9.
        ++cardRank;
        QVariant live = nullable(runners.value(i, QStringLiteral("live_odds")));
        // Odds in the race database win over kept ones. A runner with neither finds no entry in
        // the hash, gets an empty QVariant and is stored with NULL.
        if (live.isNull())
            live =
                keptLive.value(raceCode + u'\t' + QString::number(runners.value(i, QStringLiteral("umaban")).toInt()));
        runnerRow.insert(history, storedRunner(runners, i, *raceId, cardRank, live));
    }
}

// The results the history holds for a date, as one text to compare.
QString resultsOfDate(db::Database& history, const QString& date)
{
    // A race stored with "3", "5,7" and an empty third reads "202405020811/3/5,7/". The fixed
    // order by race code keeps equal results equal as text. Payout amounts are not part of it, so
    // a corrected payout with the same placings does not count as a change. Races without results
    // do not appear.
    const db::Snapshot rows = history.queryNamed(
        QStringLiteral("SELECT r.racecd, s.first, s.second, s.third FROM hist_races AS r"
                       " JOIN hist_results AS s ON s.race_id = r.race_id WHERE r.ymd = :day ORDER BY r.racecd"),
        {{QStringLiteral(":day"), date}});
    QStringList lines;
    for (qsizetype i = 0; i < rows.rowCount(); ++i) {
        QStringList fields;
        for (const QVariant& field : rows.row(i))
            fields.append(field.toString());
        lines.append(fields.join(u'/'));
    }
    return lines.join(u';');
}

// Results that changed are learnt from by the weeks after them: those are
// fitted again from the earliest change on.
void refitAfterChanges(db::Database& history, QStringList changedDates, TrainingDays& trainingDays)
{
    // Unchanged results leave the fits as they are, which spares the refit when a day is simply
    // imported again.
    if (changedDates.isEmpty())
        return;
    // The list may be out of order: writeResults takes dates in its caller's order, and
    // writeWholeDay appends its own behind them. The parameter is a copy, so the caller's list is
    // not reordered.
    std::sort(changedDates.begin(), changedDates.end());
    refitWeeksAfter(history, changedDates.front(), trainingDays);
}

void writeWholeDay(db::Database& history, db::Database& raceDb, const QDateTime& writtenAt, QStringList& changed,
                   TrainingDays& trainingDays)
{
    // Everything the history must carry over or compare is read first: results, live odds and
    // revisions. After deleteDays none of it can be had any more.
    const QStringList dates = raceDbDays(raceDb);
    QHash<QString, QString> resultsBefore;
    for (const QString& date : dates)
        resultsBefore.insert(date, resultsOfDate(history, date));
    const QHash<QString, QVariant> keptLive = keptLiveOdds(history, dates);
    // A day written again goes on from its revision: what a run kept of it
    // before is then no longer taken for it.
    const QHash<QString, qint64> revisions = dayRevisions(history, dates);
    deleteDays(history, dates);
    writeRaces(history, raceDb, keptLive);
    const QString stamp = common::japanStamp(writtenAt);
    for (const QString& date : dates) {
        // A day last at revision 4 is inserted with 5, a day new to the history with 1;
        // writeResultsOfDate then raises it once more. Starting again from 0 could bring back a
        // number at which a run has already read the day.
        history.executeNamed(
            QStringLiteral("INSERT INTO hist_days (ymd, written_at, revision) VALUES (:day, :written_at, :revision)"),
            {{QStringLiteral(":day"), date},
             {QStringLiteral(":written_at"), stamp},
             {QStringLiteral(":revision"), revisions.value(date, 0) + 1}});
        writeResultsOfDate(history, raceDb, date);
        // The day's results were deleted with it, so the comparison goes by the text taken at the
        // start. Results that came back the same cause no refit. The date joins those the caller
        // has already put in the list.
        if (resultsOfDate(history, date) != resultsBefore.value(date))
            changed.append(date);
    }
    refitAfterChanges(history, changed, trainingDays);
    // The day's own week learns only from the days before it, so its
    // forecast is the same whatever results the day itself has.
    for (const QString& date : dates)
        writeDayForecasts(history, date, trainingDays);
}

// Runs a write in one transaction, through the run's training days or,
// without a run, days of its own. A write that fails lets go of what the run
// kept: the rollback takes back the revisions at which it was read.
template <typename Write> void writeInOneTransaction(db::Database& history, TrainingDays* runDays, const Write& write)
{
    // Stands in when the caller lends no training days, so the write functions can take a
    // reference and need no check for null.
    TrainingDays ownDays;
    TrainingDays& trainingDays = runDays ? *runDays : ownDays;
    try {
        // Declared inside the try block so that it is destroyed, and an uncommitted write rolled
        // back, before the catch block runs.
        db::Database::Transaction transaction(history);
        write(trainingDays);
        transaction.commit();
    } catch (...) {
        // Suppose a day at revision 4 is raised to 5 and read, and the write then fails. The
        // rollback returns it to 4, and the next write makes it 5 again with other contents; the
        // kept races would pass for current if they were not dropped here.
        trainingDays.forget();
        throw;
    }
}

} // namespace

// Writes each day the race database holds, which may be more than one, and either all of them
// arrive or none.
void writeDay(db::Database& history, db::Database& raceDb, const QDateTime& writtenAt, TrainingDays* trainingDays)
{
    writeInOneTransaction(history, trainingDays, [&](TrainingDays& days) {
        QStringList changed;
        writeWholeDay(history, raceDb, writtenAt, changed, days);
    });
}

void writeResults(db::Database& history, db::Database& raceDb, const QDateTime& writtenAt, const QStringList& dates,
                  TrainingDays* trainingDays)
{
    QStringList wanted = dates;
    // An empty list stands for all dates K_seiseki has.
    if (wanted.isEmpty()) {
        const db::Snapshot all = raceDb.query(QStringLiteral("SELECT DISTINCT ymd AS ymd FROM K_seiseki ORDER BY ymd"));
        for (qsizetype i = 0; i < all.rowCount(); ++i)
            wanted.append(all.value(i, QStringLiteral("ymd")).toString());
    }
    const QStringList current = raceDbDays(raceDb);
    // A wanted date that is still in the race database switches from replacing results to writing
    // whole days, and that covers all days the race database holds, not just the wanted one.
    const bool includesCurrentDay =
        std::any_of(current.begin(), current.end(), [&wanted](const QString& day) { return wanted.contains(day); });
    writeInOneTransaction(history, trainingDays, [&](TrainingDays& days) {
        QStringList changed;
        for (const QString& date : wanted) {
            // Left to writeWholeDay below, which writes the results along with the card.
            if (current.contains(date))
                continue;
            // For a date the history does not hold, both texts are empty, so it never enters the
            // list of changes.
            const QString before = resultsOfDate(history, date);
            writeResultsOfDate(history, raceDb, date);
            if (resultsOfDate(history, date) != before)
                changed.append(date);
        }
        // The changed past dates are handed on, so a single refit starts from the earliest change
        // of both kinds. With 20240504 changed here and 20240511 changed in writeWholeDay, the
        // weeks after 20240504 are fitted once. Calling refitAfterChanges in this branch as well
        // would do that work twice.
        if (includesCurrentDay)
            writeWholeDay(history, raceDb, writtenAt, changed, days);
        else
            refitAfterChanges(history, changed, days);
    });
}

// The message tells the user that the history could not be written and that the data just loaded
// can still be used; the exception's own text follows on a new line, read as UTF-8.
HistoryWrite HistoryWrite::failed(const char* what)
{
    return HistoryWrite{
        .status = Status::NotWritten,
        .message =
            QString::fromUtf16(u"履歴（history.db）に書き込めませんでした。読込んだデータはそのまま使えます。\n") +
            QString::fromUtf8(what)};
}

// A failure comes back as a value instead of an exception, because the import into the race
// database stands whether or not the history could be written.
HistoryWrite recordDay(const app::AppFolders& folders, db::Database& raceDb, const common::Clock& clock,
                       const DayRecording& recording)
{
    try {
        db::Database ownHistory;
        // A history the caller already holds open is used as it is and stays open. Otherwise
        // ownHistory is opened, and it is declared outside the if because the pointer must stay
        // valid until the last write below.
        db::Database* history = recording.heldHistory;
        if (!history) {
            openHistory(ownHistory, folders.historyPath());
            history = &ownHistory;
        }
        writeDay(*history, raceDb, clock.now(), recording.trainingDays);
        // An invalid time means there are no forecast points to record. This runs after writeDay
        // has finished its transaction, so a failure here is reported as not written although the
        // day itself is already stored.
        if (recording.forecastAt.isValid())
            writeForecastPoints(*history, raceDb, recording.forecastAt);
        return {};
    } catch (const std::exception& error) {
        return HistoryWrite::failed(error.what());
    }
}

HistoryWrite recordResults(const app::AppFolders& folders, db::Database& raceDb, const common::Clock& clock,
                           const QStringList& dates)
{
    try {
        db::Database history;
        openHistory(history, folders.historyPath());
        // No training days are lent, so the write uses its own. The clock's time matters just when
        // a whole day is written again; replacing results alone does not change written_at.
        writeResults(history, raceDb, clock.now(), dates);
        return {};
    } catch (const std::exception& error) {
        return HistoryWrite::failed(error.what());
    }
}

QString historyFailureTitle()
{
    return QString::fromUtf16(u"履歴");
}

// "ab240309.lzh" gives "20240309" and "KD3_HB990106.LZH" gives "19990106". A name of another form
// gives an empty text. Month and day are taken as they stand, four digits without a check that
// they form a date.
QString raceDateOfArchive(const QString& archiveName)
{
    static const QRegularExpression pattern(QStringLiteral("^(?:ab|kd3_ib|hb|kd3_hb)(\\d{2})(\\d{4})\\.lzh$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(archiveName);
    if (!match.hasMatch())
        return {};
    // Two-digit years from 90 on belong to the 1900s and the rest to the 2000s, so the range runs
    // from 1990 to 2089.
    const int year = match.captured(1).toInt();
    return QString::number(year >= 90 ? 1900 + year : 2000 + year) + match.captured(2);
}

} // namespace tarbek::history
