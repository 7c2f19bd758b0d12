// The report by the stored forecast: 期待値 bands (勝率 × the odds the report
// goes by) and 勝率順位 within the race, each leaving out the runners without
// a stored 勝率; and the calibration chart of the stored figures.

#include "history_fixture.h"

#include "history/calibration_chart.h"
#include "history/forecast_evaluation.h"
#include "history/history_report.h"
#include "history/odds_snapshots.h"
#include "history/report_captions.h"
#include "history/report_table.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace tarbek;
using history::Grouping;
using test::HandMadeDay;

namespace {

const QString kForecastVenue = QString::fromUtf16(u"東京");
// HandMadeDay cuts the venue code from the first two digits and the race number from the last two,
// so 052026010102 gives venue 05 and rno 2. The live odds inserted in SetUp name rno 2 and the
// date by hand and must agree with these codes.
const QString kForecastR1 = QStringLiteral("052026010101");
const QString kForecastR2 = QStringLiteral("052026010102");

// One day, 2026-01-10 at 東京, its 勝率 set by hand (the history is far too
// short for a fit of its own):
//   R1 (7 runners, no live download; forecast odds):
//      horse  odds  勝率     期待値  band        勝率順位
//      1      2.0   0.40     80 %    80～100%    1
//      2      3.7   1/3.7    100 %   100～120%   2   (99.999…% in doubles)
//      3      5.0   0.10     50 %    80%未満     4   (tie with 4: by number)
//      4      12.0  0.10     120 %   120%以上    5
//      5      8.0   0.125    100 %   100～120%   3
//      6      20.0  none     —       —           —
//      7      none  0.03     no odds —           6
//      Finish 2, 1, 5 (as 馬単 and ３連単 tell it): 単勝 400; 複勝 150, 120, 200.
//   R2 (5 runners; a live download: the live odds decide):
//      horse  forecast  live  勝率   期待値  band        勝率順位
//      1      10.0      1.8   0.5    90 %    80～100%    1
//      2      3.0       取消  0.3    —       —           — (refunded)
//      3      5.0       5.0   0.3    150 %   120%以上    2
//      4      8.0       30.0  0.1    300 %   120%以上    3
//      5      9.0       9.0   none   —       —           —
//      Finish 3, 1, 4: 単勝 500; 複勝 200, 110, 600.
class ForecastReport : public ::testing::Test {
protected:
    // Builds the day in the order a real one goes through: race tables, first write to the
    // history, live odds, second write. The probabilities come last because setWinProbability only
    // updates rows that writeDay has already made.
    void SetUp() override
    {
        history::openHistory(m_history, m_install.folders().historyPath());
        HandMadeDay day(m_install.database());
        day.clear();
        const QString date = QStringLiteral("20260110");
        day.addRace(kForecastR1, date, kForecastVenue, QStringLiteral("1"), 1600);
        // Each runner is umaban, total rate, the three ranks and the forecast odds. Odds of 0.0,
        // as for horse 7, mean that there are none.
        day.addRunners(kForecastR1, {{1, 80.0, 1, 1, 1, 2.0},
                                     {2, 79.0, 2, 2, 2, 3.7},
                                     {3, 78.0, 3, 3, 3, 5.0},
                                     {4, 77.0, 4, 4, 4, 12.0},
                                     {5, 76.0, 5, 5, 5, 8.0},
                                     {6, 75.0, 6, 6, 6, 20.0},
                                     {7, 74.0, 7, 7, 7, 0.0}});
        // The combination columns hold two digits per horse in finishing order: 0201 is horse 2
        // ahead of horse 1, and 020105 adds horse 5 in third. They must agree with the win and
        // place numbers, as the expected seconds and thirds rest on this order.
        day.addResults(kForecastR1, {{"tanno1", 2},
                                     {"tanhaito1", 400},
                                     {"fukno1", 2},
                                     {"fukhaito1", 150},
                                     {"fukno2", 1},
                                     {"fukhaito2", 120},
                                     {"fukno3", 5},
                                     {"fukhaito3", 200},
                                     {"ut1", "0201"},
                                     {"uthaito1", 1500},
                                     {"t31", "020105"},
                                     {"t3haito1", 9000}});
        day.addRace(kForecastR2, date, kForecastVenue, QStringLiteral("1"), 2000);
        // These are the forecast odds only. Horse 1 stands at 10.0 here and at 1.8 live, which
        // would put its 0.5 at 500 % instead of 90 %, so a report that took the wrong odds would
        // show it in another band.
        day.addRunners(kForecastR2, {{1, 80.0, 4, 1, 1, 10.0},
                                     {2, 79.0, 1, 2, 2, 3.0},
                                     {3, 78.0, 2, 3, 3, 5.0},
                                     {4, 77.0, 3, 4, 4, 8.0},
                                     {5, 76.0, 5, 5, 5, 9.0}});
        day.addResults(kForecastR2, {{"tanno1", 3},
                                     {"tanhaito1", 500},
                                     {"fukno1", 3},
                                     {"fukhaito1", 200},
                                     {"fukno2", 1},
                                     {"fukhaito2", 110},
                                     {"fukno3", 4},
                                     {"fukhaito3", 600},
                                     {"ut1", "0301"},
                                     {"uthaito1", 1200},
                                     {"t31", "030104"},
                                     {"t3haito1", 40000}});
        history::writeDay(m_history, m_install.database(), QDateTime(QDate(2026, 1, 11), QTime(9, 0)));

        db::Database& raceDb = m_install.database();
        // These rows carry kaisu 1, beside the kaisu 0 rows that addRunners wrote for the same
        // horses. The 0.0 of horse 2 marks it as scratched.
        for (const auto& [horse, odds] :
             std::initializer_list<std::pair<int, double>>{{1, 1.8}, {2, 0.0}, {3, 5.0}, {4, 30.0}, {5, 9.0}})
            raceDb.execute(QStringLiteral("INSERT INTO K_odds (RACECD, ymd, basyo, rno, umaban, kaisu, odds)"
                                          " VALUES (?, '20260110', ?, 2, ?, 1, ?)"),
                           {kForecastR2, kForecastVenue, horse, odds});
        history::appendOddsSnapshot(m_history, raceDb, kForecastR2, QDateTime(QDate(2026, 1, 10), QTime(11, 0)));
        // As after a download: the day is written again with its live odds,
        // which its figures then go by.
        history::writeDay(m_history, raceDb, QDateTime(QDate(2026, 1, 11), QTime(9, 5)));

        // Vectors, not initializer lists: a list's array would end with the
        // statement that builds this table.
        const std::pair<const QString*, std::vector<std::pair<int, double>>> stored[] = {
            {&kForecastR1, {{1, 0.40}, {2, 1.0 / 3.7}, {3, 0.10}, {4, 0.10}, {5, 0.125}, {7, 0.03}}},
            {&kForecastR2, {{1, 0.5}, {2, 0.3}, {3, 0.3}, {4, 0.1}}},
        };
        // R1's horse 6 and R2's horse 5 are left out of the table on purpose, so they stay without
        // a 勝率. R2's scratched horse 2 does get one, which shows that a scratch is set aside even
        // when a probability is stored.
        for (const auto& [race, runners] : stored) {
            for (const auto& [horse, win] : runners)
                setWinProbability(*race, horse, win);
        }
    }

