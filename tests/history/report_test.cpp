/*
 * Runs the history from race cards to finished reports on two hand-made days whose figures can be
 * added up by hand. SetUp fills the race database with one day, copies it into the history with
 * writeDay, and then does the same for the second day. The tests read the history back through
 * runReport, loadReportData or plain SQL, and pass the results on to the table, CSV and chart
 * functions. Expected values come from the payouts in writeFirstDay and writeSecondDay, so a
 * change there moves figures in many tests. The newcomer test at the end builds its own install
 * and does not use these days.
 */
#include "history_fixture.h"

#include "common/cp932.h"
#include "db/snapshot.h"
#include "history/history_report.h"
#include "history/profit_chart.h"
#include "history/race_results.h"
#include "history/report_captions.h"
#include "history/report_figures.h"
#include "history/report_table.h"
#include "support/recording_observer.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace tarbek;
using history::Formation;
using history::Grouping;
using test::HandMadeDay;

namespace {

const QString kTokyo = QString::fromUtf16(u"東京");
const QString kNakayama = QString::fromUtf16(u"中山");

// Day 1, 2026-01-10 at 東京 (four races), day 2, 2026-01-11 at 中山 (one).
//   R1 (8 runners, turf 1600): card order by total rate 3, 1, 4, 2, 5, 6, 8, 7
//      (5 and 6 tie on 55 and go by horse number); finish 6, 3, 8.
//   R2 (8 runners, turf 2000): card order 1 … 8; a dead heat for first
//      between 2 and 5, then 7.
//   R3 (8 runners, dirt 1400): card order 1 … 8; finish 3, 1, 6 and no
//      trifecta payout.
//   R4 (8 runners): no results.
//   Day 2 R1 (5 runners, dirt 1200, pattern 1): finish 1, 2, 3; two places paid.
// Popularity is the horse number everywhere; RT順位 the reverse of it.
class HistoryReport : public ::testing::Test {
protected:
    // The order matters: each day has to be copied into the history before the next one clears the
    // race cards. Afterwards the race database holds the cards of day 2 only, while the history
    // holds both days.
    void SetUp() override
    {
        history::openHistory(m_history, m_install.folders().historyPath());
        writeFirstDay();
        history::writeDay(m_history, m_install.database(), QDateTime(QDate(2026, 1, 12), QTime(9, 0)));
        writeSecondDay();
        history::writeDay(m_history, m_install.database(), QDateTime(QDate(2026, 1, 12), QTime(9, 0)));
    }

    // The values of a runner are horse number, total rate, popularity, RT rank, WP rank and
    // forecast odds. With eight runners horse 3 gets 87.0, 3, 6, 3 and 4.5.
    static QList<HandMadeDay::Runner> plainRunners(int count)
    {
        QList<HandMadeDay::Runner> runners;
        // The rate falls by one with each number, so the card order is simply 1 to count, with no
        // ties.
        for (int n = 1; n <= count; ++n)
            runners.append({n, 90.0 - n, n, count + 1 - n, n, 1.5 * n});
        return runners;
    }

    void addPlain(HandMadeDay& day, const QString& raceCode, int count)
    {
        for (const HandMadeDay::Runner& runner : plainRunners(count))
            day.addRunners(raceCode, {runner});
    }

