/*
 * Builds race days for the rating tests and reads the results back. A test describes runners with
 * entry and the chained setters of RunnerSpec, and addRace spreads each of them over the working
 * tables, with odds only where the runner has some. Race, horse, trainer and sire codes are
 * derived from the race and horse numbers, so a test can name the same rows later without storing
 * any code. Marks and jockey statistics are added separately, and the order of these calls matters
 * only where two rows share a key. The database is held by reference and must outlive the fixture.
 */
#pragma once

#include "db/database.h"
#include "db/snapshot.h"
#include "support/temp_install.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace tarbek::test {

// One runner as the computation reads it; the defaults give a runner with no
// running-style figure, no time difference and codes of its own.
struct RunnerSpec {
    int umaban = 1;
    QVariant rating = QStringLiteral("80"); // W_DEN2 text; a null or blank value means none
    std::optional<double> odds = 10.0;      // forecast win odds (kaisu 0)
    QString jockey;                         // empty: J + horse number
    int leadCount = 0;
    int prominentCount = 0;
    int timeDifference = 0;

    // The setters return the object itself so that they can be chained on the result of entry.
    // That result is a temporary, so the chain has to be copied into a variable or a list within
    // the same statement; a reference kept to it would dangle.
    RunnerSpec& ridden(const QString& code)
    {
        jockey = code;
        return *this;
    }
    RunnerSpec& runningStyle(int lead, int prominent)
    {
        leadCount = lead;
        prominentCount = prominent;
        return *this;
    }
    RunnerSpec& lastTimeDifference(int difference)
    {
        timeDifference = difference;
        return *this;
    }
};

// A runner by horse number, rating text and forecast odds.
inline RunnerSpec entry(int umaban, const QVariant& rating = QStringLiteral("80"), std::optional<double> odds = 10.0)
{
    RunnerSpec runner;
    runner.umaban = umaban;
    runner.rating = rating;
    runner.odds = odds;
    return runner;
}

// A race day written straight into the working tables with bound INSERTs:
// W_DEN1, W_DEN2, W_UMA and K_odds, all at Tokyo on 2024-06-01.
class RaceDayFixture {
public:
    // The date has to agree with the 2024, 6, 1 that addRace writes in separate columns, since the
    // odds rows carry this text instead.
    static inline const QString kDate = QStringLiteral("20240601");
    static inline const QString kVenue = QString::fromUtf16(u"東京");

    explicit RaceDayFixture(db::Database& database) : m_database(database) {}

    // The race number is padded to two digits: race 3 gives 052024030103.
    static QString raceCode(int race) { return QStringLiteral("0520240301%1").arg(race, 2, 10, QLatin1Char('0')); }
    static QString horseCode(int race, int umaban)
    {
        // Race 1, horse 4 gives H010004. The fixed widths keep the codes of different runners
        // apart.
        return QStringLiteral("H%1%2").arg(race, 2, 10, QLatin1Char('0')).arg(umaban, 4, 10, QLatin1Char('0'));
    }
    static QString jockeyOf(const RunnerSpec& runner)
    {
        // The default code has no race number in it: horse 4 rides with J0004 in every race, so
        // statistics added for that code count in all of them.
        return runner.jockey.isEmpty() ? QStringLiteral("J%1").arg(runner.umaban, 4, 10, QLatin1Char('0'))
                                       : runner.jockey;
    }

    // Class code "00001" marks a newcomer race.
    void addRace(int race, const QList<RunnerSpec>& runners, const QString& classCode = QStringLiteral("00010"))
    {
        m_database.execute(
            QStringLiteral(
                "INSERT INTO W_DEN1 (RACECD, basyo, RACE, ne, ga, hi, JYOKEN1) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {raceCode(race), kVenue, QStringLiteral("%1").arg(race, 2, 10, QLatin1Char('0')), 2024, 6, 1, classCode});
        for (const RunnerSpec& runner : runners)
            addRunner(race, runner);
    }

    void addRunner(int race, const RunnerSpec& runner)
    {
        // The horse code ties the tables together: W_DEN2 carries it as UMACD, W_UMA is found by
        // it, and the trainer and sire codes are the same code with T or S in front.
        const QString horse = horseCode(race, runner.umaban);
        m_database.execute(
            QStringLiteral(
                "INSERT INTO W_DEN2 (RACECD, umaban, UMACD, RATING, BKISYCD, BKYUSCD) VALUES (?, ?, ?, ?, ?, ?)"),
            {raceCode(race), runner.umaban, horse, runner.rating, jockeyOf(runner), QStringLiteral("T") + horse});
        m_database.execute(
            QString::fromUtf16(
                u"INSERT INTO W_UMA (UMACD, SYUBOCD, TNIGE, TSENKO, 前走タイム差) VALUES (?, ?, ?, ?, ?)"),
            {horse, QStringLiteral("S") + horse, runner.leadCount, runner.prominentCount, runner.timeDifference});
        if (runner.odds)
            addOdds(race, runner.umaban, 0, *runner.odds);
    }

    void addOdds(int race, int umaban, int kaisu, double odds)
    {
        m_database.execute(
            QStringLiteral(
                "INSERT INTO K_odds (RACECD, ymd, basyo, rno, umaban, kaisu, odds) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {raceCode(race), kDate, kVenue, race, umaban, kaisu, odds});
    }

    // A jockey statistics row; the figure is the value's ten-thousands.
    void addJockeyStatistics(const QString& jockey, qint64 value, const QString& venue = kVenue, int ignored = 0,
                             int kind = 2)
    {
        // A row counts for the jockey figure with the defaults, 0 and 2. Tests pass other values
        // to make rows that must be passed over.
        m_database.execute(
            QString::fromUtf16(
                u"INSERT INTO S1_騎手sub (無視, 区分, 場所, BKISYCD, 万馬券３連複) VALUES (?, ?, ?, ?, ?)"),
            {ignored, kind, venue, jockey, value});
    }

    void addMark(int kind, const QString& code, int rank, int points)
    {
        // The values go in by position: kind, code, name, rank, points. The tests use kind 1 for
        // horses, 2 for jockeys, 3 for trainers and 4 for sires. Nothing is replaced, so a second
        // call with the same key adds a duplicate row.
        m_database.execute(QStringLiteral("INSERT INTO MY_data VALUES (?, ?, ?, ?, ?)"),
                           {kind, code, QStringLiteral("name"), rank, points});
    }

    QVariant runner(int race, int umaban, const QString& column)
    {
        const db::Snapshot rows = m_database.query(QStringLiteral("SELECT * FROM W_DEN2 WHERE RACECD=? AND umaban=?"),
                                                   {raceCode(race), umaban});
        // A null result can mean a missing row as well as an empty column. Each call queries
        // again, so it shows the state after the latest run.
        return rows.isEmpty() ? QVariant() : rows.value(column);
    }

    QVariant race(int race, const QString& column)
    {
        const db::Snapshot rows =
            m_database.query(QStringLiteral("SELECT * FROM W_DEN1 WHERE RACECD=?"), {raceCode(race)});
        return rows.isEmpty() ? QVariant() : rows.value(column);
    }

private:
    db::Database& m_database;
};

} // namespace tarbek::test