    // Stores the same figure as win_prob and index_prob, and 2.5 times it as place_prob with a cap
    // at 1: 0.10 gives 0.25, while 0.5 would give 1.25 and is stored as 1. The race and runner
    // must already be in the history, since an UPDATE that matches no row changes nothing and
    // reports no error.
    void setWinProbability(const QString& raceCode, int horse, double win)
    {
        m_history.execute(QStringLiteral("UPDATE hist_runners SET win_prob = ?, place_prob = ?, index_prob = ?"
                                         " WHERE umaban = ? AND race_id = (SELECT race_id FROM hist_races"
                                         " WHERE racecd = ?)"),
                          {win, std::min(1.0, 2.5 * win), win, horse, raceCode});
    }

    // Finds a group by its rank field, which holds the band number 1 to 4 under ExpectedValue and
    // the place within the race under WinProbabilityRank. A missing group comes back as nullopt,
    // so a test can assert on it before reading it.
    static std::optional<history::GroupLine> line(const history::Report& report, int rank)
    {
        for (const history::GroupLine& group : report.groups) {
            if (group.rank == rank)
                return group;
        }
        return std::nullopt;
    }

    // Declared before m_history, so it is destroyed after it: the history file lies at a path of
    // this installation.
    test::TempInstall m_install;
    db::Database m_history;
};

TEST(ExpectedValueBand, EachBandIncludesItsLowerBound)
{
    // Each bound is tried exactly and just under it. 99.99 stays in band 2 but 99.99999999999999
    // counts as 100, so the banding must allow for the rounding of doubles with a tolerance well
    // below 0.01.
    const struct {
        double percent;
        int band;
    } cases[] = {{0, 1},   {79.99, 1},  {80, 2},  {99.99, 2}, {99.99999999999999, 3},
                 {100, 3}, {119.99, 3}, {120, 4}, {500, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        EXPECT_EQ(history::expectedValueBand(c.percent), c.band);
    }
    // The percentage is probability × odds × 100, so 0.25 at 4.0 is 100.
    EXPECT_DOUBLE_EQ(history::expectedValuePercent(0.25, 4.0), 100.0);
    EXPECT_EQ(history::expectedValueBand(history::expectedValuePercent(1.0 / 3.7, 3.7)), 3)
        << "1/3.7 × 3.7 is 100 % short of its last bit";
    // A result of 0 would fall into band 1, so a report has to set aside the runners without odds
    // before it bands them, or they would be counted under 80%未満.
    EXPECT_EQ(history::expectedValuePercent(0.5, 0), 0.0) << "no odds";
    const QStringList captions = {history::expectedValueBandCaption(1), history::expectedValueBandCaption(2),
                                  history::expectedValueBandCaption(3), history::expectedValueBandCaption(4)};
    EXPECT_EQ(captions, (QStringList{QString::fromUtf16(u"80%未満"), QString::fromUtf16(u"80～100%"),
                                     QString::fromUtf16(u"100～120%"), QString::fromUtf16(u"120%以上")}));
}

TEST_F(ForecastReport, GroupsByExpectedValueBandOnTheOddsTheReportGoesBy)
{
    const history::Report report = history::runReport(m_history, {}, Grouping::ExpectedValue);
    // Of the day's 12 runners, 1 is scratched, 2 have no 勝率 and 1 has no odds. The 8 left are the
    // 1 + 2 + 2 + 3 of the bands below. Each runner is counted under one reason only.
    EXPECT_EQ(report.scratchedRunners, 1);
    EXPECT_EQ(report.runnersWithoutWinProb, 2) << "R1's horse 6 and R2's horse 5; the scratch is a refund";
    EXPECT_EQ(report.runnersWithoutOdds, 1) << "R1's horse 7";
    // The returns add up the payouts of the runners in the band. Band 2 has 120 + 110 = 230 from
    // two second places; band 3 has the 400 win and 150 + 200 = 350 for places; band 4 has the 500
    // win and 200 + 600 = 800.
    const struct {
        int band;
        int runners, wins, seconds, thirds;
        qint64 winReturn, placeReturn;
    } cases[] = {
        {1, 1, 0, 0, 0, 0, 0},     // R1 3 (50 %)
        {2, 2, 0, 2, 0, 0, 230},   // R1 1 (80 % exactly), R2 1 (90 % on live odds 1.8)
        {3, 2, 1, 0, 1, 400, 350}, // R1 2 (100 %), R1 5 (100 % exactly)
        {4, 3, 1, 0, 1, 500, 800}, // R1 4 (120 % exactly), R2 3, R2 4
    };
    ASSERT_EQ(report.groups.size(), 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.band);
        const std::optional<history::GroupLine> group = line(report, c.band);
        ASSERT_TRUE(group);
        EXPECT_EQ(group->runners, c.runners);
        EXPECT_EQ(group->wins, c.wins);
        EXPECT_EQ(group->seconds, c.seconds);
        EXPECT_EQ(group->thirds, c.thirds);
        // One win bet is staked on each runner of the group, whatever its odds.
        EXPECT_EQ(group->winStakes, c.runners);
        EXPECT_EQ(group->winReturn, c.winReturn);
        EXPECT_EQ(group->placeReturn, c.placeReturn);
    }
    // 400 returned on two stakes is 200 %, so a payout is counted per 100 staked. Reading the
    // group unchecked relies on the ASSERT in the loop above, which has already ended the test if
    // band 3 is absent.
    EXPECT_DOUBLE_EQ(line(report, 3)->winRecovery(), 200.0);

    const history::ReportTable table = history::reportTable(report, {});
    EXPECT_EQ(table.groupHeader.first(), QString::fromUtf16(u"期待値"));
    // The first cell of each row is the band's caption, and the rows must come in ascending order
    // of band.
    QStringList bands;
    for (const QStringList& row : table.groupRows)
        bands.append(row.first());
    EXPECT_EQ(bands, (QStringList{QString::fromUtf16(u"80%未満"), QString::fromUtf16(u"80～100%"),
                                  QString::fromUtf16(u"100～120%"), QString::fromUtf16(u"120%以上")}));
    // The summary is a list of strings, so contains() looks for an entry equal to the whole text,
    // down to the two spaces between the counts.
    EXPECT_TRUE(table.summary.contains(QString::fromUtf16(u"期待値がなく除外した馬: 勝率なし 2頭  オッズなし 1頭")))
        << table.summary.join(u'\n').toStdString();
}

TEST_F(ForecastReport, GroupsByWinProbabilityRankWithinTheRace)
{
    const history::Report report = history::runReport(m_history, {}, Grouping::WinProbabilityRank);
    EXPECT_EQ(report.runnersWithoutWinProb, 2);
    // The groups hold 2 + 2 + 2 + 1 + 1 + 1 = 9 runners, one more than the bands do, because R1's
    // horse 7 needs no odds to be ranked. R2 ends at rank 3, so the lower ranks come from R1
    // alone.
    const struct {
        int rank;
        int runners, wins, seconds, thirds;
        qint64 winReturn;
    } cases[] = {
        {1, 2, 0, 2, 0, 0},   // R1 1, R2 1
        {2, 2, 2, 0, 0, 900}, // R1 2 (400), R2 3 (500): R2's scratched 2 takes no rank
        {3, 2, 0, 0, 2, 0},   // R1 5, R2 4
        {4, 1, 0, 0, 0, 0},   // R1 3: ties with 4 on 0.10 and goes first by number
        {5, 1, 0, 0, 0, 0},   // R1 4
        {6, 1, 0, 0, 0, 0},   // R1 7: a 勝率 without odds still has its rank
    };
    ASSERT_EQ(report.groups.size(), 6);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        const std::optional<history::GroupLine> group = line(report, c.rank);
        ASSERT_TRUE(group);
        EXPECT_EQ(group->runners, c.runners);
        EXPECT_EQ(group->wins, c.wins);
        EXPECT_EQ(group->seconds, c.seconds);
        EXPECT_EQ(group->thirds, c.thirds);
        EXPECT_EQ(group->winReturn, c.winReturn);
    }
    const history::ReportTable table = history::reportTable(report, {});
    EXPECT_EQ(table.groupHeader.first(), QString::fromUtf16(u"勝率順位"));
    EXPECT_TRUE(table.summary.contains(QString::fromUtf16(u"勝率がなく除外した馬: 2頭")))
        << table.summary.join(u'\n').toStdString();

