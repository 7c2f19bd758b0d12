/*
 * Checks runBacktest, which replays a betting rule over past races and adds up stakes, returns and
 * the bank, and bootstrapRecovery, which puts an interval around the recovery figure. The first
 * tests build races in memory from race() and topWin() and change one condition at a time. The
 * BacktestHistory tests write rows into a history database and let loadBacktestRaces turn them
 * into the same race type, so loading and replaying are tested together. Runner probabilities are
 * fractions, while rule thresholds and the recovery are percentages, and a payout is the return on
 * a stake of 100.
 */
#include "bets/backtest.h"
#include "bets/backtest_history.h"

#include "db/database.h"
#include "history/history_report.h"
#include "history/history_store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tarbek;
using namespace tarbek::bets;

namespace {

// A race of eight runners: horse 1 the forecast's favourite and its only
// value (期待値 180 %; the rest 50–75 %), horse 2 the market's favourite,
// 1 the winner unless told otherwise.
BacktestRace race(const QString& date, const QString& code, std::vector<BacktestPayout> payouts = {})
{
    BacktestRace made;
    made.date = date;
    made.raceCode = code;
    made.hasResult = true;
    // The chances add up to 1. Chance times odds gives the expected value: 0.30 × 6.0 = 1.80 for
    // horse 1, and at most 0.15 × 5.0 = 0.75 for the others. Horse 2 has the lowest odds, 2.5,
    // which makes it the market's favourite.
    const double win[8] = {0.30, 0.20, 0.15, 0.10, 0.10, 0.06, 0.05, 0.04};
    const double odds[8] = {6.0, 2.5, 5.0, 7.0, 7.0, 12.0, 14.0, 18.0};
    for (int i = 0; i < 8; ++i)
        made.runners.push_back(BacktestRunner{i + 1, i + 1, win[i], odds[i], false});
    // An empty list means the default win of horse 1 at 400, so a race lacking payouts cannot be
    // asked for through this parameter; a test has to change payouts afterwards.
    made.payouts = payouts.empty() ? std::vector<BacktestPayout>{{BetType::Win, {1, 0, 0}, 400}} : payouts;
    return made;
}

// Staking and bank stay at their defaults, which the first test below shows to be 100 a ticket and
// a bank of 100000.
BacktestRule topWin(int top = 1)
{
    BacktestRule rule;
    rule.type = BetType::Win;
    rule.selection = Selection::Top;
    rule.top = top;
    return rule;
}

TEST(Backtest, PaysFromThePayoutsAndComparesWithTheMarketsFavourites)
{
    const std::vector<BacktestRace> races{race("20260103", "A1"),
                                          race("20260103", "A2", {{BetType::Win, {2, 0, 0}, 250}}),
                                          race("20260104", "B1", {{BetType::Win, {2, 0, 0}, 250}})};
    // Horse 1 is bought three times and wins A1 only. The first day ends at 100000 − 200 + 400 =
    // 100200 and the second at 100100, with one curve point a day.
    const BacktestResult result = runBacktest(races, topWin());
    ASSERT_TRUE(result.problem.isEmpty());
    EXPECT_EQ(result.bets, 3);
    EXPECT_EQ(result.hits, 1);
    EXPECT_EQ(result.staked, 300);
    EXPECT_EQ(result.returned, 400);
    EXPECT_NEAR(result.recovery, 400.0 / 3, 1e-9);
    EXPECT_EQ(result.days, 2);
    // The market's favourite, horse 2, won twice at 250.
    EXPECT_EQ(result.baselineStaked, 300);
    EXPECT_EQ(result.baselineReturned, 500);
    EXPECT_EQ(result.finalBank, 100000 + 100);
    ASSERT_EQ(result.curve.size(), 2u);
    EXPECT_EQ(result.curve[0].bank, 100000 + 400 - 200);
    EXPECT_EQ(result.curve[1].bank, 100000 + 100);
    // The drawdown is followed race by race, not from the daily curve: the bank peaks at 100300
    // after A1 and falls to 100100, whereas the two curve points alone would show a fall of 100.
    EXPECT_EQ(result.maxDrawdown, 100 + 100) << "from the peak after A1 down by A2 and B1";
    // The losing run carries over from one day to the next: A2 closes the first and B1 opens the
    // second.
    EXPECT_EQ(result.longestLosingRun, 2);
}

TEST(Backtest, ADeadHeatPaysEveryWinnerAndARaceWithoutThePayoutIsLeftOutAndCounted)
{
    std::vector<BacktestRace> races{
        race("20260103", "A1", {{BetType::Win, {1, 0, 0}, 210}, {BetType::Win, {2, 0, 0}, 130}}),
        race("20260103", "A2", {{BetType::Win, {1, 0, 0}, 400}}),
        race("20260103", "A3", {{BetType::Win, {1, 0, 0}, 400}})};
    // The place payout shows that a race is left out for lacking a payout of the rule's own type,
    // even when it has others.
    races[2].payouts.clear();
    races[2].payouts.push_back({BetType::Place, {1, 0, 0}, 150});
    const BacktestResult result = runBacktest(races, topWin(2));
    EXPECT_EQ(result.racesWithoutPayout, 1);
    EXPECT_EQ(result.racesJudged, 2);
    // Two tickets in each of the two judged races; A3 adds neither stakes nor losses.
    EXPECT_EQ(result.bets, 4);
    EXPECT_EQ(result.hits, 3) << "both of the dead heat, and A2's winner";
    EXPECT_EQ(result.returned, 210 + 130 + 400);
}

TEST(Backtest, RacesWithoutAForecastOrAResultAreLeftOutAndCounted)
{
    std::vector<BacktestRace> races{race("20260103", "A1"), race("20260103", "A2"), race("20260103", "A3")};
    for (BacktestRunner& runner : races[0].runners)
        runner.win.reset();
    // The payouts set by race() remain, so it is the flag that marks the race as having no result.
    races[1].hasResult = false;
    const BacktestResult result = runBacktest(races, topWin());
    EXPECT_EQ(result.racesWithoutForecast, 1);
    EXPECT_EQ(result.racesWithoutResult, 1);
    EXPECT_EQ(result.racesJudged, 1);
}

TEST(Backtest, AScratchedRunnersTicketIsRefundedAndARunnerLeftOutIsNeverChosen)
{
    std::vector<BacktestRace> races{race("20260103", "A1"), race("20260103", "A2")};
    races[0].runners[0].refunded = true; // scratched after the figures
    races[1].runners[0].win.reset();     // scratched before: not in the forecast
    races[1].payouts = {{BetType::Win, {2, 0, 0}, 250}};
    const BacktestResult result = runBacktest(races, topWin());
    // The refunded ticket is counted here but does not appear among the placed ones, and no other
    // horse is bought in its stead: the single placed bet belongs to A2.
    EXPECT_EQ(result.refundedTickets, 1);
    ASSERT_EQ(result.placed.size(), 1u);
    EXPECT_EQ(result.placed[0].raceCode, QStringLiteral("A2"));
    EXPECT_EQ(result.placed[0].combination, QStringLiteral("2")) << "the next most likely";
    EXPECT_EQ(result.returned, 250);
}

TEST(Backtest, ExoticTypesChooseByProbabilityAndPayTheirCombination)
{
    // 馬連 1-2 is the most likely pair; ３連単 1→2→3 the most likely order.
    std::vector<BacktestRace> races{
        race("20260103", "A1", {{BetType::Quinella, {1, 2, 0}, 980}, {BetType::Trifecta, {1, 2, 3}, 12340}})};
    BacktestRule rule;
    rule.type = BetType::Quinella;
    rule.selection = Selection::Probability;
    // Given in percent, while the probability of a placed bet is a fraction; hence the comparison
    // with 0.05 below.
    rule.minimumProbability = 5;
    BacktestResult quinella = runBacktest(races, rule);
    ASSERT_GT(quinella.bets, 1);
    EXPECT_EQ(quinella.placed[0].combination, QStringLiteral("0102"));
    for (const PlacedBet& bet : quinella.placed)
        EXPECT_GE(bet.probability, 0.05);
    // Several pairs are bought but one payout comes back, as the other pairs are not in the race's
    // list.
    EXPECT_EQ(quinella.returned, 980);

    // The same rule object goes on with a new type and selection, so minimumProbability is still 5
    // from above.
    rule.type = BetType::Trifecta;
    rule.selection = Selection::Top;
    rule.top = 1;
    const BacktestResult trifecta = runBacktest(races, rule);
    ASSERT_EQ(trifecta.bets, 1);
    EXPECT_EQ(trifecta.placed[0].combination, QStringLiteral("010203"));
    EXPECT_EQ(trifecta.returned, 12340);
}

TEST(Backtest, KellyStakesComeFromTheDaysBankAndNeverExceedIt)
{
    std::vector<BacktestRace> races;
    // Horse 2 wins all twelve races of the first day, so each ticket on horse 1 loses. B1 on the
    // next day would pay horse 1, which makes a wrongly placed stake there show up in the final
    // bank.
    for (int r = 1; r <= 12; ++r)
        races.push_back(race("20260103", QStringLiteral("A%1").arg(r), {{BetType::Win, {2, 0, 0}, 250}}));
    races.push_back(race("20260104", "B1"));
    BacktestRule rule;
    rule.type = BetType::Win;
    rule.selection = Selection::ExpectedValue;
    // A threshold of 100 % leaves horse 1 alone, at 180 %; the next best reaches 75 %.
    rule.minimumExpectedValue = 100;
    rule.staking = Staking::Kelly;
    rule.stakes = {.bank = 10000, .fraction = 1.0, .raceCap = 0.10};
    const BacktestResult result = runBacktest(races, rule);
    ASSERT_TRUE(result.problem.isEmpty());
    // Full Kelly wants 0.3 − 0.7/5 of the bank, 1,600 円, capped at 1,000 円;
    // the day's cash is spent after ten races.
    qint64 firstDay = 0;
    for (const PlacedBet& bet : result.placed) {
        if (bet.date == u"20260103") {
            // Stakes are sized on the bank at the start of the day. Were they sized anew after
            // each loss, the second would be 10 % of 9,000, which is 900.
            EXPECT_EQ(bet.stake, 1000);
            firstDay += bet.stake;
        }
    }
    EXPECT_EQ(firstDay, 10000);
    EXPECT_EQ(result.finalBank, 0 + 0) << "ten losers took the bank; the next day has nothing to stake";
    // Races eleven and twelve get no ticket because the cash is gone, and neither does B1.
    EXPECT_EQ(result.placed.back().date, QStringLiteral("20260103"));
    for (const BankPoint& point : result.curve)
        EXPECT_GE(point.bank, 0);
}

TEST(Backtest, RulesThatCannotRunSayWhy)
{
    const std::vector<BacktestRace> races{race("20260103", "A1")};
    struct Case {
        const char* what;
        BacktestRule rule;
        const char16_t* message;
    };
    // Each rule below is wrong in one respect, so that the message can be traced to that one
    // check.
    BacktestRule evQuinella;
    evQuinella.type = BetType::Quinella;
    evQuinella.selection = Selection::ExpectedValue;
    BacktestRule kellyTrio;
    kellyTrio.type = BetType::Trio;
    kellyTrio.staking = Staking::Kelly;
    BacktestRule kellyWithoutBank = topWin();
    kellyWithoutBank.staking = Staking::Kelly;
    kellyWithoutBank.stakes.bank = 0;
    BacktestRule fractionTooLarge = kellyWithoutBank;
    // The copy brings a bank of 0 with it; setting 1000 makes the fraction the only fault left.
    fractionTooLarge.stakes = {.bank = 1000, .fraction = 1.25};
    BacktestRule noTop = topWin(0);
    BacktestRule nanProbability = topWin();
    nanProbability.selection = Selection::Probability;
    // Every ordered comparison with NaN is false, so a range check that merely looks for values
    // below 0 or above 100 would let it through.
    nanProbability.minimumProbability = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"期待値 of 馬連", evQuinella, u"期待値で選べるのは単勝だけです（馬連のオッズは発走前の値が履歴にありません）"},
        {"Kelly on ３連複", kellyTrio,
         u"ケリー基準の賭け金は単勝だけです（３連複のオッズは発走前の値が履歴にありません）"},
        {"a bank of 0", kellyWithoutBank, u"資金が 0 円のため賭け金はありません"},
        {"a fraction above 1", fractionTooLarge, u"ケリー基準の割合は 0 より大きく 1 以下で指定してください（1.25）"},
        {"a top of 0", noTop, u"上位の点数は 1 以上で指定してください（0）"},
        {"a NaN threshold", nanProbability, u"確率の下限は 0〜100 % で指定してください"},
    };
    for (const Case& c : cases) {
        const BacktestResult result = runBacktest(races, c.rule);
        EXPECT_EQ(result.problem, QString::fromUtf16(c.message)) << c.what;
        EXPECT_EQ(result.bets, 0) << c.what;
        // With nothing staked, returned over staked would be 0/0; the recovery has to stay a
        // finite number.
        EXPECT_TRUE(std::isfinite(result.recovery)) << c.what;
    }
    BacktestRule flatWithoutBank = topWin();
    flatWithoutBank.stakes.bank = 0;
    // The one race is won, taking the bank from 0 to 300, so there is no fall to express as a
    // percentage.
    const BacktestResult flat = runBacktest(races, flatWithoutBank);
    EXPECT_TRUE(flat.problem.isEmpty()) << "flat stakes need no bank: the curve starts at 0";
    EXPECT_EQ(flat.maxDrawdownPercent, 0);
}

