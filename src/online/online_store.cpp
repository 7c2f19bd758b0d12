/*
 * Reads and writes the race database for the online downloads: the meetings and races to ask for,
 * the runners on a card, and the odds and payouts received. Lookups of a single race go through
 * raceRow; GetRno reads a flag column of W_DEN1 that SetRnoIpat sets to 1, after which GetRno
 * answers false for that race. storeWinOdds and storeRacePayout each write one parsed result in
 * one transaction, with the card's race code in their rows.
 */
#include "online/online_store.h"

#include "db/database.h"
#include "db/snapshot.h"
#include "db/table.h"
#include "online/odds_page.h"
#include "online/payout_page.h"

#include <QDate>

namespace tarbek::online {
namespace {

const QStringList kOddsFlags{QStringLiteral("oddstan"), QStringLiteral("oddsuma"), QStringLiteral("oddsumatan"),
                             QStringLiteral("odds3fuku"), QStringLiteral("oddswide")};

bool isFlagName(const QString& flag)
{
    return kOddsFlags.contains(flag, Qt::CaseInsensitive);
}

bool isUnset(const QVariant& value)
{
    return value.isNull() || value.toString().trimmed().isEmpty() || value.toDouble() == 0;
}

QString twoDigits(int race)
{
    return QStringLiteral("%1").arg(race, 2, 10, QLatin1Char('0'));
}

QString nullToSpace(const QVariant& value)
{
    return value.isNull() ? QStringLiteral("\u3000") : value.toString();
}

// The race of W_DEN1 on that date and venue, by its two-digit number.
db::Snapshot raceRow(db::Database& database, const QString& date, const QString& venue, int race)
{
    // The date is yyyymmdd and its parts are compared as numbers: 20240107 gives 2024, 1 and 7,
    // while race 5 is looked up as the text 05.
    return database.query(
        QStringLiteral("SELECT * FROM W_DEN1 WHERE ne=? AND ga=? AND hi=? AND basyo=? AND RACE=?"),
        {date.left(4).toInt(), date.mid(4, 2).toInt(), date.mid(6, 2).toInt(), venue, twoDigits(race)});
}

} // namespace

QList<IpatMeeting> GetKaisaichiIpat(db::Database& database)
{
    QList<IpatMeeting> meetings;
    db::Snapshot rows = database.query(QStringLiteral("SELECT * FROM T_kaisaiti ORDER BY kno"));
    for (; !rows.atEnd() && meetings.size() < 3; rows.moveNext()) {
        meetings.append({rows.value(QStringLiteral("kaisaiti")).toString(),
                         nullToSpace(rows.value(QStringLiteral("kai"))),
                         nullToSpace(rows.value(QStringLiteral("RACECD")))});
    }
    return meetings;
}

// True only for a race on the card with a runner count and the flag still unset; an unknown flag
// gives false before it is read as a column.
bool GetRno(db::Database& database, const QString& date, const QString& venue, int race, const QString& flag)
{
    const db::Snapshot row = raceRow(database, date, venue, race);
    if (row.isEmpty() || isUnset(row.value(QStringLiteral("TOSU"))))
        return false;
    if (!isFlagName(flag))
        return false;
    return isUnset(row.value(flag));
}

// Finds the row by its key, the prefix followed by the two-digit race number, so the date is not
// needed; a race not found changes nothing.
void SetRnoIpat(db::Database& database, const QString& /*date*/, const QString& prefix, int race, const QString& flag)
{
    db::Table table = database.openTable(QStringLiteral("W_DEN1"));
    table.setIndex(QStringLiteral("PKEY"));
    if (!table.seek({prefix + twoDigits(race)}))
        return;
    table.edit();
    if (isFlagName(flag))
        table.set(flag, 1);
    table.update();
}

int runnersOnCard(db::Database& database, const QString& date, const QString& venue, int race)
{
    const db::Snapshot row = raceRow(database, date, venue, race);
    return row.isEmpty() ? 0 : row.value(QStringLiteral("TOSU")).toInt();
}

qsizetype racesOnCard(db::Database& database, const QString& date, const QString& venue)
{
    const db::Snapshot count =
        database.query(QStringLiteral("SELECT count(*) FROM W_DEN1 WHERE ne=? AND ga=? AND hi=? AND basyo=?"),
                       {date.left(4).toInt(), date.mid(4, 2).toInt(), date.mid(6, 2).toInt(), venue});
    return count.isEmpty() ? 0 : count.row(0).at(0).toLongLong();
}

QString raceCodeOf(db::Database& database, const QString& date, const QString& venue, int race)
{
    const db::Snapshot row = raceRow(database, date, venue, race);
    return row.isEmpty() ? QString() : row.value(QStringLiteral("RACECD")).toString();
}

void storeWinOdds(db::Database& database, const OddsPage& page, const QString& date, const QString& venue, int race)
{
    db::Database::Transaction transaction(database);
    // Rows of an earlier download go first, so a horse no longer on the page leaves no old odds
    // behind; a page with an empty runner list leaves the race without rows for kaisu 1.
    database.execute(QStringLiteral("DELETE FROM K_odds WHERE kaisu=1 AND ymd=? AND basyo=? AND rno=?"),
                     {date, venue, race});
    const QString raceCode = raceCodeOf(database, date, venue, race);
    db::Table odds = database.openTable(QStringLiteral("K_odds"));
    odds.setIndex(QStringLiteral("PKEY"));
    for (const RunnerOdds& runner : page.runners) {
        // After the delete above, seek() finds a row only when the page names a horse number
        // twice; the later odds then replace the earlier.
        if (odds.seek({date, venue, race, runner.umaban, 1}))
            odds.edit();
        else
            odds.addNew();
        odds.set(QStringLiteral("ymd"), date);
        odds.set(QStringLiteral("basyo"), venue);
        odds.set(QStringLiteral("rno"), race);
        odds.set(QStringLiteral("umaban"), runner.umaban);
        odds.set(QStringLiteral("kaisu"), 1);
        odds.set(QStringLiteral("RACECD"), raceCode);
        odds.set(QStringLiteral("odds"), runner.odds);
        odds.update();
    }
    transaction.commit();
}

void storeRacePayout(db::Database& database, const RacePayout& race, const QString& date, const QString& venue)
{
    db::Database::Transaction transaction(database);
    const QString raceCode = raceCodeOf(database, date, venue, race.rno);
    db::Table payouts = database.openTable(QStringLiteral("K_seiseki"));
    payouts.setIndex(QStringLiteral("PKEY"));
    // An existing row is edited rather than deleted first, so columns that race.columns does not
    // name keep their values.
    if (payouts.seek({date, venue, race.rno}))
        payouts.edit();
    else
        payouts.addNew();
    payouts.set(QStringLiteral("ymd"), date);
    payouts.set(QStringLiteral("basyo"), venue);
    payouts.set(QStringLiteral("rno"), race.rno);
    for (const auto& [column, value] : race.columns)
        payouts.set(column, value);
    payouts.set(QStringLiteral("RACECD"), raceCode);
    payouts.update();
    // Index 0 is first place: placings 7, 3, 11 give horse 7 the 着順 1, horse 3 the 2 and horse 11
    // the 3. Entries past the third are ignored.
    for (qsizetype place = 0; place < race.placings.size() && place < 3; ++place) {
        database.execute(QStringLiteral("UPDATE W_DEN2 SET 着順=? WHERE RACECD=? AND UMABAN=?"),
                         {static_cast<int>(place + 1), raceCode, race.placings.at(place)});
    }
    transaction.commit();
}

} // namespace tarbek::online
