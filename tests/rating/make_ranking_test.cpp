/*
 * Runs the whole ranking over small invented races and compares the stored figures with values
 * worked out by hand. A test enters races, jockey statistics and marks through m_day, calls rank,
 * and reads the columns back by race and horse number. The figures build on each other: ranks by
 * rating and odds and the jockey figure feed 基準指数, the additions turn that into 総合率, and WP gives
 * an order of its own. The last tests look at the run itself: what the observer receives in each
 * mode, a second run started from inside the first, and a run that fails.
 */
#include "race_day_fixture.h"
#include "ranking_recorder.h"

#include "rating/make_ranking.h"
#include "support/temp_install.h"
#include "support/utf16.h"

#include <gtest/gtest.h>

using namespace tarbek;
using rating::MakeRanking;
using rating::RankingMode;
using test::entry;
using test::RaceDayFixture;
using test::RunnerSpec;
using test::u16;

namespace {

class MakeRankingTest : public ::testing::Test {
protected:
    db::Database& database() { return m_install.database(); }

    // Applies the additions in import mode unless a test says otherwise. A failed ASSERT leaves
    // only this function, so the test goes on and its later checks may fail as well.
    void rank(bool applyAdditions = true, RankingMode mode = RankingMode::Import)
    {
        ASSERT_TRUE(MakeRanking(database(), mode, applyAdditions, m_recorder));
    }

    QVariant runner(int race, int umaban, const char16_t* column) { return m_day.runner(race, umaban, u16(column)); }

