// What the stored queries deliver: the race card and runner views keep every
// runner, the runner view gives the index computation numbers to add up, and
// the newcomer clean-up clears the index of newcomer races only.

#include "db_test_support.h"

#include "support/temp_install.h"

#include <gtest/gtest.h>

namespace {

using tarbek::db::Database;

// The last two characters are the race number, which the helpers cut off with right(2): 11 here,
// 01 below. The rest of both codes is equal, so matching day and venue alone would mix the two
// races.
const QString kRace = QStringLiteral("042002030811");      // 東京 2002, meeting 3, day 8, race 11
const QString kNewcomers = QStringLiteral("042002030801"); // race 1 of the same day

// Rows go straight into the base tables through the helpers and come back through the views.
// umacd() ties a W_DEN2 row to its W_UMA row, so addRunner() and addHorse() need the same race
// code and horse number.
class StoredQueries : public ::testing::Test {
protected:
    Database& database() { return m_install.database(); }

    void addRace(const QString& racecd, const QString& jyoken1)
    {
        // ne, ga and hi carry the date in three parts. Q_DEN2 is expected to join them to 20020420
        // when a runner has no odds, so they must agree with the ymd that addOdds() writes.
        database().execute(QStringLiteral("INSERT INTO W_DEN1 (RACECD, basyo, RACE, ne, ga, hi, SHIBADA, JYOKEN1) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                           {racecd, QStringLiteral("東京"), racecd.right(2), QStringLiteral("2002"),
                            QStringLiteral("04"), QStringLiteral("20"), QStringLiteral("1"), jyoken1});
    }

    // The rating is passed on as handed in, so a test can give padded text, blanks or a null
    // value. The horse number is padded to two digits: 5 becomes 05.
    void addRunner(const QString& racecd, int umaban, const QVariant& rating)
    {
        database().execute(
            QStringLiteral("INSERT INTO W_DEN2 (RACECD, UMACD, umaban, RATING, KBAMEI) VALUES (?, ?, ?, ?, ?)"),
            {racecd, umacd(racecd, umaban), QStringLiteral("%1").arg(umaban, 2, 10, QChar(u'0')), rating,
             QStringLiteral("ホース%1").arg(umaban)});
    }

    void addHorse(const QString& racecd, int umaban, int tnige, int tsenko, int timeDifference)
    {
        database().execute(QStringLiteral("INSERT INTO W_UMA (UMACD, TNIGE, TSENKO, 前走タイム差, ROTE, SYUBOCD) "
                                          "VALUES (?, ?, ?, ?, ?, ?)"),
                           {umacd(racecd, umaban), tnige, tsenko, timeDifference, 3, QStringLiteral("1234567")});
    }