    // The ranks do not depend on the odds filter, which only takes runners out.
    history::ReportFilter filter;
    // R2's horse 1 passes at its live 1.8, although its forecast 10.0 would be over the limit: the
    // filter goes by the same odds as the bands.
    filter.oddsMax = 4.0;
    const history::Report cheap = history::runReport(m_history, filter, Grouping::WinProbabilityRank);
    ASSERT_TRUE(line(cheap, 2));
    EXPECT_EQ(line(cheap, 2)->runners, 1) << "R1's horse 2 at 3.7; R2's horse 3 is at 5.0";
    EXPECT_EQ(line(cheap, 1)->runners, 2) << "R1's horse 1 at 2.0, R2's at 1.8 live";
}

TEST_F(ForecastReport, TheNewGroupingsAreOfferedByNameOnTheCommandLine)
{
    const struct {
        const char* commandName;
        Grouping grouping;
        const char16_t* caption;
    } cases[] = {{"ev", Grouping::ExpectedValue, u"期待値"}, {"winprob", Grouping::WinProbabilityRank, u"勝率順位"}};
    for (const auto& c : cases) {
        const history::GroupingInfo& info = history::groupingInfo(c.grouping);
        EXPECT_EQ(info.commandName, QLatin1String(c.commandName));
        EXPECT_EQ(info.caption, QString::fromUtf16(c.caption));
    }
    // A band names the profit chart's line.
    EXPECT_EQ(history::profitLineName({history::ProfitLine::Bet::Win, Grouping::ExpectedValue, 3}),
              QString::fromUtf16(u"単勝 期待値 100～120%"));
}