TEST(BootstrapRecovery, SeededCoversTheFigureAndIsEmptyWithoutStakes)
{
    std::vector<DayTotal> days;
    // Six of the forty days return 5000 or more and the rest under 500 on a stake of 1000, about
    // 111.6 % overall. The part that grows with d makes the days differ, so that two resamplings
    // are unlikely to end on the same figure.
    for (int d = 0; d < 40; ++d)
        days.push_back({1000, d % 7 == 0 ? 5000 + 10 * d : 300 + 5 * d});
    const RecoveryInterval interval = bootstrapRecovery(days);
    const RecoveryInterval again = bootstrapRecovery(days);
    // Exact equality is intended: the same days with the default seed must repeat the same draws.
    EXPECT_EQ(interval.low, again.low);
    EXPECT_EQ(interval.high, again.high);
    qint64 staked = 0, returned = 0;
    for (const DayTotal& day : days) {
        staked += day.staked;
        returned += day.returned;
    }
    const double recovery = 100.0 * returned / staked;
    EXPECT_LT(interval.low, recovery);
    EXPECT_GT(interval.high, recovery);
    // One long shot a week moves the figure by tens of points.
    EXPECT_GT(interval.high - interval.low, 30);
    EXPECT_NE(bootstrapRecovery(days, 2000, 1).low, interval.low) << "another seed, another draw";

    // A day without stakes must give zeros, not a division by zero.
    const RecoveryInterval none = bootstrapRecovery(std::vector<DayTotal>{{0, 0}});
    EXPECT_EQ(none.low, 0);
    EXPECT_EQ(none.high, 0);
}

