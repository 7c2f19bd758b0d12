// The report's figures as a bettor's own ledger would have them: a scratched
// runner is a refund, a bet kind that was not sold is no stake, 単勝人気 ranks
// by the last live odds, and the odds filter takes live odds where known.

#include "history_fixture.h"

#include "history/history_report.h"
#include "history/odds_snapshots.h"
#include "history/report_table.h"
#include "history/user_marks.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace tarbek;
using history::Grouping;
using test::HandMadeDay;

namespace {

const QString kVenueTokyo = QString::fromUtf16(u"東京");
const QString kVenueNakayama = QString::fromUtf16(u"中山");
const QString kR1 = QStringLiteral("052026010101");
const QString kR2 = QStringLiteral("052026010102");
const QString kR3 = QStringLiteral("052026010103");
const QString kDay2R1 = QStringLiteral("062026010201");

// Day 1, 2026-01-10 at 東京, card order by horse number in every race
// (total rate 90 − n), forecast odds 1.5 × n:
//   R1 (8 runners, turf 1600): two live downloads; in the last one horse 2
//      is scratched (odds 0) and horse 3 (2.5) is preferred to horse 1
//      (3.0). Finish 1, 3, 4, with every bet kind paid.
//   R2 (4 runners, turf 2000): one live download, 2 and 3 both at 2.0.
//      Finish 2, 1, 3; 複勝 is not sold with four starters.
//   R3 (8 runners, dirt 1400): no live download. Finish 1, 2, 3.
// Day 2, 2026-01-11 at 中山: R1 (5 runners, dirt 1200), no live download at
//   all that day. Finish 5, 1, 2 (the places as 馬単 and ３連単 tell them).
class BettorRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        history::openHistory(m_history, m_install.folders().historyPath());
        HandMadeDay day(m_install.database());
        day.clear();
        const QString date = QStringLiteral("20260110");
        day.addRace(kR1, date, kVenueTokyo, QStringLiteral("1"), 1600);
        addPlain(day, kR1, 8);
        day.addResults(kR1, {{"tanno1", 1},
                             {"tanhaito1", 300},
                             {"fukno1", 1},
                             {"fukhaito1", 120},
                             {"fukno2", 3},
                             {"fukhaito2", 110},
                             {"fukno3", 4},
                             {"fukhaito3", 200},
                             {"umano1", "0103"},
                             {"umahaito1", 500},
                             {"ut1", "0103"},
                             {"uthaito1", 900},
                             {"f31", "010304"},
                             {"f3haito1", 800},
                             {"t31", "010304"},
                             {"t3haito1", 3000}});
        day.addRace(kR2, date, kVenueTokyo, QStringLiteral("1"), 2000);
        addPlain(day, kR2, 4);
        day.addResults(kR2, {{"tanno1", 2}, {"tanhaito1", 250}, {"umano1", "0102"}, {"umahaito1", 400}});
        day.addRace(kR3, date, kVenueTokyo, QStringLiteral("0"), 1400);
        addPlain(day, kR3, 8);
        day.addResults(kR3, {{"tanno1", 1},
                             {"tanhaito1", 200},
                             {"fukno1", 1},
                             {"fukhaito1", 110},
                             {"fukno2", 2},
                             {"fukhaito2", 150},
                             {"fukno3", 3},
                             {"fukhaito3", 180}});
        history::writeDay(m_history, m_install.database(), QDateTime(QDate(2026, 1, 12), QTime(9, 0)));

        liveDownload(kR1, {{1, 2.0}, {2, 6.0}, {3, 5.0}, {4, 8.0}, {5, 10}, {6, 12}, {7, 20}, {8, 30}}, 9);
        liveDownload(kR1, {{1, 3.0}, {2, 0.0}, {3, 2.5}, {4, 8.0}, {5, 10}, {6, 12}, {7, 20}, {8, 30}}, 11);
        liveDownload(kR2, {{1, 4.0}, {2, 2.0}, {3, 2.0}, {4, 9.0}}, 11);

