/*
 * Fills the race database's day tables with rows chosen by a test, so that the history writer can
 * be run on known races. A day is built in order: clear, then for each race addRace before
 * addRunners and addResults. addRace keeps the date and venue under the race code, and the other
 * two read them back for the odds and payout rows, which carry both. The race number is taken from
 * the last two digits of the code each time.
 */
#pragma once

#include "db/database.h"
#include "history/history_store.h"
#include "history/history_writer.h"
#include "support/temp_install.h"

#include <QMap>
#include <QVariant>

#include <initializer_list>

namespace tarbek::test {

// A race day written by hand into the race database's tables, as the import
// leaves them, so that the history writer can take it from there.
class HandMadeDay {
public:
    explicit HandMadeDay(db::Database& raceDb) : m_db(raceDb) {}

    // Empties the day tables, as an import does before its readers run.
    void clear()
    {
        // K_seiseki is not emptied here; addResults replaces a row that is already there instead.
        for (const char* table : {"W_DEN1", "W_DEN2", "K_odds"})
            m_db.execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    }

    // raceCode: venue code (2), year (4), meeting (2), day (2), race (2).
    void addRace(const QString& raceCode, const QString& date, const QString& venue, const QString& surfaceCode,
                 int distance, const QString& classCode = QStringLiteral("05000"), int pattern = 3)
    {
        // The date comes as yyyymmdd and is stored as three integers: 20260110 becomes 2026, 1 and
        // 10.
        m_db.execute(QStringLiteral("INSERT INTO W_DEN1 (RACECD, basyo, basyocd, ne, ga, hi, SHIBADA, kyori, JYOKEN1,"
                                    " \"パターン\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {raceCode, venue, raceCode.left(2), date.left(4).toInt(), date.mid(4, 2).toInt(),
                      date.mid(6, 2).toInt(), surfaceCode, distance, classCode, pattern});
        m_dates[raceCode] = date;
        m_venues[raceCode] = venue;
    }

    // Filled by position in the tests, so the order of the fields matters. The points come last
    // and default to zeros, which lets a test leave them out.
    struct Runner {
        int umaban;
        QVariant totalRate; // null for none
        int popularity;
        int ratingRank;
        int winPotentialRank;
        // 0 stands for no odds.
        double odds;
        std::array<int, 4> points{};
    };

    void addRunners(const QString& raceCode, std::initializer_list<Runner> runners)
    {
        for (const Runner& runner : runners) {
            // The bracket follows from the number, two horses to each: 1 and 2 get 1, 7 gets 4.
            // The horse code joins race number and horse number, so horse 3 of race 1 is H0103 and
            // differs from horse 3 of race 2. Jockey and trainer are the same for all runners, and
            // the total rate also serves as 基準指数.
            m_db.execute(QStringLiteral("INSERT INTO W_DEN2 (RACECD, umaban, WAKBAN, UMACD, KBAMEI, BKISYCD, BKISYU,"
                                        " BKYUSCD, BKYUSYA, \"基準指数\", \"総合率\", \"人気順位\", \"RT順位\","
                                        " \"WP順位\", \"加算1\", \"加算2\", \"加算3\", \"加算4\", RATING)"
                                        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {raceCode, runner.umaban, QString::number((runner.umaban + 1) / 2),
                          QStringLiteral("H%1%2").arg(raceCode.right(2)).arg(runner.umaban, 2, 10, QLatin1Char('0')),
                          QStringLiteral("馬%1").arg(runner.umaban), QStringLiteral("J0001"),
                          QString::fromUtf16(u"騎手"), QStringLiteral("T0001"), QString::fromUtf16(u"調教師"),
                          runner.totalRate, runner.totalRate, runner.popularity, runner.ratingRank,
                          runner.winPotentialRank, runner.points[0], runner.points[1], runner.points[2],
                          runner.points[3], ratingText(runner.totalRate)});
            // Round 0 holds the forecast odds; a test that wants live odds adds rows with a higher
            // kaisu.
            m_db.execute(QStringLiteral("INSERT INTO K_odds (RACECD, ymd, basyo, rno, umaban, kaisu, odds)"
                                        " VALUES (?, ?, ?, ?, ?, 0, ?)"),
                         {raceCode, m_dates[raceCode], m_venues[raceCode], raceCode.right(2).toInt(), runner.umaban,
                          runner.odds});
        }
    }

    // Payout columns of K_seiseki by name (tanno1, tanhaito1, umano1 …).
    void addResults(const QString& raceCode, const QMap<QString, QVariant>& columns)
    {
        // These four columns are always written, so the caller's map must not name them again.
        QStringList names{QStringLiteral("ymd"), QStringLiteral("basyo"), QStringLiteral("rno"),
                          QStringLiteral("RACECD")};
        QVariantList values{m_dates[raceCode], m_venues[raceCode], raceCode.right(2).toInt(), raceCode};
        // Name and value are appended together, which keeps each placeholder in step with its
        // column. The names become part of the statement itself, since SQL can bind values only.
        for (auto it = columns.begin(); it != columns.end(); ++it) {
            names.append(it.key());
            values.append(it.value());
        }
        m_db.execute(QStringLiteral("INSERT OR REPLACE INTO K_seiseki (%1) VALUES (%2)")
                         .arg(names.join(u','), QStringList(names.size(), QStringLiteral("?")).join(u',')),
                     values);
    }

private:
    // The rating the runner file would give a runner of that 総合率: three
    // characters, "400" for none.
    static QString ratingText(const QVariant& totalRate)
    {
        // Rounded and padded on the left with spaces to three characters: 79.6 gives " 80".
        return totalRate.isNull() ? QStringLiteral("400") : QStringLiteral("%1").arg(qRound(totalRate.toDouble()), 3);
    }

    // Held by reference, so the database must outlive this object.
    db::Database& m_db;
    QMap<QString, QString> m_dates;
    QMap<QString, QString> m_venues;
};

} // namespace tarbek::test