// A history written by hand: three race days of two races, eight runners
// each, with a stored forecast, the odds before post time and results.
class BacktestHistory : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // Has to come before the inserts, which rely on the hist_ tables being there.
        history::openHistory(m_history, m_folder.filePath(QStringLiteral("history.db")));
        int raceId = 0;
        for (const char* date : {"20260103", "20260104", "20260110"}) {
            m_history.execute(QStringLiteral("INSERT INTO hist_days (ymd, written_at) VALUES (?, '')"),
                              {QLatin1String(date)});
            for (int number = 1; number <= 2; ++number) {
                // Ids run from 1 to 6, two a day, so races 3 and 4 are those of 20260104. Tests
                // that rewrite results depend on this.
                ++raceId;
                m_history.execute(
                    QStringLiteral("INSERT INTO hist_races (race_id, racecd, ymd, venue, race_no,"
                                   " surface, distance, class_code, runner_count, odds_pattern)"
                                   " VALUES (?, ?, ?, ?, ?, ?, 1600, '00005', 8, 3)"),
                    {raceId, QStringLiteral("05%1%2").arg(QLatin1String(date)).arg(number, 2, 10, QChar(u'0')),
                     QLatin1String(date), number == 1 ? QString::fromUtf16(u"東京") : QString::fromUtf16(u"京都"),
                     number, QString::fromUtf16(u"芝")});
                for (int horse = 1; horse <= 8; ++horse) {
                    // The forecast rotates its favourite from race to race.
                    const int rank = (horse + raceId) % 8;
                    const double win = rank == 0 ? 0.3 : 0.1;
                    m_history.execute(QStringLiteral("INSERT INTO hist_runners (race_id, umaban, bracket, win_prob,"
                                                     " market_odds, live_odds) VALUES (?, ?, ?, ?, ?, ?)"),
                                      {raceId, horse, horse, win, rank == 0 ? 5.0 : 8.0, rank == 0 ? 5.0 : 8.0});
                }
                writeResult(raceId, 1, 2, 3, 800, 2400, 9000);
            }
        }
    }

    // Removes a race's old rows first, so a test can call it again to change a result and once
    // more to put it back. It writes win, quinella and trifecta payouts and no others, which the
    // bracket test relies on.
    void writeResult(int raceId, int first, int second, int third, int win, int quinella, int trifecta)
    {
        m_history.execute(QStringLiteral("DELETE FROM hist_results WHERE race_id = ?"), {raceId});
        m_history.execute(QStringLiteral("DELETE FROM hist_payouts WHERE race_id = ?"), {raceId});
        m_history.execute(
            QStringLiteral("INSERT INTO hist_results (race_id, first, second, third) VALUES (?, ?, ?, ?)"),
            {raceId, QString::number(first), QString::number(second), QString::number(third)});
        const auto pay = [&](int bet, const QString& combination, int yen) {
            m_history.execute(QStringLiteral("INSERT INTO hist_payouts (race_id, bet, combination, payout)"
                                             " VALUES (?, ?, ?, ?)"),
                              {raceId, bet, combination, yen});
        };
        // The win is written without padding. The pair after it comes out as "201" for 1 and 2, or
        // "501" for 5 and 1.
        pay(1, QString::number(first), win);
        // As a source that wrote the pair as a number: its leading zero lost,
        // and the higher number first.
        pay(4,
            QString::number(std::max(first, second)) +
                QStringLiteral("%1").arg(std::min(first, second), 2, 10, QChar(u'0')),
            quinella);
        // Two digits a horse in finishing order: 1, 2, 3 becomes "010203".
        pay(8,
            QStringLiteral("%1%2%3")
                .arg(first, 2, 10, QChar(u'0'))
                .arg(second, 2, 10, QChar(u'0'))
                .arg(third, 2, 10, QChar(u'0')),
            trifecta);
    }

    // Holds what was decided before a race and nothing of what it returned, so two runs over
    // different results can be compared for equality.
    struct Chosen {
        QString raceCode;
        QString combination;
        qint64 stake;
        bool operator==(const Chosen&) const = default;
    };
    static std::vector<Chosen> chosen(const BacktestResult& result, const QString& untilDate = {})
    {
        std::vector<Chosen> all;
        for (const PlacedBet& bet : result.placed) {
            // Dates are written year, month, day at fixed width, so comparing them as text puts
            // them in calendar order.
            if (untilDate.isEmpty() || bet.date <= untilDate)
                all.push_back({bet.raceCode, bet.combination, bet.stake});
        }
        return all;
    }

    QTemporaryDir m_folder;
    db::Database m_history;
};