    // Must come before m_day, which is built on its database.
    test::TempInstall m_install;
    RaceDayFixture m_day{m_install.database()};
    test::RankingRecorder m_recorder;
};

// Rating 85, TNIGE 3, TSENKO 12, jockey figure 137, time difference 5, second
// favourite at 5.4, best rating, trainer +2 and sire -1.
TEST_F(MakeRankingTest, WorkedExampleStoresExactly41Point9And42Point9)
{
    const RunnerSpec example =
        entry(4, QStringLiteral(" 85"), 5.4).ridden(QStringLiteral("01234")).runningStyle(3, 12).lastTimeDifference(5);
    // The favourite's odds decide the pattern for the whole race: 2.0 gives pattern 1 to horse 4
    // as well, whose own odds are 5.4.
    const RunnerSpec favourite = entry(7, QStringLiteral(" 70"), 2.0);
    m_day.addRace(1, {example, favourite});
    // The figure is cut, not rounded: 1379999 / 10000 gives 137, where rounding would give 138.
    m_day.addJockeyStatistics(QStringLiteral("01234"), 1379999);
    // Kind 3 goes with the trainer's code and reaches 加算3; kind 4 goes with the sire's code and
    // reaches 加算4.
    m_day.addMark(3, QStringLiteral("T") + RaceDayFixture::horseCode(1, 4), 1, 2);
    m_day.addMark(4, QStringLiteral("S") + RaceDayFixture::horseCode(1, 4), 4, -1);

    rank();

    EXPECT_EQ(runner(1, 4, u"RT順位").toInt(), 1);
    EXPECT_EQ(runner(1, 4, u"人気順位").toInt(), 2);
    EXPECT_EQ(runner(1, 4, u"騎手万指数").toInt(), 137);
    EXPECT_EQ(runner(1, 4, u"騎手万指数no").toInt(), 1);
    EXPECT_EQ(runner(1, 4, u"加算3").toInt(), 2);
    EXPECT_EQ(runner(1, 4, u"加算4").toInt(), -1);
    EXPECT_EQ(runner(1, 4, u"基準指数").toDouble(), 41.9);
    // 41.9 + 2 - 1, the base figure with the two marks.
    EXPECT_EQ(runner(1, 4, u"総合率").toDouble(), 42.9);
    // Both are favourites at odds below 3 → pattern 1, and the shipped rates apply.
    EXPECT_EQ(runner(1, 4, u"oddsptn").toInt(), 1);
    // The rate of the row for kind R, pattern 1 and rank 1, which fits the horse's RT順位 of 1.
    EXPECT_EQ(runner(1, 4, u"RT率").toDouble(), 22.25);
    EXPECT_EQ(m_day.race(1, u16(u"パターン")).toInt(), 1);
}

TEST_F(MakeRankingTest, OddsPatternFromTheFavouritesStoredOdds)
{
    // Below 3 the pattern is 1, from 3 to under 3.6 it is 3, and from 3.6 on it is 4. As a float,
    // 3.6 is slightly less than 3.6 as a double, so the fifth case fails if the limit is compared
    // in double precision without allowing for that.
    const struct {
        double favouriteOdds;
        int pattern;
    } cases[] = {{2.9, 1}, {3.0, 3}, {3.59, 3}, {3.6, 4}, {static_cast<double>(3.6f), 4}, {40.0, 4}};
    // Each case is a race of its own, so one run covers the table. The second loop must count the
    // same way as the first to meet the right race.
    int race = 0;
    for (const auto& c : cases) {
        ++race;
        m_day.addRace(race, {entry(1, QStringLiteral("80"), 50.0), entry(2, QStringLiteral("80"), c.favouriteOdds)});
    }
    rank();
    race = 0;
    for (const auto& c : cases) {
        ++race;
        EXPECT_EQ(m_day.race(race, u16(u"パターン")).toInt(), c.pattern) << c.favouriteOdds;
        // Horse 1 at odds of 50 is not the favourite and still carries the race's pattern.
        EXPECT_EQ(runner(race, 1, u"oddsptn").toInt(), c.pattern) << c.favouriteOdds;
        EXPECT_EQ(runner(race, 2, u"人気順位").toInt(), 1);
    }
}

TEST_F(MakeRankingTest, EqualRatingsRankTheLongerOddsFirstAndEqualOddsTheHigherRating)
{
    m_day.addRace(1, {entry(1, QStringLiteral(" 90"), 4.0), entry(2, QStringLiteral(" 90"), 12.0),
                      entry(3, QStringLiteral("100"), 12.0), entry(4, QStringLiteral(" 75"), 4.0)});
    rank();
    // Horse 3 leads with 100. Horses 2 and 1 are level at 90, and 12.0 goes before 4.0; horse 4
    // with 75 is last.
    EXPECT_EQ(runner(1, 3, u"RT順位").toInt(), 1);
    EXPECT_EQ(runner(1, 2, u"RT順位").toInt(), 2);
    EXPECT_EQ(runner(1, 1, u"RT順位").toInt(), 3);
    EXPECT_EQ(runner(1, 4, u"RT順位").toInt(), 4);
    // Popularity: lowest odds first, the higher rating first among equal odds.
    EXPECT_EQ(runner(1, 1, u"人気順位").toInt(), 1);
    // Horses 1 and 4 share the odds of 4.0 and are split by their ratings, 90 before 75; in the
    // same way horse 3 comes before horse 2 at 12.0.
    EXPECT_EQ(runner(1, 4, u"人気順位").toInt(), 2);
    EXPECT_EQ(runner(1, 3, u"人気順位").toInt(), 3);
    EXPECT_EQ(runner(1, 2, u"人気順位").toInt(), 4);
}

TEST_F(MakeRankingTest, JockeyFiguresRankOnlyJockeysWithStatisticsAtTheVenue)
{
    m_day.addRace(1, {entry(1, QStringLiteral(" 80"), 20.0).ridden(QStringLiteral("A")),
                      entry(2, QStringLiteral(" 80"), 30.0).ridden(QStringLiteral("B")),
                      entry(3, QStringLiteral(" 80"), 40.0).ridden(QStringLiteral("C")),
                      entry(4, QStringLiteral(" 80"), 50.0).ridden(QStringLiteral("D"))});
    m_day.addJockeyStatistics(QStringLiteral("A"), 500000);
    m_day.addJockeyStatistics(QStringLiteral("A"), 990000); // a second row: the first one counts
    m_day.addJockeyStatistics(QStringLiteral("B"), 1010000);
    m_day.addJockeyStatistics(QStringLiteral("C"), 900000, u16(u"中山"));                 // another venue
    m_day.addJockeyStatistics(QStringLiteral("D"), 900000, RaceDayFixture::kVenue, 1);    // row not in use
    m_day.addJockeyStatistics(QStringLiteral("D"), 900000, RaceDayFixture::kVenue, 0, 1); // other kind
    rank();

    // 500000 / 10000 = 50 from the first row; the second row would have given 99.
    EXPECT_EQ(runner(1, 1, u"騎手万指数").toInt(), 50);
    EXPECT_EQ(runner(1, 2, u"騎手万指数").toInt(), 101);
    EXPECT_EQ(runner(1, 3, u"騎手万指数").toInt(), -1);
    EXPECT_EQ(runner(1, 4, u"騎手万指数").toInt(), -1);
    // Stored and ranked uncapped: 101 stays 101 in the column, and the cap applies only within the
    // base figure.
    EXPECT_EQ(runner(1, 2, u"騎手万指数no").toInt(), 1);
    EXPECT_EQ(runner(1, 1, u"騎手万指数no").toInt(), 2);
    // A figure of -1 takes no position, and the column stays NULL instead of putting the jockey
    // last.
    EXPECT_TRUE(runner(1, 3, u"騎手万指数no").isNull());
    EXPECT_TRUE(runner(1, 4, u"騎手万指数no").isNull());
    // J is capped at 100 and -1 stays -1. Popularity 1 to 3 at odds of 20 and
    // more take no bonus; ranks 1 to 4 by rating take nothing else.
    EXPECT_EQ(runner(1, 2, u"基準指数").toDouble(), 18.0);
    // (80 + 50) / 10. Horse 2 above has (80 + 100) / 10 with its 101 capped, and horse 3 below (80
    // - 1) / 10.
    EXPECT_EQ(runner(1, 1, u"基準指数").toDouble(), 13.0);
    EXPECT_EQ(runner(1, 3, u"基準指数").toDouble(), 7.9);
}

TEST_F(MakeRankingTest, SecondFavouriteRatedNinthAndTheWinPotentialOrder)
{
    // Ratings fall from horse 1 to horse 10 while the two lowest odds belong to horses 9 and 10,
    // so the bonus for popularity meets the deduction for a poor rating rank.
    const int ratings[] = {100, 95, 90, 85, 80, 75, 70, 65, 60, 55};
    const double odds[] = {10.0, 20.0, 30.0, 40.0, 50.0, 60.0, 70.0, 80.0, 3.5, 2.5};
    QList<RunnerSpec> runners;
    // The ratings are handed over without padding. As text "95" would sort above "100", so horse 9
    // comes ninth only if they are compared as numbers.
    for (int i = 0; i < 10; ++i)
        runners.append(entry(i + 1, QString::number(ratings[i]), odds[i]));
    m_day.addRace(1, runners);
    rank();

    EXPECT_EQ(runner(1, 9, u"RT順位").toInt(), 9);
    EXPECT_EQ(runner(1, 9, u"人気順位").toInt(), 2);
    EXPECT_EQ(runner(1, 9, u"基準指数").toDouble(), 6.9) << "(60 - 1 + 200 - 200 + 10) / 10";
    EXPECT_EQ(runner(1, 10, u"基準指数").toDouble(), 11.4)
        << "favourite at 2.5 rated tenth: (55 - 1 + 250 - 200 + 10) / 10";

    // Listed by horse number. Horses 9 and 10, the two most popular, come to 2000 plus their
    // ratings of 60 and 55, and horse 8 to 65 - 80 = -15.
    const int expectedWp[] = {610, 615, 1090, 625, 630, 635, 640, -15, 2060, 2055};
    // Listed by position and holding horse numbers: the WP values above from the highest, 2060,
    // down to the lowest, -15.
    const int expectedOrder[] = {9, 10, 3, 7, 6, 5, 4, 2, 1, 8};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(runner(1, i + 1, u"WP").toInt(), expectedWp[i]) << "horse " << i + 1;
    for (int position = 1; position <= 10; ++position)
        EXPECT_EQ(runner(1, expectedOrder[position - 1], u"WP順位").toInt(), position) << "position " << position;
}

TEST_F(MakeRankingTest, AdditionsComeFromMyDataOnlyWhenApplied)
{
    m_day.addRace(
        1, {entry(1, QStringLiteral(" 80"), 20.0).ridden(QStringLiteral("J1")), entry(2, QStringLiteral(" 80"), 30.0)});
    const QString horse = RaceDayFixture::horseCode(1, 1);
    m_day.addMark(1, horse, 1, 5);
    m_day.addMark(2, QStringLiteral("J1"), 2, 3);
    m_day.addMark(3, QStringLiteral("T") + horse, 3, 1);
    m_day.addMark(4, QStringLiteral("S") + horse, 4, -5);
    m_day.addMark(2, horse, 1, 40); // a horse's code under the jockey kind counts for nobody

    rank(true);
    EXPECT_EQ(runner(1, 1, u"加算1").toInt(), 5);
    EXPECT_EQ(runner(1, 1, u"加算2").toInt(), 3);
    EXPECT_EQ(runner(1, 1, u"加算3").toInt(), 1);
    EXPECT_EQ(runner(1, 1, u"加算4").toInt(), -5);
    EXPECT_EQ(runner(1, 1, u"総合率").toDouble(), 11.9) << "7.9 + 5 + 3 + 1 - 5";

    // The second run over the same race must write zeros over the 5, 3, 1 and -5 of the first, not
    // leave them standing.
    rank(false);
    for (const char16_t* column : {u"加算1", u"加算2", u"加算3", u"加算4"})
        EXPECT_EQ(runner(1, 1, column).toInt(), 0) << QString::fromUtf16(column).toStdString();
    // With no additions left, the total falls back to the base figure.
    EXPECT_EQ(runner(1, 1, u"総合率").toDouble(), runner(1, 1, u"基準指数").toDouble());
}

TEST_F(MakeRankingTest, ARunnerWithoutRatingKeepsItsFiguresAndStillTakesItsPosition)
{
    // Blank text and NULL both count as no rating. Horse 2 is the favourite all the same, so a
    // missing rating is seen apart from popularity.
    m_day.addRace(1, {entry(1, QStringLiteral(" 80"), 20.0), entry(2, QStringLiteral("   "), 2.0),
                      entry(3, QVariant(), 25.0), entry(4, QStringLiteral(" 70"), 30.0)});
    // Figures of an earlier run.
    database().execute(
        QString::fromUtf16(u"UPDATE W_DEN2 SET RT順位=?, RT率=?, 騎手万指数=?, 加算1=?, 基準指数=?, 総合率=?, WP=? "
                           u"WHERE umaban IN (?, ?)"),
        {5, 1.5, 7, 9, 12.3, 45.6, 999, 2, 3});
    rank(false);

    for (int umaban : {2, 3}) {
        // The values expected in this loop are those written by the UPDATE above; a 0 would mean
        // that the run had cleared or recomputed them.
        EXPECT_EQ(runner(1, umaban, u"RT順位").toInt(), 5);
        EXPECT_EQ(runner(1, umaban, u"RT率").toDouble(), 1.5);
        EXPECT_EQ(runner(1, umaban, u"加算1").toInt(), 9);
        EXPECT_EQ(runner(1, umaban, u"基準指数").toDouble(), 12.3);
        EXPECT_EQ(runner(1, umaban, u"総合率").toDouble(), 45.6);
        EXPECT_EQ(runner(1, umaban, u"WP").toInt(), 999);
    }
    // The rated runners are ranked as if alone; popularity counts everyone.
    EXPECT_EQ(runner(1, 1, u"RT順位").toInt(), 1);
    EXPECT_EQ(runner(1, 4, u"RT順位").toInt(), 2);
    // By odds alone the order is 2.0, 20.0, 25.0 and 30.0, or horses 2, 1, 3 and 4.
    EXPECT_EQ(runner(1, 2, u"人気順位").toInt(), 1);
    EXPECT_EQ(runner(1, 1, u"人気順位").toInt(), 2);
    EXPECT_EQ(runner(1, 3, u"人気順位").toInt(), 3);
    // The kept jockey figures of the unrated runners are still ranked (equal
    // figures: longer odds first); the rated ones have no statistics.
    EXPECT_EQ(runner(1, 3, u"騎手万指数no").toInt(), 1);
    EXPECT_EQ(runner(1, 2, u"騎手万指数no").toInt(), 2);
    EXPECT_TRUE(runner(1, 1, u"騎手万指数no").isNull());
    // The earlier win potential still orders the unrated runners.
    EXPECT_EQ(runner(1, 1, u"WP").toInt(), 2080);
    // From the highest WP down: 2080 for horse 1, the kept 999 twice, then horse 4.
    EXPECT_EQ(runner(1, 1, u"WP順位").toInt(), 1);
    EXPECT_EQ(runner(1, 2, u"WP順位").toInt(), 2);
    EXPECT_EQ(runner(1, 3, u"WP順位").toInt(), 3);
    EXPECT_EQ(runner(1, 4, u"WP順位").toInt(), 4);
}

TEST_F(MakeRankingTest, PopularityRankReachesEveryOddsKindOfTheRunner)
{
    m_day.addRace(1, {entry(1, QStringLiteral("80"), 20.0), entry(2, QStringLiteral("80"), 3.0)});
    m_day.addOdds(1, 1, 1, 1.5); // downloaded odds do not change the order
    rank();
    const db::Snapshot rows =
        database().query(QStringLiteral("SELECT umaban, kaisu, jyuni FROM K_odds ORDER BY umaban, kaisu"));
    // Horse 1 has two rows, forecast and download, and horse 2 has one. Had the downloaded 1.5
    // counted, horse 1 would be first; by the forecasts, 20.0 against 3.0, it is second, and both
    // of its rows say so.
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.value(0, QStringLiteral("jyuni")).toInt(), 2);
    EXPECT_EQ(rows.value(1, QStringLiteral("jyuni")).toInt(), 2);
    EXPECT_EQ(rows.value(2, QStringLiteral("jyuni")).toInt(), 1);
}