    // Starts by clearing the race cards, so a test may call it again later to bring day 1 back.
    void writeFirstDay()
    {
        HandMadeDay day(m_install.database());
        day.clear();
        const QString date = QStringLiteral("20260110");
        // The argument before the distance is the surface: "1" is read as 芝 and "0" as ダ.
        day.addRace(QStringLiteral("052026010101"), date, kTokyo, QStringLiteral("1"), 1600);
        // Here the rank differs from the horse number for most horses: 80 puts horse 3 first and
        // 70 puts horse 1 second. A report that mixed up rank and number would show it in this
        // race.
        day.addRunners(QStringLiteral("052026010101"), {{1, 70.0, 1, 8, 1, 2.0},
                                                        {2, 60.0, 2, 7, 2, 3.0},
                                                        {3, 80.0, 3, 6, 3, 4.0},
                                                        {4, 65.0, 4, 5, 4, 5.0},
                                                        {5, 55.0, 5, 4, 5, 6.0},
                                                        {6, 55.0, 6, 3, 6, 7.0},
                                                        {7, 40.0, 7, 2, 7, 8.0},
                                                        {8, 45.0, 8, 1, 8, 9.0}});
        // Quinella and trio are written in ascending order (0306, 030608), exacta and trifecta in
        // finishing order (0603, 060308). Only the latter two tell that 6 beat 3.
        day.addResults(QStringLiteral("052026010101"), {{"tanno1", 6},
                                                        {"tanhaito1", 900},
                                                        {"fukno1", 6},
                                                        {"fukhaito1", 300},
                                                        {"fukno2", 3},
                                                        {"fukhaito2", 140},
                                                        {"fukno3", 8},
                                                        {"fukhaito3", 500},
                                                        {"umano1", "0306"},
                                                        {"umahaito1", 1800},
                                                        {"ut1", "0603"},
                                                        {"uthaito1", 4500},
                                                        {"f31", "030608"},
                                                        {"f3haito1", 9000},
                                                        {"t31", "060308"},
                                                        {"t3haito1", 60000}});

        day.addRace(QStringLiteral("052026010102"), date, kTokyo, QStringLiteral("1"), 2000);
        addPlain(day, QStringLiteral("052026010102"), 8);
        // The dead heat gives a second entry to win, exacta and trifecta, one for each order of 2
        // and 5. Quinella and trio keep a single entry, because the order does not count there.
        day.addResults(QStringLiteral("052026010102"),
                       {{"tanno1", 2},     {"tanhaito1", 400}, {"tanno2", 5},      {"tanhaito2", 600},
                        {"fukno1", 2},     {"fukhaito1", 180}, {"fukno2", 5},      {"fukhaito2", 220},
                        {"fukno3", 7},     {"fukhaito3", 300}, {"umano1", "0205"}, {"umahaito1", 1500},
                        {"ut1", "0205"},   {"uthaito1", 1800}, {"ut2", "0502"},    {"uthaito2", 2100},
                        {"f31", "020507"}, {"f3haito1", 5000}, {"t31", "020507"},  {"t3haito1", 20000},
                        {"t32", "050207"}, {"t3haito2", 22000}});

        day.addRace(QStringLiteral("052026010103"), date, kTokyo, QStringLiteral("0"), 1400);
        addPlain(day, QStringLiteral("052026010103"), 8);
        // There is no t31 here, so the third place has to come from another bet: trio 1-3-6 less
        // the first two, 3 and 1, leaves 6.
        day.addResults(QStringLiteral("052026010103"), {{"tanno1", 3},
                                                        {"tanhaito1", 500},
                                                        {"fukno1", 3},
                                                        {"fukhaito1", 180},
                                                        {"fukno2", 1},
                                                        {"fukhaito2", 120},
                                                        {"fukno3", 6},
                                                        {"fukhaito3", 400},
                                                        {"umano1", "0103"},
                                                        {"umahaito1", 900},
                                                        {"ut1", "0301"},
                                                        {"uthaito1", 2000},
                                                        {"f31", "010306"},
                                                        {"f3haito1", 3000}});

        // Gets runners but no addResults, which makes it the one race the reports have to leave
        // out.
        day.addRace(QStringLiteral("052026010104"), date, kTokyo, QStringLiteral("1"), 1800);
        addPlain(day, QStringLiteral("052026010104"), 8);
    }

    void writeSecondDay()
    {
        HandMadeDay day(m_install.database());
        day.clear();
        // The last two arguments are the class code and the odds pattern. The races of day 1 leave
        // them at their defaults, so filters on either can pick out this race alone.
        day.addRace(QStringLiteral("062026010201"), QStringLiteral("20260111"), kNakayama, QStringLiteral("0"), 1200,
                    QStringLiteral("00003"), 1);
        addPlain(day, QStringLiteral("062026010201"), 5);
        // Only two place payouts: horse 3 is third by the trifecta and counts as such, but brings
        // no place money.
        day.addResults(QStringLiteral("062026010201"), {{"tanno1", 1},
                                                        {"tanhaito1", 200},
                                                        {"fukno1", 1},
                                                        {"fukhaito1", 110},
                                                        {"fukno2", 2},
                                                        {"fukhaito2", 130},
                                                        {"umano1", "0102"},
                                                        {"umahaito1", 300},
                                                        {"ut1", "0102"},
                                                        {"uthaito1", 450},
                                                        {"f31", "010203"},
                                                        {"f3haito1", 500},
                                                        {"t31", "010203"},
                                                        {"t3haito1", 1500}});
    }

    // Returns a reference into the report, so the report must outlive it. If the rank is missing,
    // the test is marked as failed and goes on with an empty line, which keeps the reference
    // valid.
    const history::GroupLine& line(const history::Report& report, int rank)
    {
        for (const history::GroupLine& group : report.groups) {
            if (group.rank == rank)
                return group;
        }
        // Static, because a reference to a local object would dangle after the return.
        static const history::GroupLine none;
        ADD_FAILURE() << "no line for rank " << rank;
        return none;
    }