TEST(CalibrationChart, PointsPerDecileTheMarketBesideAndTheLogLossLine)
{
    history::ForecastEvaluation evaluation;
    evaluation.races = 1234;
    evaluation.runners = 15000;
    evaluation.firstDay = QStringLiteral("20240601");
    evaluation.lastDay = QStringLiteral("20241229");
    // Each pair is the log loss and the number of races it was taken over. The 1,200 appears in
    // the log loss line, while the 1,234 of evaluation.races goes into the note. The losses are
    // shown to two decimals, so 2.049 reads 2.05.
    evaluation.forecast = {2.011, 1200};
    evaluation.market = {2.049, 1200};
    evaluation.index = {2.104, 1200};
    // Makes the ten deciles and fills them from the lowest up. An entry goes into a decile by its
    // position in the list and not by its predicted value, so a list may skip no decile and hold
    // ten entries at most. The deciles left over have no runners.
    const auto bins = [](std::initializer_list<std::pair<double, int>> filled) {
        std::vector<model::CalibrationBin> all(10);
        for (int i = 0; i < 10; ++i) {
            all[static_cast<size_t>(i)].bandLower = i / 10.0;
            all[static_cast<size_t>(i)].bandUpper = (i + 1) / 10.0;
        }
        int band = 0;
        for (const auto& [predicted, count] : filled) {
            model::CalibrationBin& bin = all[static_cast<size_t>(band++)];
            bin.meanPredicted = predicted;
            // The observed frequency is set a tenth above the prediction, so the two can be told
            // apart in the points: 0.14 predicted becomes 0.154 observed.
            bin.observedFrequency = predicted * 1.1;
            bin.count = count;
            // The interval takes a whole number of hits, so the fraction is cut off: 0.25 × 1.1 ×
            // 30 = 8.25 counts as 8.
            bin.interval = model::wilsonInterval(static_cast<int>(predicted * 1.1 * count), count);
        }
        return all;
    };
    evaluation.win = bins({{0.05, 9000}, {0.14, 3000}, {0.25, 30}, {0.33, 29}});
    evaluation.marketWin = bins({{0.06, 9000}, {0.15, 3000}});
    evaluation.place = bins({{0.05, 4000}, {0.15, 4000}, {0.25, 3000}, {0.35, 2000}, {0.45, 1000}, {0.58, 500}});

    const history::CalibrationChart chart = history::calibrationChart(evaluation);
    ASSERT_EQ(chart.panels.size(), 2);
    EXPECT_EQ(chart.logLossLine, QString::fromUtf16(u"ログロス（1レースあたり）: 予想 2.01 ／ 市場 2.05 ／ 指数 2.10"
                                                    u"（オッズのある 1,200レース、小さいほど良い）"));
    // The note is a single string, so this is a search for a part of it, unlike the summary lines
    // of the report tables.
    EXPECT_TRUE(chart.note.contains(QString::fromUtf16(u"2024/06/01～2024/12/29 の 1,234レース・15,000頭")))
        << chart.note.toStdString();

    const history::CalibrationPanel& win = chart.panels.at(0);
    EXPECT_EQ(win.title, QString::fromUtf16(u"勝率"));
    ASSERT_EQ(win.series.size(), 2);
    EXPECT_EQ(win.series.at(1).name, QString::fromUtf16(u"市場（1/オッズ）"));
    ASSERT_EQ(win.series.at(0).points.size(), 4) << "the empty deciles are no points";
    // The third point stands on 30 runners and the fourth on 29, the two sides of the count from
    // which a point is solid.
    const struct {
        int point;
        bool solid;
    } solidity[] = {{0, true}, {2, true}, {3, false}};
    for (const auto& c : solidity)
        EXPECT_EQ(win.series.at(0).points.at(c.point).solid, c.solid) << c.point;
    const history::CalibrationPoint& second = win.series.at(0).points.at(1);
    // The evaluation holds fractions and the chart percentages. The observed value is compared
    // with a margin because 0.14 × 1.1 is not exact in doubles.
    EXPECT_DOUBLE_EQ(second.predicted, 14.0);
    EXPECT_NEAR(second.observed, 15.4, 1e-9);
    EXPECT_TRUE(second.text.contains(QString::fromUtf16(u"予想 14.0% → 実際 15.4%"))) << second.text.toStdString();
    EXPECT_TRUE(second.text.contains(QString::fromUtf16(u"3,000頭"))) << second.text.toStdString();
    // The highest point (36.3 % observed) under a round top, both axes alike.
    EXPECT_DOUBLE_EQ(win.high, 40.0);
    EXPECT_EQ(win.ticks.last().label, QStringLiteral("40%"));

    const history::CalibrationPanel& place = chart.panels.at(1);
    EXPECT_EQ(place.title, QString::fromUtf16(u"複勝率"));
    // The evaluation has market figures for the win only, so the place panel has the forecast
    // alone.
    ASSERT_EQ(place.series.size(), 1);
    // The highest place point is 0.58 × 1.1 = 63.8 % observed, which rounds up to 70 as 36.3 % did
    // to 40. The last label, 60 %, therefore lies below the top of this panel.
    EXPECT_DOUBLE_EQ(place.high, 70.0);
    EXPECT_EQ(place.ticks.size(), 4) << "0, 20, 40 and 60 %: fewer labels on a wider scale";

    EXPECT_TRUE(history::calibrationChart(history::ForecastEvaluation()).isEmpty());
}

TEST_F(ForecastReport, TheCalibrationChartReadsTheStoredFiguresOfThePeriod)
{
    const history::CalibrationChart chart = history::calibrationChart(history::evaluateForecasts(m_history));
    ASSERT_FALSE(chart.isEmpty());
    // Adding up the points' counts shows that no runner is lost between the deciles. The 10 are
    // six of R1 and four of R2, so R1's horse 7 without odds and R2's scratched horse 2 are both
    // in.
    int runners = 0;
    for (const history::CalibrationPoint& point : chart.panels.at(0).series.at(0).points)
        runners += point.count;
    EXPECT_EQ(runners, 10) << "every runner with a stored 勝率 in a race with results";
    // The second argument is the first day of the period. The only day stored is the 10th, so
    // starting on the 11th leaves nothing to draw.
    EXPECT_TRUE(history::calibrationChart(history::evaluateForecasts(m_history, QStringLiteral("20260111"))).isEmpty());
}

} // namespace
