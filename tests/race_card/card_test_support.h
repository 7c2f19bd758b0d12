/*
 * Gives the race card tests a temporary database for each test and short calls that fill it. A
 * test adds races, runners, odds and ranks, then calls the display functions with database() and
 * compares the data they return. The helpers share one date, venue and race prefix, and these tie
 * the rows together: odds are found only if they carry the date and venue of the race row, and
 * runners only by its race code. Extra columns are written by an UPDATE after the row itself, so
 * they may also replace a default.
 */
#pragma once

#include "db/database.h"
#include "display/grid_data.h"
#include "support/temp_install.h"

#include "display/colour.h"
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>

// Stands outside the namespace because GoogleTest finds it by the type of its argument, and
// QString is a global type. Failed comparisons then print readable text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace race_card_test {

using Column = QPair<QString, QVariant>;

// Adds one row to a table; column names go into the statement, values are bound.
inline void insertRow(tarbek::db::Database& database, const QString& table, std::initializer_list<Column> columns)
{
    QStringList names;
    QStringList marks;
    QVariantList values;
    // The three lists grow together, so the n-th name, placeholder and value belong to each other.
    // Two columns a and b give ("a","b") VALUES (?,?).
    for (const Column& column : columns) {
        names.append(QStringLiteral("\"%1\"").arg(column.first));
        marks.append(QStringLiteral("?"));
        values.append(column.second);
    }
    database.execute(
        QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u',')), values);
}

// A colour as the tests write it: "#RRGGBB", or "none" for the grid's default.
inline QString hex(const tarbek::display::Colour& colour)
{
    // Upper case keeps comparisons with the constants in the tests independent of how name()
    // writes the digits.
    return colour.isValid() ? colour.name().toUpper() : QStringLiteral("none");
}

inline const QString kNull;

// A fresh database with one race day: 中山, 9 April 2000, races of the prefix
// 0520000301.
class CardDatabase : public ::testing::Test {
protected:
    static inline const QString kPrefix = QStringLiteral("0520000301");
    static inline const QString kVenue = QStringLiteral("中山");
    static inline const QString kDate = QStringLiteral("20000409");

    tarbek::db::Database& database() { return m_install.database(); }

    // Pads the number to two digits: race 5 is 052000030105.
    static QString raceCode(int race) { return kPrefix + QStringLiteral("%1").arg(race, 2, 10, QChar(u'0')); }

    // The race row with the columns the card reads for its date and venue.
    void addRace(int race, std::initializer_list<Column> more = {})
    {
        insertRow(database(), QStringLiteral("W_DEN1"),
                  {{QStringLiteral("RACECD"), raceCode(race)},
                   {QStringLiteral("basyo"), kVenue},
                   {QStringLiteral("RACE"), QStringLiteral("%1").arg(race, 2, 10, QChar(u'0'))},
                   {QStringLiteral("ne"), 2000},
                   {QStringLiteral("ga"), 4},
                   {QStringLiteral("hi"), 9}});
        // Done after the insert, since naming a column twice in one INSERT would fail.
        for (const Column& column : more)
            database().execute(QStringLiteral("UPDATE W_DEN1 SET \"%1\"=? WHERE RACECD=?").arg(column.first),
                               {column.second, raceCode(race)});
    }

    // A runner of a race with horse code U<umaban> and horse name 馬<umaban>;
    // `more` sets further W_DEN2 columns.
    void addRunner(int race, int umaban, const QVariant& total, std::initializer_list<Column> more = {})
    {
        insertRow(database(), QStringLiteral("W_DEN2"),
                  {{QStringLiteral("RACECD"), raceCode(race)},
                   {QStringLiteral("umaban"), umaban},
                   {QStringLiteral("UMACD"), horseCode(umaban)},
                   {QStringLiteral("KBAMEI"), QStringLiteral("馬%1").arg(umaban)},
                   {QStringLiteral("総合率"), total}});
        // The row is found by race and horse number, not by horse code, so `more` may replace
        // UMACD. A changed umaban would have to come last, because later updates would no longer
        // find the row.
        for (const Column& column : more)
            database().execute(
                QStringLiteral("UPDATE W_DEN2 SET \"%1\"=? WHERE RACECD=? AND umaban=?").arg(column.first),
                {column.second, raceCode(race), umaban});
    }

    // Six digits after the letter: horse 1 is U000001.
    static QString horseCode(int umaban) { return QStringLiteral("U%1").arg(umaban, 6, 10, QChar(u'0')); }

    // `kaisu` 0 holds the forecast odds and 1 the live odds.
    void addOdds(int race, int umaban, int kaisu, double odds)
    {
        insertRow(database(), QStringLiteral("K_odds"),
                  {{QStringLiteral("RACECD"), raceCode(race)},
                   {QStringLiteral("ymd"), kDate},
                   {QStringLiteral("basyo"), kVenue},
                   {QStringLiteral("rno"), race},
                   {QStringLiteral("umaban"), umaban},
                   {QStringLiteral("kaisu"), kaisu},
                   {QStringLiteral("odds"), odds}});
    }

    // `kind` is 1 for horses, 2 for jockeys and 3 for trainers, and `code` is looked up within its
    // kind only.
    void addRank(int kind, const QString& code, int rank)
    {
        insertRow(database(), QStringLiteral("MY_data"),
                  {{QStringLiteral("区分"), kind},
                   {QStringLiteral("CODE"), code},
                   {QStringLiteral("名前"), QStringLiteral("名")},
                   {QStringLiteral("ランク"), rank},
                   {QStringLiteral("ポイント"), 0}});
    }

    // GoogleTest builds a new fixture object for each test, so rows written by one test are not
    // seen by the next.
    tarbek::test::TempInstall m_install;
};

} // namespace race_card_test