TEST_F(MakeRankingTest, NewcomerRacesAreClearedAndRacesWithoutOddsStillGetAWinPotential)
{
    // Both horses have a rating and odds, so only the last argument, which marks the race, can be
    // the reason for the empty figures below.
    m_day.addRace(1, {entry(1, QStringLiteral("80"), 2.0), entry(2, QStringLiteral("80"), 5.0)},
                  QStringLiteral("00001"));
    m_day.addRace(2, {entry(1, QStringLiteral(" 90"), std::nullopt)});
    rank();

    for (const char16_t* column : {u"RT順位", u"基準指数", u"総合率", u"WP", u"WP順位"})
        EXPECT_TRUE(runner(1, 1, column).isNull()) << QString::fromUtf16(column).toStdString();
    // Popularity needs nothing but odds and is therefore stored for a newcomer race too.
    EXPECT_EQ(runner(1, 1, u"人気順位").toInt(), 1);

    // No forecast odds: not ranked, but the win potential counts the odds as 9999.9.
    EXPECT_TRUE(runner(2, 1, u"RT順位").isNull());
    // 90 - 9999.9 = -9909.9, stored as the whole number -9910.
    EXPECT_EQ(runner(2, 1, u"WP").toInt(), -9910);
    // The only horse of the race takes position 1 even with a negative figure.
    EXPECT_EQ(runner(2, 1, u"WP順位").toInt(), 1);
}

