/*
 * Reads stored races out of the history database and builds the back-test's race records from
 * them. One query returns a row per runner, which the loop groups into races; a second returns the
 * payouts of the one bet type, which are attached by race id. Both use the same filter clause and
 * the same bound values, so they select the same races. The runner query has to go first, because
 * it fills the index that the payouts are looked up in.
 */
#include "bets/backtest_history.h"

#include "db/database.h"
#include "db/snapshot.h"
#include "db/statement.h"
#include "forecast/week_model.h"
#include "history/history_report.h"
#include "history/history_store.h"
#include "history/race_results.h"

#include <QHash>

#include <algorithm>

namespace tarbek::bets {

namespace {

// The report's filter over hist_races (alias r), every value bound: an empty
// text or 0 switches its test off.
const QString kFilterClause = QStringLiteral(
    " WHERE (:from = '' OR r.ymd >= :from) AND (:to = '' OR r.ymd <= :to) AND (:venue = '' OR r.venue = :venue)"
    " AND (:surface = '' OR r.surface = :surface) AND (:low = 0 OR r.distance >= :low)"
    " AND (:high = 0 OR r.distance <= :high) AND (:class = '' OR r.class_code = :class)"
    " AND (:pattern = 0 OR r.odds_pattern = :pattern)");

// Gives a value for each placeholder in kFilterClause, so the names here and there must stay in
// step. The distance bands become inclusive limits that neither overlap nor leave a gap: 1400 is
// still Sprint, 1401 already Mile. A limit left at 0 keeps that side open, as for Sprint's low end
// and Long's high end.
db::NamedValues filterValues(const history::ReportFilter& filter)
{
    int low = 0;
    int high = 0;
    switch (filter.distance) {
    case history::DistanceBand::Any:
        break;
    case history::DistanceBand::Sprint:
        high = 1400;
        break;
    case history::DistanceBand::Mile:
        low = 1401;
        high = 1800;
        break;
    case history::DistanceBand::Intermediate:
        low = 1801;
        high = 2200;
        break;
    case history::DistanceBand::Long:
        low = 2201;
        break;
    }
    // Empty, not NULL: a NULL would make every test unknown.
    const auto text = [](const QString& value) { return value.isNull() ? QStringLiteral("") : value; };
    return {{QStringLiteral(":from"), text(filter.from)},
            {QStringLiteral(":to"), text(filter.to)},
            {QStringLiteral(":venue"), text(filter.venue)},
            {QStringLiteral(":surface"), text(filter.surface)},
            {QStringLiteral(":low"), low},
            {QStringLiteral(":high"), high},
            {QStringLiteral(":class"), text(filter.classCode)},
            {QStringLiteral(":pattern"), filter.oddsPattern}};
}

// Takes the list by value, so the caller's copy stays without :bet, a placeholder the runner query
// does not have.
db::NamedValues withType(db::NamedValues values, BetType type)
{
    values.append({QStringLiteral(":bet"), static_cast<int>(type)});
    return values;
}

// The place powers of every stored week's fit. The text is read for its
// powers alone; a week without a fit of this forecast keeps Harville's.
QHash<QString, model::PlacePowers> storedPlacePowers(db::Database& history)
{
    QHash<QString, model::PlacePowers> powers;
    const db::Snapshot fits = history.query(QStringLiteral("SELECT week, model FROM hist_model_fits"));
    for (qsizetype i = 0; i < fits.rowCount(); ++i) {
        const forecast::WeekModel week = forecast::weekModelFromJson(fits.row(i).at(1).toString().toUtf8());
        // Text that yields no week is not stored, so a later lookup of that week falls back to
        // default powers. The key is the week column, not the week named inside the text.
        if (!week.week.isEmpty())
            powers.insert(fits.row(i).at(0).toString(), week.model.place);
    }
    return powers;
}

} // namespace

std::vector<BacktestRace> loadBacktestRaces(db::Database& history, const history::ReportFilter& filter, BetType type)
{
    const db::NamedValues values = filterValues(filter);
    const QHash<QString, model::PlacePowers> powers = storedPlacePowers(history);

    std::vector<BacktestRace> races;
    // Holds positions rather than pointers, because the vector may move its races as it grows.
    QHash<qint64, size_t> indexOfRace;
    // EXISTS keeps one row per runner however many result rows a race has; a join would repeat
    // them. The ordering puts a race's runners next to each other, which the grouping below
    // depends on.
    db::Statement& runners = history.prepared(
        QStringLiteral("SELECT r.race_id, r.ymd, r.racecd, u.umaban, u.bracket, u.win_prob, u.market_odds,"
                       " u.live_odds, EXISTS (SELECT 1 FROM hist_results AS s WHERE s.race_id = r.race_id"
                       " AND s.first <> '') FROM hist_races AS r JOIN hist_runners AS u ON u.race_id = r.race_id") +
        kFilterClause + QStringLiteral(" ORDER BY r.ymd, r.race_id, u.umaban"));
    db::bindNamedAndExec(runners, values);
    qint64 current = -1;
    QString currentWeek;
    model::PlacePowers weekPowers;
    while (runners.next()) {
        // A change of race id opens a new race. The empty test covers the first row, so the
        // starting value of current does not matter.
        if (races.empty() || runners.int64(0) != current) {
            current = runners.int64(0);
            indexOfRace.insert(current, races.size());
            races.emplace_back();
            BacktestRace& race = races.back();
            race.date = runners.text(1);
            race.raceCode = runners.text(2);
            race.hasResult = runners.int64(8) != 0;
            const QString week = forecast::meetingWeek(race.date);
            // The powers are looked up again only when the week changes, which in date order is
            // seldom.
            if (week != currentWeek) {
                currentWeek = week;
                weekPowers = powers.value(week);
            }
            race.secondPower = weekPowers.second;
            race.thirdPower = weekPowers.third;
        }
        BacktestRunner runner;
        runner.horseNumber = static_cast<int>(runners.int64(3));
        runner.bracket = runners.isNull(4) ? 0 : static_cast<int>(runners.int64(4));
        // A missing 勝率 leaves the runner's default in place, while missing odds below become 0.
        if (!runners.isNull(5))
            runner.win = runners.real(5);
        runner.odds = runners.isNull(6) ? 0 : runners.real(6);
        // NULL live odds mean that none were recorded, which is no scratching; a stored value of 0
        // or less is.
        runner.refunded = !runners.isNull(7) && runners.real(7) <= 0;
        races.back().runners.push_back(runner);
    }
    runners.finish();

    db::Statement& payouts =
        history.prepared(QStringLiteral("SELECT p.race_id, p.combination, p.payout FROM hist_races AS r"
                                        " JOIN hist_payouts AS p ON p.race_id = r.race_id") +
                         kFilterClause + QStringLiteral(" AND p.bet = :bet"));
    db::bindNamedAndExec(payouts, withType(values, type));
    // Converts by number, so BetType and history::BetKind must give the same bet the same value.
    // The :bet parameter rests on those numbers too.
    const auto kind = static_cast<history::BetKind>(static_cast<int>(type));
    while (payouts.next()) {
        const auto found = indexOfRace.constFind(payouts.int64(0));
        // This query does not join the runners, so it can return a race that has none and was
        // therefore never loaded.
        if (found == indexOfRace.constEnd())
            continue;
        QList<int> numbers = history::combinationNumbers(kind, payouts.text(1));
        // payout.numbers has three places; a longer list would write past its end, and an empty
        // one names no combination.
        if (numbers.isEmpty() || numbers.size() > 3)
            continue;
        // The combinations whose order does not count are matched in
        // ascending order, however a source wrote them.
        if (!ordered(type))
            std::sort(numbers.begin(), numbers.end());
        BacktestPayout payout;
        payout.type = type;
        for (qsizetype i = 0; i < numbers.size(); ++i)
            payout.numbers[static_cast<size_t>(i)] = numbers.at(i);
        payout.yen = payouts.int64(2);
        // Appended rather than assigned, since one race can pay several combinations of a type, as
        // 複勝 does.
        races[*found].payouts.push_back(payout);
    }
    payouts.finish();
    return races;
}

} // namespace tarbek::bets