    // Members are destroyed in reverse order, so m_history goes before the install whose folder
    // holds its file. Keep this order.
    test::TempInstall m_install;
    db::Database m_history;
};

TEST_F(HistoryReport, CountsRacesWithResultsAndLeavesTheOthersOut)
{
    // An empty filter lets each race through, so the four counted and the one left out add up to
    // the five that SetUp wrote.
    const history::Report report = history::runReport(m_history, {}, Grouping::TotalRateRank);
    EXPECT_EQ(report.days, 2);
    EXPECT_EQ(report.races, 4);
    EXPECT_EQ(report.racesWithoutResults, 1);
    const history::ReportTable table = history::reportTable(report, {});
    EXPECT_TRUE(table.summary.contains(QString::fromUtf16(u"成績なしで除外したレース: 1")));
}

TEST_F(HistoryReport, GroupsByTotalRateRankWithDeadHeatsPayingEveryWinner)
{
    const history::Report report = history::runReport(m_history, {}, Grouping::TotalRateRank);
    // The largest field has eight runners, so the ranks go from 1 to 8. Day 2 with its five
    // runners adds nothing to 6, 7 and 8.
    ASSERT_EQ(report.groups.size(), 8);

    // Rank 1: horse 3 of R1 (2nd), horse 1 of R2 (out), of R3 (2nd), of day 2 (won 200).
    const history::GroupLine& first = line(report, 1);
    EXPECT_EQ(first.runners, 4);
    EXPECT_EQ(first.wins, 1);
    EXPECT_EQ(first.seconds, 2);
    EXPECT_EQ(first.thirds, 0);
    EXPECT_EQ(first.winReturn, 200);
    EXPECT_EQ(first.placeReturn, 140 + 120 + 110);
    // Rates are percentages of the runners: 1 of 4 won, and 1 + 2 of 4 came in the first two.
    // Recovery is set against 100 yen for each runner, so 400 here: 200 / 400 is 50.0 and 370 /
    // 400 is 92.5.
    EXPECT_DOUBLE_EQ(first.winRate(), 25.0);
    EXPECT_DOUBLE_EQ(first.topTwoRate(), 75.0);
    EXPECT_DOUBLE_EQ(first.winRecovery(), 50.0);
    EXPECT_DOUBLE_EQ(first.placeRecovery(), 92.5);

    // Rank 2 and rank 5 share R2's dead heat: both win, both are paid.
    EXPECT_EQ(line(report, 2).wins, 1);
    EXPECT_EQ(line(report, 2).winReturn, 400);
    EXPECT_EQ(line(report, 5).wins, 1);
    // The win payouts of a dead heat are kept apart by horse number. Adding them up or sharing
    // them would give both ranks the same sum.
    EXPECT_EQ(line(report, 5).winReturn, 600);
    // Nobody is second in R2: the dead heat took that place.
    EXPECT_EQ(line(report, 2).seconds, 1); // day 2's horse 2

    // Rank 6: horse 6 of R1 won 900, horse 6 of R3 was third.
    const history::GroupLine& sixth = line(report, 6);
    // Three and not four, because day 2 has no sixth runner. R2's horse 6 ran and finished out of
    // the places, so it adds to the cost and not to the return.
    EXPECT_EQ(sixth.runners, 3);
    EXPECT_EQ(sixth.wins, 1);
    EXPECT_EQ(sixth.thirds, 1);
    EXPECT_EQ(sixth.winReturn, 900);
    EXPECT_EQ(sixth.placeReturn, 300 + 400);
    // 900 back on three runners at 100 yen each.
    EXPECT_DOUBLE_EQ(sixth.winRecovery(), 300.0);

    // Rank 7: R1's horse 8 third (500), R2's horse 7 third (300).
    EXPECT_EQ(line(report, 7).thirds, 2);
    EXPECT_EQ(line(report, 7).placeReturn, 800);
}

TEST_F(HistoryReport, GroupsByPopularityRatingAndWinPotential)
{
    const history::Report byPopularity = history::runReport(m_history, {}, Grouping::Popularity);
    // Popularity 6 is horse 6 everywhere: R1 won, R2 out, R3 third.
    EXPECT_EQ(line(byPopularity, 6).runners, 3);
    EXPECT_EQ(line(byPopularity, 6).wins, 1);
    EXPECT_EQ(line(byPopularity, 6).winReturn, 900);
    // Popularity 3 is horse 3: R1 second, R3 won 500, day 2 third.
    EXPECT_EQ(line(byPopularity, 3).wins, 1);
    EXPECT_EQ(line(byPopularity, 3).seconds, 1);
    EXPECT_EQ(line(byPopularity, 3).thirds, 1);

    // RT順位 is the reverse of the horse number: in R1 horse 6 is RT 3.
    const history::Report byRating = history::runReport(m_history, {}, Grouping::RatingRank);
    // RT 3 is horse 6 in the races with eight runners but horse 3 on day 2, where five run. Horse
    // 6 won only R1 and horse 3 was only third on day 2, so 900 is the whole return.
    EXPECT_EQ(line(byRating, 3).winReturn, 900);

    const history::Report byPotential = history::runReport(m_history, {}, Grouping::WinPotentialRank);
    // Potential rank equals the horse number, so this is horse 5, whose only win is its half of
    // R2's dead heat.
    EXPECT_EQ(line(byPotential, 5).winReturn, 600);
}

TEST_F(HistoryReport, FormationsOfOneRaceByHand)
{
    // R1 alone: card order 3, 1, 4, 2, 5, 6, 8, 7; finish 6-3-8.
    // 馬連 top4 × top7: 6 pairs inside the top four and 4 × 3 with ranks 5–7,
    // 18 tickets; 3-6 is one of them (1800). 馬単 1着 top4, 2着 top7: 4 × 6 =
    // 24 tickets; 6→3 is not (6 is not in the top four). ３連複 top4, top4,
    // top7: 4 + 6 × 3 = 22 tickets; 3-6-8 needs two of the top four: not. ３連単
    // 4 × 3 × 5 = 60 tickets; 6→3→8 is not.
    history::ReportFilter filter;
    // Both ends of the range are included, so the same date twice means that one day.
    filter.from = filter.to = QStringLiteral("20260110");
    filter.surface = QString::fromUtf16(u"芝");
    // Turf alone would still let R2 through, which the distance of 2000 removes. R4 is turf too,
    // but has no results to be counted with.
    filter.distance = history::DistanceBand::Mile;
    const history::Report report = history::runReport(m_history, filter, Grouping::TotalRateRank);
    ASSERT_EQ(report.races, 1);
    // The lines come in a fixed order: quinella, trio, exacta, trifecta. The next test relies on
    // it and reads them by position.
    ASSERT_EQ(report.formations.size(), 4);
    const history::FormationLine& quinella = report.formations[0];
    EXPECT_EQ(quinella.formation, Formation::Quinella);
    EXPECT_EQ(quinella.races, 1);
    EXPECT_EQ(quinella.tickets, 18);
    // A ticket costs 100 yen. 18 tickets cost 1800 and the one that hit paid 1800, hence the
    // recovery of exactly 100.
    EXPECT_EQ(quinella.cost(), 1800);
    EXPECT_EQ(quinella.payback, 1800);
    EXPECT_EQ(quinella.hits, 1);
    EXPECT_DOUBLE_EQ(quinella.recovery(), 100.0);
    EXPECT_EQ(report.formations[1].formation, Formation::Trio);
    EXPECT_EQ(report.formations[1].tickets, 22);
    EXPECT_EQ(report.formations[1].payback, 0);
    EXPECT_EQ(report.formations[2].formation, Formation::Exacta);
    EXPECT_EQ(report.formations[2].tickets, 24);
    EXPECT_EQ(report.formations[2].payback, 0);
    EXPECT_EQ(report.formations[3].formation, Formation::Trifecta);
    EXPECT_EQ(report.formations[3].tickets, 60);
    EXPECT_EQ(report.formations[3].hits, 0);
}

TEST_F(HistoryReport, FormationsOverAllRacesSkipABetThatDidNotPay)
{
    const history::Report report = history::runReport(m_history, {}, Grouping::TotalRateRank);
    // 馬連: R1 1800, R2 2-5 1500, R3 1-3 900, day 2 1-2 300 (5 runners: 6 + 4 = 10 tickets).
    EXPECT_EQ(report.formations[0].races, 4);
    // The three races of eight runners take 18 tickets each. Ranks 6 and 7 do not exist on day 2,
    // so only rank 5 is added to the top four there.
    EXPECT_EQ(report.formations[0].tickets, 18 * 3 + 10);
    EXPECT_EQ(report.formations[0].payback, 1800 + 1500 + 900 + 300);
    EXPECT_EQ(report.formations[0].hits, 4);
    // ３連複: R3 1-3-6 (3000), day 2 1-2-3 (500); R1 and R2 miss.
    EXPECT_EQ(report.formations[1].payback, 3000 + 500);
    // Two of the three horses must be in the top four. R1's 6-3-8 has only horse 3 there, and R2's
    // 2-5-7 only horse 2.
    EXPECT_EQ(report.formations[1].hits, 2);
    // 馬単: R2 pays 2→5 (1800) but not 5→2; R3 3→1 (2000); day 2 1→2 (450).
    EXPECT_EQ(report.formations[2].payback, 1800 + 2000 + 450);
    // ３連単: R3 paid no trifecta and is left out of its line; day 2 1→2→3
    // (4 × 3 × 3 = 36 tickets with five runners) pays 1500.
    EXPECT_EQ(report.formations[3].races, 3);
    // R1, R2 and day 2. Tickets are counted only for races the line includes, so R3 adds neither
    // cost nor a miss.
    EXPECT_EQ(report.formations[3].tickets, 60 + 60 + 36);
    // R1 and R2 were bought and missed: their combinations need horse 6 or horse 5 in one of the
    // first two places, and neither is in the top four.
    EXPECT_EQ(report.formations[3].payback, 1500);
}

TEST_F(HistoryReport, FiltersByVenueSurfaceClassAndPattern)
{
    struct Case {
        const char* name;
        history::ReportFilter filter;
        int races;
        int withoutResults;
    };
    // Each filter sets a single field and leaves the others open, so a wrong count points to one
    // condition.
    history::ReportFilter venue;
    venue.venue = kTokyo;
    history::ReportFilter dirt;
    dirt.surface = QString::fromUtf16(u"ダ");
    history::ReportFilter maiden;
    maiden.classCode = QStringLiteral("00003");
    history::ReportFilter pattern;
    pattern.oddsPattern = 1;
    history::ReportFilter sprint;
    sprint.distance = history::DistanceBand::Sprint;
    history::ReportFilter secondDay;
    // Only the start is set; with no end the range runs on to the newest day.
    secondDay.from = QStringLiteral("20260111");
    // The numbers are races with results, then races without. Only the venue filter reaches R4, so
    // it alone expects a 1. Dirt and sprint both find R3 (1400) and day 2 (1200).
    const Case cases[] = {{"venue", venue, 3, 1},     {"dirt", dirt, 2, 0},     {"class", maiden, 1, 0},
                          {"pattern", pattern, 1, 0}, {"sprint", sprint, 2, 0}, {"from", secondDay, 1, 0}};
    for (const Case& c : cases) {
        const history::Report report = history::runReport(m_history, c.filter, Grouping::TotalRateRank);
        EXPECT_EQ(report.races, c.races) << c.name;
        EXPECT_EQ(report.racesWithoutResults, c.withoutResults) << c.name;
    }
}

TEST_F(HistoryReport, CumulativeProfitPerDay)
{
    // The data is loaded once, and several lines can be computed from it without going back to the
    // database.
    const history::ReportData data = history::loadReportData(m_history, {});
    // 単勝 of rank 1: day 1 three races, nothing back; day 2 one race, 200 back.
    const QList<history::ProfitPoint> win = history::cumulativeProfit(data, {});
    ASSERT_EQ(win.size(), 2);
    EXPECT_EQ(win[0].date, QDate(2026, 1, 10));
    // Three races and not four: R4 has no results, so no stake is counted for it.
    EXPECT_EQ(win[0].cost, 300);
    EXPECT_EQ(win[0].cumulativeProfit, -300);
    EXPECT_EQ(win[1].date, QDate(2026, 1, 11));
    EXPECT_EQ(win[1].payback, 200);
    // The total carries on from the day before: -300, less 100 for the bet, plus 200 back.
    EXPECT_EQ(win[1].cumulativeProfit, -200);

    history::ProfitLine quinella;
    quinella.bet = history::ProfitLine::Bet::Formation;
    quinella.formation = Formation::Quinella;
    const QList<history::ProfitPoint> pairs = history::cumulativeProfit(data, quinella);
    ASSERT_EQ(pairs.size(), 2);
    // Three races of 18 tickets cost 5400 and bring 4200, so day 1 ends at -1200.
    EXPECT_EQ(pairs[0].cumulativeProfit, 1800 + 1500 + 900 - 5400);
    // Ten tickets cost 1000 and bring 300, which takes the total from -1200 to -1900.
    EXPECT_EQ(pairs[1].cumulativeProfit, pairs[0].cumulativeProfit + 300 - 1000);
}

// The chart as the window draws it: each line from 0 at the start, the
// days as ticks, a round yen scale around every point, and a text per point.
TEST_F(HistoryReport, ProfitChartStartsAtZeroOnARoundYenScale)
{
    const history::ReportData data = history::loadReportData(m_history, {});
    const QList<history::ProfitLine> lines = {{history::ProfitLine::Bet::Win, Grouping::TotalRateRank, 1},
                                              {history::ProfitLine::Bet::Place, Grouping::TotalRateRank, 2}};
    const history::ProfitChart chart = history::profitChart(data, lines);
    ASSERT_EQ(chart.lines.size(), 2);
    // The title takes bet and grouping from the first line, without its rank; the second line's 複勝
    // does not appear in it.
    EXPECT_EQ(chart.title, QString::fromUtf16(u"累積収支（単勝 総合率順位）"));
    EXPECT_EQ(chart.lines[0].name, QString::fromUtf16(u"単勝 総合率順位 1"));
    EXPECT_EQ(chart.lines[1].name, QString::fromUtf16(u"複勝 総合率順位 2"));
    // The 0 put in front makes this list one longer than the days, so day n stands at position n.
    // That is why the second day's tick has the value 2 below.
    EXPECT_EQ(chart.lines[0].profits, (QList<qint64>{0, -300, -200}));
    EXPECT_EQ(chart.days, (QList<QDate>{QDate(2026, 1, 10), QDate(2026, 1, 11)}));
    ASSERT_EQ(chart.dayTicks.size(), 2);
    EXPECT_EQ(chart.dayTicks[0].label, QStringLiteral("1/10"));
    EXPECT_EQ(chart.dayTicks[1].value, 2);
    EXPECT_LT(chart.dayLow, 0) << "the start is inside the chart";
    EXPECT_GT(chart.dayHigh, 2);

    qint64 lowest = 0;
    qint64 highest = 0;
    for (const history::ProfitChartLine& line : chart.lines) {
        lowest = std::min(lowest, *std::min_element(line.profits.begin(), line.profits.end()));
        highest = std::max(highest, *std::max_element(line.profits.begin(), line.profits.end()));
        ASSERT_EQ(line.pointTexts.size(), line.profits.size());
        // Starts at 1, since position 0 is the starting point and belongs to no race day.
        for (qsizetype x = 1; x < line.profits.size(); ++x)
            EXPECT_TRUE(
                line.pointTexts.at(x).contains(QString::fromUtf16(u"累積 ") + history::profitText(line.profits.at(x))))
                << line.pointTexts.at(x).toStdString();
    }
    EXPECT_TRUE(chart.lines[0].pointTexts.at(2).startsWith(QStringLiteral("2026/01/11")));
    EXPECT_EQ(chart.lowest, lowest);
    EXPECT_EQ(chart.highest, highest);
    // As many round steps as the room allows, each tick a whole step.
    for (const int room : {3, 4, 7, 12}) {
        SCOPED_TRACE(room);
        const history::YenScale scale = history::yenScale(lowest, highest, room);
        // Strictly below and above, so no point lies on the edge. As the highest value is 0, the
        // scale has to reach into the positive here.
        EXPECT_LT(scale.low, static_cast<double>(lowest));
        EXPECT_GT(scale.high, static_cast<double>(highest));
        // Must stop the test on failure: the lines below read the ticks at 0 and 1.
        ASSERT_GE(scale.ticks.size(), 3);
        EXPECT_LE(scale.ticks.size(), room);
        EXPECT_EQ(scale.ticks.first().value, scale.low);
        EXPECT_EQ(scale.ticks.last().value, scale.high);
        // Taken from the first two ticks and then held against the rest, so the test does not
        // prescribe which round step is chosen.
        const double step = scale.ticks.at(1).value - scale.ticks.at(0).value;
        bool zero = false;
        for (const history::ChartTick& tick : scale.ticks) {
            // A tick is a whole multiple of the step when nothing remains. For negative ticks the
            // remainder may be -0.0, which still compares equal to 0.
            EXPECT_EQ(std::fmod(tick.value, step), 0) << tick.label.toStdString();
            EXPECT_EQ(tick.label, history::yenText(static_cast<qint64>(tick.value), history::FigureStyle::Screen));
            zero = zero || tick.value == 0;
        }
        EXPECT_TRUE(zero);
    }

    // Either side may be empty, lines without data or data without lines, and both give an empty
    // chart instead of one with axes only.
    EXPECT_TRUE(history::profitChart(data, {}).isEmpty()) << "no line chosen";
    EXPECT_TRUE(history::profitChart(history::ReportData(), lines).isEmpty()) << "no race day";
}

TEST_F(HistoryReport, WritingADayAgainReplacesItAndKeepsTheOthers)
{
    const auto count = [this](const char* sql) { return test::firstValue(m_history, QString::fromUtf8(sql)).toInt(); };
    EXPECT_EQ(count("SELECT count(*) FROM hist_races WHERE ymd = '20260110'"), 4);
    EXPECT_EQ(count("SELECT count(*) FROM hist_races WHERE ymd = '20260111'"), 1);

    // Day 1 again, now without its fourth race.
    writeFirstDay();
    // writeFirstDay always adds four races, so the fourth is taken out of both card tables by hand
    // before the day is written again.
    m_install.database().execute(QStringLiteral("DELETE FROM W_DEN1 WHERE RACECD = '052026010104'"));
    m_install.database().execute(QStringLiteral("DELETE FROM W_DEN2 WHERE RACECD = '052026010104'"));
    history::writeDay(m_history, m_install.database(), QDateTime(QDate(2026, 1, 12), QTime(9, 0)));
    // One less than before: writing a day first has to remove what the history held for it, or R4
    // would stay behind.
    EXPECT_EQ(count("SELECT count(*) FROM hist_races WHERE ymd = '20260110'"), 3);
    EXPECT_EQ(count("SELECT count(*) FROM hist_races WHERE ymd = '20260111'"), 1);
    // Three races of eight runners and one of five, 29 in all. More would mean that runners of the
    // replaced races were left without their race.
    EXPECT_EQ(count("SELECT count(*) FROM hist_runners"), 3 * 8 + 5);
    EXPECT_EQ(count("SELECT count(*) FROM hist_results"), 4);
    // Writing day 1 a second time replaces its row and does not add a third.
    EXPECT_EQ(count("SELECT count(*) FROM hist_days"), 2);
    const history::Report report = history::runReport(m_history, {}, Grouping::TotalRateRank);
    EXPECT_EQ(report.races, 4);
    // R4 was the only race without results, and it is gone.
    EXPECT_EQ(report.racesWithoutResults, 0);
}

TEST_F(HistoryReport, ResultsArriveAfterTheDay)
{
    // Day 2 is in the race database; its payouts change after it was written.
    m_install.database().execute(QStringLiteral("UPDATE K_seiseki SET tanhaito1 = 260 WHERE ymd = '20260111'"));
    // Only the days in the list are read again. The payout changed after writeDay had copied it,
    // so the history still holds 200 until this call.
    history::writeResults(m_history, m_install.database(), QDateTime(QDate(2026, 1, 12), QTime(9, 0)),
                          {QStringLiteral("20260111")});
    // Day 1's results come from K_seiseki even though its race cards are gone.
    m_install.database().execute(
        QStringLiteral("UPDATE K_seiseki SET tanhaito1 = 950 WHERE ymd = '20260110' AND rno = 1"));
    history::writeResults(m_history, m_install.database(), QDateTime(QDate(2026, 1, 12), QTime(9, 0)),
                          {QStringLiteral("20260110")});
    const history::Report report = history::runReport(m_history, {}, Grouping::TotalRateRank);
    // Rank 1 won nowhere but on day 2, so its return is exactly the new payout, in place of the
    // old 200 and not on top of it.
    EXPECT_EQ(line(report, 1).winReturn, 260);
    EXPECT_EQ(line(report, 6).winReturn, 950);
    // New results replace those of races already known; they add no race and lose none.
    EXPECT_EQ(report.races, 4);
}

TEST_F(HistoryReport, RunnerRowsKeepCodesNamesOddsAndCardOrder)
{
    // A runner's row knows its race only by race_id, so the race code has to be looked up in
    // hist_races.
    const db::Snapshot runner = m_history.query(
        QStringLiteral("SELECT ru.* FROM hist_runners AS ru JOIN hist_races AS ra ON ra.race_id = ru.race_id"
                       " WHERE ra.racecd = '052026010101' AND ru.umaban = 6"));
    ASSERT_EQ(runner.rowCount(), 1);
    // Horses 5 and 6 tie on 55.0. The smaller number goes first, which leaves rank 6 for horse 6.
    EXPECT_EQ(runner.value(QStringLiteral("card_rank")).toInt(), 6);
    EXPECT_EQ(runner.value(QStringLiteral("bracket")).toInt(), 3);
    EXPECT_EQ(runner.value(QStringLiteral("horse_name")).toString(), QString::fromUtf16(u"馬6"));
    EXPECT_EQ(runner.value(QStringLiteral("jockey_code")).toString(), QStringLiteral("J0001"));
    EXPECT_DOUBLE_EQ(runner.value(QStringLiteral("forecast_odds")).toDouble(), 7.0);
    // No live odds were given, and that is stored as null, so it cannot be taken for odds of 0.
    EXPECT_TRUE(runner.value(QStringLiteral("live_odds")).isNull());
    EXPECT_DOUBLE_EQ(runner.value(QStringLiteral("total_rate")).toDouble(), 55.0);
    const db::Snapshot race = m_history.query(QStringLiteral("SELECT * FROM hist_races WHERE racecd = '052026010103'"));
    EXPECT_EQ(race.value(QStringLiteral("surface")).toString(), QString::fromUtf16(u"ダ"));
    EXPECT_EQ(race.value(QStringLiteral("venue")).toString(), kTokyo);
    EXPECT_EQ(race.value(QStringLiteral("distance")).toInt(), 1400);
    EXPECT_EQ(race.value(QStringLiteral("runner_count")).toInt(), 8);
    // Counts the races held at the venue that day, so R4 is included although it has no results.
    EXPECT_EQ(race.value(QStringLiteral("venue_races")).toInt(), 4);
    const db::Snapshot result = m_history.query(
        QStringLiteral("SELECT re.* FROM hist_results AS re JOIN hist_races AS ra ON ra.race_id = re.race_id"
                       " WHERE ra.racecd = '052026010102'"));
    // Horses sharing a place are joined with a comma. Second is empty because the two winners take
    // it up, and the next horse is third.
    EXPECT_EQ(result.value(QStringLiteral("first")).toString(), QStringLiteral("2,5"));
    EXPECT_EQ(result.value(QStringLiteral("second")).toString(), QString());
    EXPECT_EQ(result.value(QStringLiteral("third")).toString(), QStringLiteral("7"));
}

TEST_F(HistoryReport, OverviewForTheFilterChoices)
{
    const history::HistoryOverview overview = history::historyOverview(m_history);
    EXPECT_EQ(overview.firstDay, QStringLiteral("20260110"));
    EXPECT_EQ(overview.lastDay, QStringLiteral("20260111"));
    EXPECT_EQ(overview.days, 2);
    // Each choice is listed once, however many races share it: 東京 and class 05000 belong to the
    // four races of day 1.
    EXPECT_EQ(overview.venues, (QStringList{kNakayama, kTokyo}));
    EXPECT_EQ(overview.classCodes, (QStringList{QStringLiteral("00003"), QStringLiteral("05000")}));
}

TEST_F(HistoryReport, CsvInBothEncodings)
{
    const history::Report report = history::runReport(m_history, {}, Grouping::TotalRateRank);
    const history::ReportTable table = history::reportTable(report, {});
    const QByteArray utf8 = history::reportCsv(table, history::CsvEncoding::Utf8WithBom);
    ASSERT_TRUE(utf8.startsWith("\xEF\xBB\xBF"));
    // Drops the three bytes of the byte order mark, which would otherwise stick to the first
    // column's caption.
    const QString text = QString::fromUtf8(utf8.mid(3));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.at(0), QString::fromUtf16(u"総合率順位,頭数,1着,2着,3着,勝率,連対率,複勝率,単勝回収率,複勝回収率"));
    // The rank 1 line worked out in the grouping test: 4 runners, 1-2-0, then the three rates and
    // the two recoveries, with one decimal.
    EXPECT_EQ(lines.at(1), QStringLiteral("1,4,1,2,0,25.0,75.0,75.0,50.0,92.5"));
    // The formation lines are in the same file: 4 races, 64 tickets for 6400 yen, 4500 back, 4
    // hits. 4500 / 6400 is 70.31 percent, written as 70.3.
    EXPECT_TRUE(text.contains(QString::fromUtf16(u"馬連,4,64,6400,4500,4,100.0,70.3")));

