#pragma once

#include "bets/bet_types.h"
#include "bets/kelly_stakes.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tarbek::bets {

// A runner of a race of the history as the back-test sees it: what was
// known before post time, and whether its tickets were refunded.
struct BacktestRunner {
    int horseNumber = 0;
    int bracket = 0;
    // The 勝率 stored for the race's day (by the fit of the races before its
    // week); none for a runner the forecast left out (scratched) or a race
    // without a forecast.
    std::optional<double> win;
    // The 単勝 odds the day's figures went by, known before post time; 0
    // when none.
    double odds = 0;
    // Scratched after the figures were made: a ticket naming it is refunded.
    bool refunded = false;
};

// One paid ticket of the race: its numbers as the payouts name them
// (ascending where the order does not count) and its yen per 100 円. A dead
// heat gives several of one type.
struct BacktestPayout {
    BetType type = BetType::Win;
    std::array<int, 3> numbers{};
    qint64 yen = 0;
};

struct BacktestRace {
    QString date; // yyyymmdd
    QString raceCode;
    std::vector<BacktestRunner> runners;
    // The place powers of the fit the race's 勝率 came from.
    double secondPower = 1;
    double thirdPower = 1;
    bool hasResult = false;
    std::vector<BacktestPayout> payouts;
};

// How a rule picks its tickets in each race.
enum class Selection {
    ExpectedValue, // 単勝 at 期待値 (勝率 × odds) of at least minimumExpectedValue %
    Top,           // the `top` most likely combinations of the type
    Probability,   // every combination at minimumProbability % or more
};

enum class Staking {
    Flat,  // flatStake yen per ticket
    Kelly, // 単勝: the fraction of simultaneous Kelly (see winStakes)
};

struct BacktestRule {
    BetType type = BetType::Win;
    Selection selection = Selection::Top;
    double minimumExpectedValue = 100; // %
    int top = 1;
    double minimumProbability = 0; // %
    Staking staking = Staking::Flat;
    qint64 flatStake = 100;
    // The starting bank, and for Kelly its fraction and cap per race.
    StakeRules stakes{.bank = 100000};
    // 単勝 odds from/to (0: no bound) of every runner a ticket names, by the
    // odds known before post time; a runner without them is out of a range.
    double oddsMin = 0;
    double oddsMax = 0;
};

// Why a rule cannot run (EV only for 単勝, Kelly only for 単勝, a top of
// less than 1, a threshold that is no percentage, the stake rules), in the
// user's words; empty when it can.
QString backtestRuleProblem(const BacktestRule& rule);

// A ticket the rule bought.
struct PlacedBet {
    QString date;
    QString raceCode;
    QString combination; // as the payouts give it
    double probability = 0;
    double odds = 0; // 単勝 odds before post time; 0 for other types
    qint64 stake = 0;
    qint64 returned = 0;
    qint64 bankAfterRace = 0;
};

// The bank at the end of a race day.
struct BankPoint {
    QString date;
    qint64 bank = 0;
};

// One race day's stakes and returns, for the interval.
struct DayTotal {
    qint64 staked = 0;
    qint64 returned = 0;
};

struct RecoveryInterval {
    double low = 0;
    double high = 0;
};

// The 95 % interval of 回収率 (%) by bootstrap over race days: the days are
// drawn with replacement as often as there are days, `resamples` times, and
// the interval runs from the 2.5th to the 97.5th percentile of the drawn
// 回収率. Days are the unit because one long shot moves a whole day, and the
// races of a day share their going. The same seed gives the same interval.
// Days without stakes are left out; none gives 0–0.
RecoveryInterval bootstrapRecovery(std::span<const DayTotal> days, int resamples = 2000,
                                   std::uint64_t seed = 0x4b656c6c79ULL);

struct BacktestResult {
    QString problem; // backtestRuleProblem; nothing ran then
    int days = 0;    // race days with a stake
    int racesJudged = 0;
    int racesBet = 0;
    int bets = 0; // tickets, refunds not counted
    int hits = 0; // tickets that paid
    qint64 staked = 0;
    qint64 returned = 0;
    double recovery = 0; // 回収率, %
    RecoveryInterval interval;
    // The market's favourites: in each race the rule bet, as many tickets at
    // 100 円 on the combinations the market's odds make most likely (its
    // 1 / odds as shares of their sum, ordered with the same place powers).
    double baselineRecovery = 0;
    int baselineRaces = 0;
    qint64 baselineStaked = 0;
    qint64 baselineReturned = 0;
    qint64 startingBank = 0;
    qint64 finalBank = 0;
    qint64 maxDrawdown = 0;        // yen, from a peak of the bank after a race
    double maxDrawdownPercent = 0; // of that peak; 0 when the peak is not above 0
    int longestLosingRun = 0;      // races bet in a row without a return
    int racesWithoutResult = 0;    // left out
    int racesWithoutForecast = 0;  // left out: no 勝率 stored for the day
    int racesWithoutPayout = 0;    // left out: the history has no payout of the type
    int racesWithoutOdds = 0;      // judged, but no starter had odds for a rule that needs them
    int refundedTickets = 0;       // naming a runner scratched after the figures
    std::vector<BankPoint> curve;  // a point per race day judged
    std::vector<PlacedBet> placed; // in the order bought
};

// Runs the rule over the races (in date order, each day's races in the
// order given). Each race's tickets are chosen from its day's 勝率 and the
// odds before post time alone; a race without a result, a forecast or the
// type's payout is left out and counted. Kelly's stakes are sized on the
// bank at the start of the race day less what that day has staked so far:
// no stake leans on the result of a race of its own day.
BacktestResult runBacktest(std::span<const BacktestRace> races, const BacktestRule& rule);

} // namespace tarbek::bets