TEST_F(MakeRankingTest, ImportModeShowsItsProgressInThePanelWithoutAMessage)
{
    m_day.addRace(1, {entry(1)});
    m_day.addRace(2, {entry(1)});
    rank(false, RankingMode::Import);
    // One text for the start and one per race, in the order of the races.
    EXPECT_EQ(m_recorder.texts, (QStringList{u16(u"ランキング作成中"), u16(u"1R目を作成中"), u16(u"2R目を作成中")}));
    EXPECT_EQ(m_recorder.progress, (QList<int>{0, 0}));
    EXPECT_TRUE(m_recorder.messages.isEmpty());
    // Only that events are processed during the run is fixed, not how often.
    EXPECT_GT(m_recorder.eventRounds, 0);
}

TEST_F(MakeRankingTest, RecomputeModeEndsWithTheCompletionMessageEvenWithoutOdds)
{
    // No race has been entered, so no text for a race and no progress value may appear, yet the
    // message must come.
    rank(false, RankingMode::Recompute);
    // The empty text at the end takes the first one away again.
    EXPECT_EQ(m_recorder.texts, (QStringList{u16(u"ランキング作成中"), QString()}));
    EXPECT_TRUE(m_recorder.progress.isEmpty());
    ASSERT_EQ(m_recorder.messages.size(), 1);
    EXPECT_EQ(m_recorder.messages[0].text, u16(u"指数の再計算が完了しました。\n"));
    EXPECT_EQ(m_recorder.messages[0].title, u16(u"終了確認"));
    EXPECT_EQ(m_recorder.messages[0].icon, common::MessageIcon::Information);
}

