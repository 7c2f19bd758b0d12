/*
 * Exercises the race and meeting queries on W_DEN1 and T_kaisaiti with rows the tests insert
 * themselves. GoogleTest builds a new fixture object for each test, so each one works on its own
 * TempInstall and has to add whatever it queries. The race test reads first and then changes the
 * flag it has read, so its last block depends on the rows and the order above it.
 */
#include "online/online_store.h"

#include "db/database.h"
#include "support/temp_install.h"

#include <gtest/gtest.h>

namespace tarbek::online {
namespace {

class OnlineStoreTest : public testing::Test {
protected:
    // The year, month and day columns are fixed at 2026, 12 and 13, so only queries for 20261213
    // find these races, whatever date the code begins with. The race number is stored as two-digit
    // text: race 1 becomes "01".
    void addRace(const QString& code, int race, const QVariant& runners, const QVariant& oddstan = {})
    {
        m_install.database().execute(
            QStringLiteral("INSERT INTO W_DEN1 (RACECD, basyo, RACE, ne, ga, hi, TOSU, oddstan) "
                           "VALUES (?, ?, ?, 2026, 12, 13, ?, ?)"),
            {code, QStringLiteral("東京"), QStringLiteral("%1").arg(race, 2, 10, QLatin1Char('0')), runners, oddstan});
    }

    test::TempInstall m_install;
};

TEST_F(OnlineStoreTest, GetRnoNeedsARaceWithRunnersAndNoFlag)
{
    auto& db = m_install.database();
    const QString date = QStringLiteral("20261213");
    addRace(QStringLiteral("202612130501"), 1, 16);
    addRace(QStringLiteral("202612130502"), 2, 0);
    addRace(QStringLiteral("202612130503"), 3, QVariant());
    addRace(QStringLiteral("202612130504"), 4, 16, 1);
    addRace(QStringLiteral("202612130505"), 5, 16, 0);

    // A flag that was not given (race 1) and a flag of 0 (race 5) both count as not set; a runner
    // count of 0 or null rules the race out.
    EXPECT_TRUE(GetRno(db, date, QStringLiteral("東京"), 1, QStringLiteral("oddstan")));
    EXPECT_FALSE(GetRno(db, date, QStringLiteral("東京"), 2, QStringLiteral("oddstan")));
    EXPECT_FALSE(GetRno(db, date, QStringLiteral("東京"), 3, QStringLiteral("oddstan")));
    EXPECT_FALSE(GetRno(db, date, QStringLiteral("東京"), 4, QStringLiteral("oddstan")));
    EXPECT_TRUE(GetRno(db, date, QStringLiteral("東京"), 5, QStringLiteral("oddstan")));
    EXPECT_FALSE(GetRno(db, date, QStringLiteral("東京"), 6, QStringLiteral("oddstan")));
    EXPECT_FALSE(GetRno(db, QStringLiteral("20261214"), QStringLiteral("東京"), 1, QStringLiteral("oddstan")));
    // The flag column is a parameter. Race 1 passes with oddstan but fails with TOSU, because TOSU
    // holds 16 and is then taken as a set flag.
    EXPECT_FALSE(GetRno(db, date, QStringLiteral("東京"), 1, QStringLiteral("TOSU")));

    // The ten-digit prefix and the race number together address the row: 2026121305 and 1 give
    // 202612130501. A race without a row must pass without an exception.
    SetRnoIpat(db, date, QStringLiteral("2026121305"), 1, QStringLiteral("oddstan"));
    SetRnoIpat(db, date, QStringLiteral("2026121305"), 9, QStringLiteral("oddstan")); // not there
    EXPECT_FALSE(GetRno(db, date, QStringLiteral("東京"), 1, QStringLiteral("oddstan")));
    // Marking oddstan leaves the other flag columns of the same race unset.
    EXPECT_TRUE(GetRno(db, date, QStringLiteral("東京"), 1, QStringLiteral("oddsuma")));
    EXPECT_EQ(raceCodeOf(db, date, QStringLiteral("東京"), 5), "202612130505");
    EXPECT_EQ(raceCodeOf(db, date, QStringLiteral("京都"), 5), "");
}

TEST_F(OnlineStoreTest, MeetingsInImportOrderWithNullsAsFullWidthSpace)
{
    auto& db = m_install.database();
    const QString insert = QStringLiteral("INSERT INTO T_kaisaiti (kno, kaisaiti, kai, RACECD) VALUES (?, ?, ?, ?)");
    // The rows go in with kno 2 first, so a result in kno order cannot come from the order of
    // insertion. Four rows go in and three meetings come out; kno 4 is the one missing.
    db.execute(insert, {2, QStringLiteral("京都"), QVariant(), QVariant()});
    db.execute(insert, {1, QStringLiteral("東京"), QStringLiteral("52631"), QStringLiteral("2026121305")});
    db.execute(insert, {3, QStringLiteral("小倉"), QStringLiteral("a2631"), QStringLiteral("2026121310")});
    db.execute(insert, {4, QStringLiteral("新潟"), QStringLiteral("42631"), QStringLiteral("2026121304")});
    const auto meetings = GetKaisaichiIpat(db);
    ASSERT_EQ(meetings.size(), 3);
    EXPECT_EQ(meetings[0].venue, QStringLiteral("東京"));
    EXPECT_EQ(meetings[0].code, "52631");
    EXPECT_EQ(meetings[1].code, QStringLiteral("\u3000"));
    EXPECT_EQ(meetings[1].racePrefix, QStringLiteral("\u3000"));
    EXPECT_EQ(meetings[2].venue, QStringLiteral("小倉"));
}

} // namespace
} // namespace tarbek::online