        day.clear();
        day.addRace(kDay2R1, QStringLiteral("20260111"), kVenueNakayama, QStringLiteral("0"), 1200);
        addPlain(day, kDay2R1, 5);
        day.addResults(kDay2R1, {{"tanno1", 5},
                                 {"tanhaito1", 1000},
                                 {"fukno1", 5},
                                 {"fukhaito1", 300},
                                 {"fukno2", 1},
                                 {"fukhaito2", 110},
                                 {"fukno3", 2},
                                 {"fukhaito3", 120},
                                 {"ut1", "0501"},
                                 {"uthaito1", 4000},
                                 {"t31", "050102"},
                                 {"t3haito1", 9900}});
        history::writeDay(m_history, m_install.database(), QDateTime(QDate(2026, 1, 12), QTime(9, 0)));
    }

    static void addPlain(HandMadeDay& day, const QString& raceCode, int count)
    {
        for (int n = 1; n <= count; ++n)
            day.addRunners(raceCode, {{n, 90.0 - n, n, count + 1 - n, n, 1.5 * n}});
    }

    // A download of the race's win odds at the given hour of the day, as the
    // online client stores it and the history keeps it.
    void liveDownload(const QString& raceCode, std::initializer_list<std::pair<int, double>> odds, int hour)
    {
        db::Database& raceDb = m_install.database();
        raceDb.execute(QStringLiteral("DELETE FROM K_odds WHERE kaisu = 1 AND RACECD = ?"), {raceCode});
        for (const auto& [umaban, value] : odds)
            raceDb.execute(QStringLiteral("INSERT INTO K_odds (RACECD, ymd, basyo, rno, umaban, kaisu, odds)"
                                          " VALUES (?, '20260110', ?, ?, ?, 1, ?)"),
                           {raceCode, kVenueTokyo, raceCode.right(2).toInt(), umaban, value});
        history::appendOddsSnapshot(m_history, raceDb, raceCode,
                                    QDateTime(QDate(2026, 1, 10), QTime(hour, 0), Qt::LocalTime));
    }

    static const history::GroupLine* line(const history::Report& report, int rank)
    {
        for (const history::GroupLine& group : report.groups) {
            if (group.rank == rank)
                return &group;
        }
        return nullptr;
    }

    test::TempInstall m_install;
    db::Database m_history;
};

TEST_F(BettorRules, AScratchIsARefundAndAnUnsoldKindIsNoStake)
{
    const history::Report report = history::runReport(m_history, {}, Grouping::TotalRateRank);
    EXPECT_EQ(report.races, 4);
    EXPECT_EQ(report.scratchedRunners, 1);
    EXPECT_EQ(report.daysWithoutScratchInfo, 1) << "day 2 had no live download";
    EXPECT_EQ(report.racesWithoutWin, 0);
    EXPECT_EQ(report.racesWithoutPlace, 1) << "R2, four starters";

    // Rank 1 is horse 1 everywhere: won R1 (300) and R3 (200), second in R2
    // and on day 2. 複勝 paid 120 + 110 + 110 over the three races that sold it.
    const history::GroupLine* first = line(report, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->runners, 4);
    EXPECT_EQ(first->wins, 2);
    EXPECT_EQ(first->seconds, 2);
    EXPECT_EQ(first->winStakes, 4);
    EXPECT_EQ(first->winReturn, 500);
    EXPECT_DOUBLE_EQ(first->winRecovery(), 125.0);
    EXPECT_EQ(first->placeStakes, 3);
    EXPECT_EQ(first->placeReturn, 340);
    EXPECT_DOUBLE_EQ(first->placeRecovery(), 100.0 * 340 / 300);

    // Rank 2 lost R1's runner to the scratch: R2, R3 and day 2 remain.
    const history::GroupLine* second = line(report, 2);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->runners, 3);
    EXPECT_EQ(second->winStakes, 3);
    EXPECT_EQ(second->winReturn, 250);
    EXPECT_EQ(second->placeStakes, 2);
    EXPECT_EQ(second->placeReturn, 150 + 120);
}

TEST_F(BettorRules, FormationTicketsNamingTheScratchedHorseAreRefunded)
{
    // R1 alone, card order 1 … 8 with horse 2 scratched. 馬連 top 4 × top 7
    // without horse 2: three pairs within 1, 3, 4 and 3 × 3 with 5–7: 12. 馬単
    // 1着 1, 3, 4 × 2着 the other five of the top 7: 15. ３連複 two of 1, 3, 4
    // with one of the top 7: 1 + 3 × 3 = 10. ３連単 3 × 2 × 4 = 24. Each hits.
    history::ReportFilter filter;
    filter.distance = history::DistanceBand::Mile;
    const history::Report report = history::runReport(m_history, filter, Grouping::TotalRateRank);
    ASSERT_EQ(report.races, 1);
    const struct {
        qint64 tickets;
        qint64 payback;
    } expected[] = {{12, 500}, {10, 800}, {15, 900}, {24, 3000}};
    ASSERT_EQ(report.formations.size(), 4);
    for (int f = 0; f < 4; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(report.formations[f].races, 1);
        EXPECT_EQ(report.formations[f].tickets, expected[f].tickets);
        EXPECT_EQ(report.formations[f].payback, expected[f].payback);
    }
}