TEST_F(MakeRankingTest, AFailedRunLeavesTheEarlierFiguresAndASecondRunIsRefusedWhileOneRuns)
{
    m_day.addRace(1, {entry(1, QStringLiteral("80"), 2.0)});
    rank();
    // Kept to show later that the failed run has not altered the stored figure.
    const double before = runner(1, 1, u"基準指数").toDouble();

    // An observer that starts a second run from inside the first one, as a
    // click during the event processing would.
    class Reentering : public test::RankingRecorder {
    public:
        explicit Reentering(db::Database& database) : m_database(database) {}
        void processEvents() override
        {
            // One attempt is enough, though the run may process events many times. The flag is set
            // before the call, so that it holds however the call ends.
            if (!tried) {
                tried = true;
                test::RankingRecorder inner;
                // MakeRanking returns false when it refuses. The plain recorder given to the
                // second run starts no further run, so an accepted one would end normally and
                // leave refused at false.
                refused = !MakeRanking(m_database, RankingMode::Recompute, false, inner);
            }
        }
        bool tried = false;
        bool refused = false;

    private:
        db::Database& m_database;
    } reentering(database());
    // The refusal must not disturb the run in progress, which still has to return true.
    ASSERT_TRUE(MakeRanking(database(), RankingMode::Import, false, reentering));
    EXPECT_TRUE(reentering.refused);

    // Without the stored queries the next run fails with a DbError.
    database().execute(QStringLiteral("DELETE FROM tarbek_stored_queries"));
    // Changes an input of the base figure, so a figure recomputed before the failure would differ
    // from the one kept above; with the old input the comparison could pass by chance.
    database().execute(QStringLiteral("UPDATE W_UMA SET TNIGE=?"), {5});
    EXPECT_THROW(MakeRanking(database(), RankingMode::Import, false, m_recorder), db::DbError);
    EXPECT_EQ(runner(1, 1, u"基準指数").toDouble(), before);
    // The running state has to end when an exception leaves the run too; if it stayed set, later
    // runs would be refused.
    EXPECT_FALSE(rating::rankingRunning());
}

} // namespace
