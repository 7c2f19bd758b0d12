/*
 * Tests the functions that read single lookup values and the editing of user marks, which meet in
 * the table MY_data. Customisation works on the caller's CustomisationValues: load takes over the
 * stored rank and points, choose sets a rank and proposes points for it, setPointsText replaces
 * the points, and then save stores them or cancel restores the opening rank. The tests call these
 * in that order and read the outcome back through the getters and a row count.
 */
#include "race_day_fixture.h"

#include "rating/lookups.h"
#include "rating/user_marks.h"
#include "support/temp_install.h"
#include "support/utf16.h"

#include <gtest/gtest.h>

using namespace tarbek;
using namespace tarbek::rating;
using test::u16;

namespace {

class LookupsTest : public ::testing::Test {
protected:
    db::Database& database() { return m_install.database(); }

    // Counts the rows of every kind and code, which shows leftovers and lost rows that a getter,
    // returning one value, would hide.
    qint64 myDataRows()
    {
        return database()
            .query(QStringLiteral("SELECT count(*) AS n FROM MY_data"))
            .value(QStringLiteral("n"))
            .toLongLong();
    }

    // Declared before m_day, whose initialiser needs the database.
    test::TempInstall m_install;
    test::RaceDayFixture m_day{m_install.database()};
};

TEST_F(LookupsTest, MissingRowsGiveTheirDefaults)
{
    EXPECT_EQ(GetMyDataPoint(database(), 2, QStringLiteral("00001")), 0);
    EXPECT_EQ(Get_Kisyu_Level(database(), 2, QStringLiteral("00001")), 0);
    // The jockey figure answers -1 and not 0, which keeps "no statistics" apart from a figure of
    // 0.
    EXPECT_EQ(GetKisyuManSisu(database(), u16(u"東京"), QStringLiteral("00001")), -1);
    // The value of 80 is not zero, so the rate of 0 here comes from the missing row and not from
    // the rule for zero values.
    EXPECT_EQ(GetSisuRate(database(), QStringLiteral("R"), 1, 19, 80.0f), 0.0f) << "no rank 19 in the shipped table";
    EXPECT_EQ(GetSisuRate(database(), QStringLiteral("R"), 2, 1, 80.0f), 0.0f) << "pattern 2 is never produced";
}

TEST_F(LookupsTest, RowsGiveTheirValues)
{
    m_day.addMark(2, QStringLiteral("00001"), 3, -4);
    m_day.addMark(2, QStringLiteral("00001"), 1, 9); // a second row: the first one counts
    m_day.addMark(1, QStringLiteral("00002"), 2, 6);
    m_day.addJockeyStatistics(QStringLiteral("00001"), 1370000);
    EXPECT_EQ(GetMyDataPoint(database(), 2, QStringLiteral("00001")), -4);
    EXPECT_EQ(Get_Kisyu_Level(database(), 2, QStringLiteral("00001")), 3);
    EXPECT_EQ(GetMyDataPoint(database(), 1, QStringLiteral("00001")), 0) << "the kind is part of the key";
    EXPECT_EQ(Get_Kisyu_Level(database(), 1, QStringLiteral("00002")), 2);
    // 1370000 / 10000 = 137. The venue belongs to the key, so the same jockey has no figure at 中山.
    EXPECT_EQ(GetKisyuManSisu(database(), u16(u"東京"), QStringLiteral("00001")), 137);
    EXPECT_EQ(GetKisyuManSisu(database(), u16(u"中山"), QStringLiteral("00001")), -1);
}

TEST_F(LookupsTest, RateIsZeroForAZeroValueAndOtherwiseTheShippedRate)
{
    // A value of 0 gives rate 0 although the row exists; with 85 the same row gives 22.25, the
    // stored rate, not scaled by the value.
    EXPECT_EQ(GetSisuRate(database(), QStringLiteral("R"), 1, 1, 0.0f), 0.0f);
    EXPECT_EQ(GetSisuRate(database(), QStringLiteral("N"), 3, 1, 0.0f), 0.0f);
    EXPECT_EQ(GetSisuRate(database(), QStringLiteral("R"), 1, 1, 85.0f), 22.25f);
    EXPECT_EQ(GetSisuRate(database(), QStringLiteral("N"), 4, 1, 5.4f), 20.37f);
}

TEST_F(LookupsTest, ProposedPointsPerRank)
{
    // Indexed by rank: 0 stands for no rank, and 4 is the one rank with negative points.
    const int expected[] = {0, 5, 3, 1, -5};
    for (int rank = 0; rank <= 4; ++rank)
        EXPECT_EQ(proposedPoints(rank), expected[rank]) << rank;
}

TEST_F(LookupsTest, CustomisationOfAnUnratedJockeyStoresTheChosenRankAndPoints)
{
    // The last value, 7, is no valid rank. As the jockey has no row, load must leave MyRank at 0.
    CustomisationValues values{QStringLiteral("2"), QStringLiteral("01019"), u16(u"武豊"), 7};
    Customisation customisation(values);
    customisation.load(database());
    EXPECT_EQ(values.MyRank, 0);
    EXPECT_EQ(customisation.openingRank(), 0);
    EXPECT_EQ(customisation.pointsText(), "0");

    customisation.choose(2);
    EXPECT_EQ(customisation.pointsText(), "3");
    customisation.choose(4);
    EXPECT_EQ(customisation.pointsText(), "-5");
    // Each choice replaces the proposal of the one before, so 2, 4, 2 ends at 3 points and not at
    // a sum.
    customisation.choose(2);
    customisation.save(database());
    EXPECT_EQ(values.MyRank, 2);
    EXPECT_EQ(Get_Kisyu_Level(database(), 2, QStringLiteral("01019")), 2);
    EXPECT_EQ(GetMyDataPoint(database(), 2, QStringLiteral("01019")), 3);
    const db::Snapshot row = database().query(QStringLiteral("SELECT * FROM MY_data"));
    EXPECT_EQ(row.value(u16(u"名前")).toString(), u16(u"武豊"));
}

TEST_F(LookupsTest, CustomisationReplacesTheRowWithTypedPointsAndRemovesItForNoRank)
{
    m_day.addMark(3, QStringLiteral("T1"), 1, 5);
    m_day.addMark(3, QStringLiteral("T1"), 2, 3);  // stray duplicate
    m_day.addMark(1, QStringLiteral("T1"), 4, -5); // same code, other kind

    CustomisationValues values{QStringLiteral("3"), QStringLiteral("T1"), QStringLiteral("trainer")};
    Customisation customisation(values);
    customisation.load(database());
    EXPECT_EQ(customisation.openingRank(), 1);
    EXPECT_EQ(customisation.pointsText(), "5");
    customisation.choose(3);
    // Has to follow choose, which would put its own proposal, 1 point for rank 3, over the typed
    // 10.
    customisation.setPointsText(QStringLiteral("10"));
    customisation.save(database());
    // Both old rows of kind 3 made way for a single new one, and the row of kind 1 stayed.
    EXPECT_EQ(myDataRows(), 2);
    EXPECT_EQ(GetMyDataPoint(database(), 3, QStringLiteral("T1")), 10);
    EXPECT_EQ(Get_Kisyu_Level(database(), 3, QStringLiteral("T1")), 3);

    // Typed text is not refused: the number at its start counts, and without one the points are 0.
    const struct {
        const char* typed;
        int stored;
    } typedPoints[] = {{"-3", -3}, {"", 0}, {"7x", 7}, {"x", 0}};
    for (const auto& points : typedPoints) {
        customisation.setPointsText(QString::fromUtf8(points.typed));
        customisation.save(database());
        EXPECT_EQ(GetMyDataPoint(database(), 3, QStringLiteral("T1")), points.stored) << points.typed;
    }

    // Rank 0 removes the row instead of storing a row of zeros.
    customisation.choose(0);
    customisation.save(database());
    EXPECT_EQ(values.MyRank, 0);
    EXPECT_EQ(myDataRows(), 1) << "only the other kind's row is left";
    EXPECT_EQ(Get_Kisyu_Level(database(), 1, QStringLiteral("T1")), 4);
}

TEST_F(LookupsTest, CancelReturnsTheOpeningRankAndWritesNothing)
{
    // The 4 points differ from the 3 proposed for rank 2, so the check at the end would notice
    // points that had been proposed anew and saved.
    m_day.addMark(4, QStringLiteral("S1"), 2, 4);
    CustomisationValues values{QStringLiteral("4"), QStringLiteral("S1"), QStringLiteral("sire")};
    Customisation customisation(values);
    customisation.load(database());
    customisation.choose(1);
    EXPECT_EQ(values.MyRank, 1);
    // choose has already written rank 1 into the caller's values, so cancel must put the opening 2
    // back.
    customisation.cancel();
    EXPECT_EQ(values.MyRank, 2);
    EXPECT_EQ(GetMyDataPoint(database(), 4, QStringLiteral("S1")), 4);
    EXPECT_EQ(myDataRows(), 1);
}

TEST_F(LookupsTest, NamesAndCodesWithQuotesAreStoredAsGiven)
{
    // Pasted into the SQL text, this name would end its literal and empty the table, and the code
    // would match every row. As bound values both are plain text.
    const QString name = QStringLiteral("O'Brien'); DELETE FROM MY_data; --");
    const QString code = QStringLiteral("X' OR '1'='1");
    m_day.addMark(1, QStringLiteral("OTHER"), 1, 5);
    saveUserMark(database(), 2, code, name, 2, 3);
    EXPECT_EQ(myDataRows(), 2);
    EXPECT_EQ(Get_Kisyu_Level(database(), 2, code), 2);
    EXPECT_EQ(Get_Kisyu_Level(database(), 2, QStringLiteral("X")), 0);
    const db::Snapshot row = database().query(QStringLiteral("SELECT * FROM MY_data WHERE CODE=?"), {code});
    EXPECT_EQ(row.value(u16(u"名前")).toString(), name);
    // Removes the row with exactly this code; OTHER remains.
    saveUserMark(database(), 2, code, name, 0, 0);
    EXPECT_EQ(myDataRows(), 1);
}

} // namespace