    const QByteArray cp932 = history::reportCsv(table, history::CsvEncoding::Cp932);
    EXPECT_FALSE(cp932.startsWith("\xEF\xBB\xBF"));
    // Decoding gives the same text as the UTF-8 form, so the captions survive the change of
    // encoding and the line ends are the same.
    EXPECT_EQ(common::decodeCp932(cp932), text);
    EXPECT_EQ(history::csvEncodingNamed(QStringLiteral("CP932")), history::CsvEncoding::Cp932);
    EXPECT_EQ(history::csvEncodingNamed(QStringLiteral("utf8")), history::CsvEncoding::Utf8WithBom);
    // An unknown name gives no value instead of a default, so the caller can tell a mistyped name
    // from a chosen encoding.
    EXPECT_FALSE(history::csvEncodingNamed(QStringLiteral("latin1")).has_value());
}

// A day of a rated 1勝クラス race and two 新馬 races whose runners have no
// index (no 総合率, RT or WP rank): one with results, one without. The
// groupings by an index hold no runner of the newcomer race with results,
// and the summary says so beside the races counted.
TEST(HistoryReportNewcomers, TheSummarySaysHowManyNewcomerRacesNoIndexedRankHolds)
{
    test::TempInstall install;
    db::Database history;
    history::openHistory(history, install.folders().historyPath());
    HandMadeDay day(install.database());
    day.clear();
    const QString date = QStringLiteral("20260110");
    const QString rated = QStringLiteral("052026010101");
    const QString newcomers = QStringLiteral("052026010102");
    const QString newcomersWithoutResults = QStringLiteral("052026010103");
    // Shared by both races with results: horse 1 wins. Only win and place are paid, which is
    // enough to know the winner.
    const QMap<QString, QVariant> firstWins = {{"tanno1", 1}, {"tanhaito1", 300}, {"fukno1", 1}, {"fukhaito1", 120}};
    day.addRace(rated, date, kTokyo, QStringLiteral("1"), 1600, QStringLiteral("05000"));
    day.addRunners(rated, {{1, 70.0, 1, 1, 1, 2.0}, {2, 60.0, 2, 2, 2, 3.0}});
    day.addResults(rated, firstWins);
    for (const QString& race : {newcomers, newcomersWithoutResults}) {
        day.addRace(race, date, kTokyo, QStringLiteral("1"), 1400, QStringLiteral("00001"));
        // The empty QVariant is a missing total rate, and 0 stands for no RT or WP rank.
        // Popularity is still 1 and 2, so that grouping can place these runners.
        day.addRunners(race, {{1, QVariant(), 1, 0, 0, 2.5}, {2, QVariant(), 2, 0, 0, 4.0}});
    }
    // Given to one newcomer race only, and before writeDay, which copies cards and results
    // together.
    day.addResults(newcomers, firstWins);
    history::writeDay(history, install.database(), QDateTime(QDate(2026, 1, 12), QTime(9, 0)));

    // Two races: the rated one and the newcomer race with results. The third lacks results and is
    // not counted here whatever the grouping.
    const QString counted = QString::fromUtf16(u"開催日数: 1  レース数: 2");
    const struct {
        Grouping grouping;
        int leftOut;
        QString line;
    } cases[] = {
        {Grouping::TotalRateRank, 1, counted + QString::fromUtf16(u"（新馬戦 1 レースは指数がないため除外）")},
        {Grouping::RatingRank, 1, counted + QString::fromUtf16(u"（新馬戦 1 レースは指数がないため除外）")},
        {Grouping::WinPotentialRank, 1, counted + QString::fromUtf16(u"（新馬戦 1 レースは指数がないため除外）")},
        // 予想人気 ranks the newcomers too: nothing is left out.
        {Grouping::Popularity, 0, counted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(history::groupingCaption(c.grouping).toStdString());
        const history::Report report = history::runReport(history, {}, c.grouping);
        // The newcomer race stays in this count even where its runners fall into no group, and
        // that gap is what the added note explains.
        EXPECT_EQ(report.races, 2);
        EXPECT_EQ(report.racesWithoutResults, 1);
        // 1 and not 2: the newcomer race without results is already reported as such and must not
        // be counted a second time.
        EXPECT_EQ(report.newcomerRacesWithoutIndex, c.leftOut);
        const history::ReportTable table = history::reportTable(report, {});
        // Has to stop this test when the summary is too short, because the next line reads its
        // second entry.
        ASSERT_GE(table.summary.size(), 2);
        EXPECT_EQ(table.summary.at(1), c.line);
    }
}

} // namespace
