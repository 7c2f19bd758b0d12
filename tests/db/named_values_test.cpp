// Values bound by the names their parameters have in the SQL: a name written
// twice takes one value, and a value without its parameter, a parameter
// without its value or a value given twice is refused before anything runs.

#include "db/database.h"
#include "db/snapshot.h"
#include "db/statement.h"
#include "support/temp_install.h"

#include <gtest/gtest.h>

namespace {

using tarbek::db::Database;
using tarbek::db::DbError;
using tarbek::db::NamedValues;

// Values are bound by parameter name to a SELECT over a small table of races, and the distances
// that come back show which value reached which parameter. SetUp fills the table, and distances()
// prepares the statement, passes the values to bindNamedAndExec, reads the rows and finishes the
// statement. One test gives complete sets of names in changing order; the other gives faulty sets,
// which must end in a DbError and leave the statement usable.
class NamedValuesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A TEMP table belongs to this connection and goes away with it, so the schema of the race
        // database stays as it is.
        m_database.execute(QStringLiteral("CREATE TEMP TABLE races (ymd TEXT, venue TEXT, distance INTEGER)"));
        const QVariantList rows[] = {
            {QStringLiteral("20261212"), QStringLiteral("東京"), 1200},
            {QStringLiteral("20261213"), QStringLiteral("東京"), 1600},
            {QStringLiteral("20261213"), QStringLiteral("中山"), 2000},
            {QStringLiteral("20261220"), QStringLiteral("中山"), 2500},
        };
        for (const QVariantList& row : rows)
            m_database.execute(QStringLiteral("INSERT INTO races VALUES (?, ?, ?)"), row);
    }

    // The distances of the races the filter lets through, in stored order.
    QList<int> distances(const NamedValues& values)
    {
        // Three names fill five places here, as :from and :venue each stand twice. Dates are texts
        // of the form YYYYMMDD, so comparing them as text gives date order.
        auto& statement = m_database.prepared(
            QStringLiteral("SELECT distance FROM races WHERE (:from = '' OR ymd >= :from)"
                           " AND (:venue = '' OR venue = :venue) AND distance <= :longest ORDER BY rowid"));
        // This also runs the statement, so the loop only steps through the rows. When it throws,
        // nothing is read.
        tarbek::db::bindNamedAndExec(statement, values);
        QList<int> found;
        while (statement.next())
            found.append(static_cast<int>(statement.int64(0)));
        statement.finish();
        return found;
    }

    // Must stay above m_database: members are initialised in the order of their declaration, and
    // the reference is taken from this object.
    tarbek::test::TempInstall m_install;
    Database& m_database = m_install.database();
};

TEST_F(NamedValuesTest, ANameWrittenTwiceTakesOneValueInAnyOrder)
{
    struct Case {
        NamedValues values;
        QList<int> expected;
    };
    // In the last case 東京 has the distances 1200 and 1600, and :longest 1500 leaves only 1200.
    const Case cases[] = {
        {{{":from", QStringLiteral("")}, {":venue", QStringLiteral("")}, {":longest", 9999}}, {1200, 1600, 2000, 2500}},
        {{{":from", QStringLiteral("20261213")}, {":venue", QStringLiteral("")}, {":longest", 9999}},
         {1600, 2000, 2500}},
        {{{":longest", 2000}, {":venue", QStringLiteral("中山")}, {":from", QStringLiteral("")}}, {2000}},
        {{{":venue", QStringLiteral("東京")}, {":longest", 1500}, {":from", QStringLiteral("20261212")}}, {1200}},
    };
    for (const Case& filter : cases) {
        QStringList given;
        for (const auto& value : filter.values)
            given.append(value.name + u'=' + value.value.toString());
        EXPECT_EQ(distances(filter.values), filter.expected) << given.join(u' ').toStdString();
    }
}

TEST_F(NamedValuesTest, AMissingUnknownOrRepeatedNameIsRefused)
{
    const NamedValues wrong[] = {
        {{":from", QStringLiteral("")}, {":venue", QStringLiteral("")}},
        {{":from", QStringLiteral("")}, {":venue", QStringLiteral("")}, {":longest", 1}, {":shortest", 1}},
        {{":from", QStringLiteral("")}, {":venue", QStringLiteral("")}, {":longest", 1}, {":from", QStringLiteral("")}},
        {{"from", QStringLiteral("")}, {":venue", QStringLiteral("")}, {":longest", 1}},
    };
    // The name at the same position in wrong, with which the error message must end.
    const char* named[] = {":longest", ":shortest", ":from", "from"};
    for (size_t i = 0; i < std::size(wrong); ++i) {
        try {
            distances(wrong[i]);
            // Reached only when nothing was thrown. ADD_FAILURE, unlike FAIL, lets the remaining
            // cases run.
            ADD_FAILURE() << "accepted without " << named[i];
        } catch (const DbError& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).endsWith(QLatin1String(named[i]))) << error.what();
        }
    }
    // The statement is whole again for the next call.
    EXPECT_EQ(distances({{":from", QStringLiteral("")}, {":venue", QStringLiteral("")}, {":longest", 1200}}),
              QList<int>{1200});

    // A statement with "?" takes its values in order only.
    auto& positional = m_database.prepared(QStringLiteral("SELECT count(*) FROM races WHERE venue = ?"));
    // A "?" has no name to bind by, so not even the name "?" is accepted, and an empty list does
    // not pass for a statement that still needs a value.
    EXPECT_THROW(tarbek::db::bindNamedAndExec(positional, NamedValues{{"?", QStringLiteral("東京")}}), DbError);
    EXPECT_THROW(tarbek::db::bindNamedAndExec(positional, NamedValues{}), DbError);
    positional.finish();
}

} // namespace