TEST_F(BacktestHistory, ChoosesNothingFromARacesOwnOrLaterResults)
{
    BacktestRule kelly = topWin(3);
    kelly.staking = Staking::Kelly;
    // Only the favourite earns a Kelly stake: 0.3 − 0.7/4 = 0.125, halved to 0.0625 of the bank
    // and so below the cap of 0.1. For the others 0.1 − 0.9/7 is negative.
    kelly.stakes = {.bank = 100000, .fraction = 0.5, .raceCap = 0.1};
    BacktestRule trifecta;
    trifecta.type = BetType::Trifecta;
    trifecta.top = 5;
    for (const BacktestRule& rule : {kelly, trifecta, topWin(2)}) {
        SCOPED_TRACE(japaneseName(rule.type).toStdString());
        const BacktestResult before = runBacktest(loadBacktestRaces(m_history, {}, rule.type), rule);
        // Without any bets the comparisons of chosen tickets below would hold for two empty lists.
        ASSERT_GT(before.bets, 0);
        // The second day's results change: its favourites (5 and 4) win,
        // ahead of 1 and 2.
        writeResult(3, 5, 1, 2, 500, 1500, 7000);
        writeResult(4, 4, 1, 2, 500, 1500, 7000);
        const BacktestResult after = runBacktest(loadBacktestRaces(m_history, {}, rule.type), rule);
        EXPECT_NE(after.returned, before.returned) << "the change reached the back-test";
        // Every race's tickets stay; with Kelly the stakes of the changed day
        // and those before it stay too (the days after are sized on a bank
        // the change has moved).
        if (rule.staking == Staking::Kelly) {
            EXPECT_EQ(chosen(after, QStringLiteral("20260104")), chosen(before, QStringLiteral("20260104")));
        } else {
            EXPECT_EQ(chosen(after), chosen(before));
        }
        // Puts the original results back, so that the next rule starts from the same history.
        writeResult(3, 1, 2, 3, 800, 2400, 9000);
        writeResult(4, 1, 2, 3, 800, 2400, 9000);
    }
}