TEST_F(BettorRules, LiveOddsRankTakesTheLastDownloadAndLeavesRacesWithoutOne)
{
    const history::Report report = history::runReport(m_history, {}, Grouping::LiveOddsRank);
    EXPECT_EQ(report.racesWithoutLiveOdds, 2);
    // The favourite of R1's last download is horse 3 (2.5; it was horse 1 at
    // 9 o'clock), second; in R2 horses 2 and 3 tie at 2.0 and horse 2, the
    // lower number, is the favourite and wins (250). No 複勝 in R2.
    const history::GroupLine* first = line(report, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->runners, 2);
    EXPECT_EQ(first->wins, 1);
    EXPECT_EQ(first->seconds, 1);
    EXPECT_EQ(first->winReturn, 250);
    EXPECT_EQ(first->placeStakes, 1);
    EXPECT_EQ(first->placeReturn, 110);
    const history::GroupLine* second = line(report, 2);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->runners, 2) << "R1's horse 1 and R2's horse 3";
    EXPECT_EQ(second->winReturn, 300);
}

TEST_F(BettorRules, TheOddsFilterTakesLiveOddsWhereKnownElseTheForecast)
{
    // Rank 1: R1's horse 1 at 3.0 live, R2's at 4.0 live, R3's and day 2's
    // at 1.5 forecast.
    const struct {
        double min;
        double max;
        int runners;
    } bounds[] = {{3.0, 0, 2}, {3.01, 0, 1}, {0, 3.0, 3}, {3.0, 3.0, 1}, {1.5, 1.5, 2}, {0, 0, 4}};
    for (const auto& bound : bounds) {
        SCOPED_TRACE(testing::Message() << bound.min << "–" << bound.max);
        history::ReportFilter filter;
        filter.oddsMin = bound.min;
        filter.oddsMax = bound.max;
        const history::Report report = history::runReport(m_history, filter, Grouping::TotalRateRank);
        const history::GroupLine* first = line(report, 1);
        EXPECT_EQ(first ? first->runners : 0, bound.runners);
        if (bound.min > 0 || bound.max > 0) {
            // Every runner but the scratched one: R1's seven and R2's four by
            // live odds, R3's eight and day 2's five by the forecast.
            EXPECT_EQ(report.runnersByLiveOdds, 11);
            EXPECT_EQ(report.runnersByForecastOdds, 13);
        }
    }
}

// The user's 印, with the same rules: ◎ on the two winners of R1 and R2, ○ on
// R3's third, ▲ on R1's scratched horse 2; every other runner has none.
TEST_F(BettorRules, TheReportByMarkCountsEachMarkAndTheRunnersWithout)
{
    const QDateTime at(QDate(2026, 1, 10), QTime(8, 0));
    history::setUserMark(m_history, kR1, 1, QStringLiteral("◎"), at);
    history::setUserMark(m_history, kR2, 2, QStringLiteral("◎"), at);
    history::setUserMark(m_history, kR3, 3, QStringLiteral("○"), at);
    history::setUserMark(m_history, kR1, 2, QStringLiteral("▲"), at);

    const history::Report report = history::runReport(m_history, {}, Grouping::Mark);
    const history::GroupLine* double_circle = line(report, 1);
    ASSERT_TRUE(double_circle);
    EXPECT_EQ(double_circle->runners, 2);
    EXPECT_EQ(double_circle->wins, 2);
    EXPECT_EQ(double_circle->winReturn, 300 + 250);
    EXPECT_EQ(double_circle->placeStakes, 1) << "no 複勝 in R2";
    const history::GroupLine* circle = line(report, 2);
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->runners, 1);
    EXPECT_EQ(circle->placeReturn, 180);
    EXPECT_FALSE(line(report, 3)) << "the ▲ horse was scratched: a refund";
    const history::GroupLine* none = line(report, history::kNoMarkRank);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->runners, 7 + 4 + 8 + 5 - 3);

    const history::ReportTable table = history::reportTable(report, {});
    QStringList names;
    for (const QStringList& row : table.groupRows)
        names << row.first();
    EXPECT_EQ(names, QString::fromUtf16(u"◎ ○ 印なし").split(u' '));
}

} // namespace