    // kaisu 0 is the forecast, 1 the downloaded odds. K_odds has a unique key over date, venue,
    // race number, horse number and kaisu, so a second price for the same runner needs another
    // kaisu.
    void addOdds(const QString& racecd, int umaban, int kaisu, double odds)
    {
        database().execute(
            QStringLiteral("INSERT INTO K_odds (RACECD, ymd, basyo, rno, umaban, kaisu, odds) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {racecd, QStringLiteral("20020420"), QStringLiteral("東京"), racecd.right(2).toInt(), umaban, kaisu, odds});
    }

    // Runner 5 of race 11 gets 9110005, runner 5 of race 1 gets 9010005, so equal horse numbers in
    // the two races stay different horses. Race codes with the same last two digits would share
    // horse codes.
    static QString umacd(const QString& racecd, int umaban)
    {
        return QStringLiteral("9%1%2").arg(racecd.right(2)).arg(umaban, 4, 10, QChar(u'0'));
    }

    tarbek::test::TempInstall m_install;
};

TEST_F(StoredQueries, RunnerWithoutHorseRowOrOddsStillAppearsWithNumbersToAddUp)
{
    // Only W_DEN1 and W_DEN2 get a row, so a view that dropped runners lacking a horse or odds row
    // would return nothing here.
    addRace(kRace, QStringLiteral("00500"));
    addRunner(kRace, 5, QStringLiteral(" 85"));

    const auto card = database().query(QStringLiteral("SELECT * FROM Q_出馬表 where RACECD=?"), {kRace});
    ASSERT_EQ(card.rowCount(), 1);
    EXPECT_EQ(card.value(QStringLiteral("KBAMEI")), QStringLiteral("ホース5"));
    EXPECT_TRUE(card.value(QStringLiteral("odds")).isNull()) << "the card shows no odds it does not have";
    EXPECT_TRUE(card.value(QStringLiteral("ROTE")).isNull());

    const auto runner = database().query(QStringLiteral("SELECT * FROM Q_DEN2 where RACECD=?"), {kRace});
    ASSERT_EQ(runner.rowCount(), 1);
    for (const char* column : {"TNIGE", "TSENKO", "前走タイム差", "加算1", "加算2", "加算3", "加算4", "加算5"}) {
        const QVariant value = runner.value(QString::fromUtf8(column));
        // toInt() also turns a null value into 0, so the null check has to stand beside it: the
        // view itself must deliver the zero.
        EXPECT_FALSE(value.isNull()) << column;
        EXPECT_EQ(value.toInt(), 0) << column;
    }
    EXPECT_EQ(runner.value(QStringLiteral("RATING")), QVariant(85));
    // Without a price the runner ranks last by popularity, not first.
    EXPECT_DOUBLE_EQ(runner.value(QStringLiteral("odds")).toDouble(), 9999.9);
    // Date, venue and race number come from the race when there are no odds.
    EXPECT_EQ(runner.value(QStringLiteral("ymd")), QStringLiteral("20020420"));
    EXPECT_EQ(runner.value(QStringLiteral("basyo")), QStringLiteral("東京"));
    EXPECT_EQ(runner.value(QStringLiteral("rno")).toInt(), 11);
    EXPECT_EQ(runner.value(QStringLiteral("JYOKEN1")), QStringLiteral("00500"));
}

TEST_F(StoredQueries, RunnerViewsJoinHorseAndForecastOddsOnly)
{
    addRace(kRace, QStringLiteral("00500"));
    addRunner(kRace, 5, QStringLiteral(" 85"));
    addHorse(kRace, 5, 3, 12, 5);
    addOdds(kRace, 5, 0, 5.4);
    addOdds(kRace, 5, 1, 4.8); // downloaded odds beside the forecast
    // Another race's runner with the same horse number takes no odds from here.
    addRace(kNewcomers, QStringLiteral("00001"));
    addRunner(kNewcomers, 5, QStringLiteral("400"));

    const auto card = database().query(QStringLiteral("SELECT * FROM Q_出馬表 where RACECD=?"), {kRace});
    // Runner 5 has two rows in K_odds, 5.4 and 4.8. A join without a condition on kaisu would give
    // two rows here.
    ASSERT_EQ(card.rowCount(), 1) << "one row per runner, whatever the odds kinds";
    EXPECT_DOUBLE_EQ(card.value(QStringLiteral("odds")).toDouble(), 5.4);
    EXPECT_EQ(card.value(QStringLiteral("ROTE")).toInt(), 3);
    EXPECT_EQ(card.value(QStringLiteral("SYUBOCD")), QStringLiteral("1234567"));

    // The popularity pass reads the runners by date, venue and race number.
    const auto runners = database().query(
        QStringLiteral("SELECT * FROM Q_DEN2 where ymd=? and basyo=? and rno=? ORDER BY odds , RATING desc;"),
        {QStringLiteral("20020420"), QStringLiteral("東京"), 11});
    // The newcomer race has the same date and venue but race number 1, so of the two runners
    // numbered 5 only the one in race 11 may come back.
    ASSERT_EQ(runners.rowCount(), 1);
    EXPECT_DOUBLE_EQ(runners.value(QStringLiteral("odds")).toDouble(), 5.4);
    EXPECT_EQ(runners.value(QStringLiteral("TNIGE")).toInt(), 3);
    EXPECT_EQ(runners.value(QStringLiteral("TSENKO")).toInt(), 12);
    EXPECT_EQ(runners.value(QStringLiteral("前走タイム差")).toInt(), 5);

    const auto other = database().query(QStringLiteral("SELECT * FROM Q_DEN2 where RACECD=?"), {kNewcomers});
    ASSERT_EQ(other.rowCount(), 1);
    EXPECT_DOUBLE_EQ(other.value(QStringLiteral("odds")).toDouble(), 9999.9);
}

TEST_F(StoredQueries, RatingSortsAsANumberAndABlankRatingLast)
{
    addRace(kRace, QStringLiteral("00500"));
    // The runner file's ratings are right-aligned texts; "400" when missing.
    addRunner(kRace, 1, QStringLiteral(" 99"));
    addRunner(kRace, 2, QStringLiteral("100"));
    addRunner(kRace, 3, QStringLiteral("   "));
    addRunner(kRace, 4, QStringLiteral("400"));
    addRunner(kRace, 5, QStringLiteral("  7"));
    addRunner(kRace, 6, QVariant());

    const auto runners = database().query(
        QStringLiteral("SELECT * FROM Q_DEN2 where RACECD=? ORDER BY RATING desc , odds desc;"), {kRace});
    ASSERT_EQ(runners.rowCount(), 6);
    // Ratings in falling order are 400, 100, 99 and 7, which belong to horses 4, 2, 1 and 5.
    const int expectedOrder[] = {4, 2, 1, 5};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(runners.value(k, QStringLiteral("umaban")).toInt(), expectedOrder[k]) << "position " << k + 1;
    // Horses 3 and 6 tie, with neither rating nor odds, so their order is open and only the
    // missing value is checked. SQLite sorts nulls below numbers but text above them: a blank kept
    // as text would come first here.
    for (int k = 4; k < 6; ++k)
        EXPECT_TRUE(runners.value(k, QStringLiteral("RATING")).isNull()) << "a blank rating has no value";
}

TEST_F(StoredQueries, NewcomerClearingRemovesTheIndexOfNewcomerRacesOnly)
{
    // The races differ in JYOKEN1 and race number, while their runners get the same figures, so a
    // difference after the clearing comes from the race alone.
    addRace(kRace, QStringLiteral("00500"));
    addRace(kNewcomers, QStringLiteral("00001"));
    for (const QString& race : {kRace, kNewcomers}) {
        for (int umaban = 1; umaban <= 3; ++umaban) {
            addRunner(race, umaban, QStringLiteral("400"));
            // Figures of an index computation: the best index for horse 3.
            database().execute(QStringLiteral("UPDATE W_DEN2 SET RT順位 = ?, RT率 = ?, 人気順位 = ?, 人気率 = ?, "
                                              "基準指数 = ?, 総合率 = ?, WP = ?, WP順位 = ?, 加算1 = ? "
                                              "WHERE RACECD = ? AND umaban = ?"),
                               {umaban, 10.5, 4 - umaban, 20.5, 40.0 + umaban, 41.0 + umaban, 2000 + umaban, 4 - umaban,
                                1, race, umaban});
        }
    }

    // The action is given its stored name and no race, so the choice of races lies wholly in the
    // stored query.
    database().executeStoredAction(QStringLiteral("Q_新馬戦指数クリア"));

    const auto cleared =
        database().query(QStringLiteral("SELECT * FROM W_DEN2 WHERE RACECD = ? ORDER BY umaban"), {kNewcomers});
    ASSERT_EQ(cleared.rowCount(), 3);
    for (qsizetype row = 0; row < cleared.rowCount(); ++row) {
        for (const char* column : {"基準指数", "総合率", "RT順位", "RT率", "人気率", "WP", "WP順位"})
            EXPECT_TRUE(cleared.value(row, QString::fromUtf8(column)).isNull()) << column;
        EXPECT_EQ(cleared.value(row, QStringLiteral("人気順位")).toInt(), 3 - row) << "popularity stays";
        EXPECT_EQ(cleared.value(row, QStringLiteral("加算1")).toInt(), 1) << "the user's points stay";
    }
    // With no total rate the card lists the newcomers by horse number.
    const auto card = database().query(
        QStringLiteral("SELECT umaban, 基準指数 FROM Q_出馬表 where RACECD=? order by 総合率 desc,umaban"),
        {kNewcomers});
    ASSERT_EQ(card.rowCount(), 3);
    // Before the clearing the total rates were 42, 43 and 44, which would list the horses as 3, 2,
    // 1. With all three null they tie and umaban decides: 1, 2, 3.
    for (qsizetype row = 0; row < 3; ++row)
        EXPECT_EQ(card.value(row, QStringLiteral("umaban")).toInt(), row + 1);

    const auto kept =
        database().query(QStringLiteral("SELECT * FROM W_DEN2 WHERE RACECD = ? ORDER BY umaban"), {kRace});
    ASSERT_EQ(kept.rowCount(), 3);
    for (qsizetype row = 0; row < kept.rowCount(); ++row) {
        EXPECT_DOUBLE_EQ(kept.value(row, QStringLiteral("基準指数")).toDouble(), 41.0 + row);
        EXPECT_DOUBLE_EQ(kept.value(row, QStringLiteral("総合率")).toDouble(), 42.0 + row);
        EXPECT_EQ(kept.value(row, QStringLiteral("WP順位")).toInt(), 3 - row);
    }
}

} // namespace