TEST_F(BacktestHistory, ReadsTheFilterAndMatchesPayoutsHoweverTheyAreWritten)
{
    history::ReportFilter tokyo;
    tokyo.venue = QString::fromUtf16(u"東京");
    tokyo.from = QStringLiteral("20260104");
    const std::vector<BacktestRace> races = loadBacktestRaces(m_history, tokyo, BetType::Quinella);
    // Tokyo holds the first race of each day, and the start date drops 20260103, which leaves
    // races 3 and 5.
    ASSERT_EQ(races.size(), 2u);
    EXPECT_EQ(races[0].date, QStringLiteral("20260104"));
    // Three payouts are stored for the race, but just those of the requested type are loaded.
    ASSERT_EQ(races[0].payouts.size(), 1u);
    EXPECT_EQ(races[0].payouts[0].numbers, (std::array<int, 3>{1, 2, 0})) << "\"201\" is 1-2";
    EXPECT_EQ(races[0].runners.size(), 8u);
    EXPECT_DOUBLE_EQ(races[0].secondPower, 1) << "no stored fit: Harville's";

    BacktestRule rule;
    rule.type = BetType::Quinella;
    rule.selection = Selection::Probability;
    // A threshold of 0 buys every pair, 8 × 7 / 2 = 28 in each race.
    rule.minimumProbability = 0;
    const BacktestResult result = runBacktest(races, rule);
    EXPECT_EQ(result.hits, 2) << "1-2 bought and paid in both races";
    EXPECT_EQ(result.bets, 2 * 28);

    // Races come back even when they have no payout of the type; leaving them out and counting
    // them is up to runBacktest.
    EXPECT_EQ(loadBacktestRaces(m_history, {}, BetType::BracketQuinella).size(), 6u);
    const BacktestResult noBracketPayouts = runBacktest(loadBacktestRaces(m_history, {}, BetType::BracketQuinella),
                                                        BacktestRule{.type = BetType::BracketQuinella});
    EXPECT_EQ(noBracketPayouts.racesWithoutPayout, 6) << "the history holds no 枠連 payout";
    EXPECT_EQ(noBracketPayouts.bets, 0);
    EXPECT_EQ(noBracketPayouts.recovery, 0);
}

} // namespace
