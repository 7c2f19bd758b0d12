/*
 * Replays a betting rule over past races and works out what it would have staked, won and lost.
 * runBacktest takes each race through checks that count and skip it when data is missing, then
 * chooses tickets from the forecast, drops refunded ones, sizes the stakes, looks up the payouts
 * and settles the bank. The races must come grouped by date, because a new day is noticed only
 * when the date differs from the previous race's. The stakes of a day are kept as one total, and
 * those day totals feed the bootstrap interval at the end. A baseline on the market's favourites
 * is settled beside the rule, without touching the bank.
 */
#include "bets/backtest.h"

#include "bets/bet_probabilities.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace tarbek::bets {

namespace {

// Gives 0 when nothing was staked, so a run without bets reports 0 % instead of dividing by zero.
double percent(qint64 part, qint64 whole)
{
    return whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

// There is no upper bound here, because an expected value may well exceed 100 %; the probability
// threshold adds its own limit of 100. NaN and infinity fail.
bool isPercentage(double value)
{
    return std::isfinite(value) && value >= 0;
}

// A ticket before its stake: the combination and what the rule knew of it.
struct Ticket {
    Combination combination;
    double odds = 0; // 単勝 only
};

// The pointer reaches into race.runners, so it lasts only as long as the race. Null when no runner
// has the number.
const BacktestRunner* runnerNumbered(const BacktestRace& race, int horseNumber)
{
    for (const BacktestRunner& runner : race.runners) {
        if (runner.horseNumber == horseNumber)
            return &runner;
    }
    return nullptr;
}

// The horse numbers a combination names: for 枠連 every runner of its
// brackets.
std::vector<const BacktestRunner*> runnersNamed(const BacktestRace& race, BetType type, const Combination& combination)
{
    std::vector<const BacktestRunner*> named;
    const int count = numbersPerCombination(type);
    for (int i = 0; i < count; ++i) {
        // Here the numbers are brackets, not horses, and one number can name several runners. A
        // pair such as 3-3 lists the runners of bracket 3 twice, which does not change the outcome
        // of a test on all of them.
        if (type == BetType::BracketQuinella) {
            for (const BacktestRunner& runner : race.runners) {
                if (runner.bracket == combination.numbers[i] && runner.win)
                    named.push_back(&runner);
            }
        } else if (const BacktestRunner* runner = runnerNumbered(race, combination.numbers[i])) {
            named.push_back(runner);
        }
    }
    return named;
}

// A bound of 0 or less is open. With oddsMin 5 and oddsMax 0, odds of 7.2 pass, while 4.9 and
// missing odds (0) fail. With both bounds open, even a runner without odds passes.
bool withinOdds(const BacktestRule& rule, double odds)
{
    if (rule.oddsMin <= 0 && rule.oddsMax <= 0)
        return true;
    return odds > 0 && (rule.oddsMin <= 0 || odds >= rule.oddsMin) && (rule.oddsMax <= 0 || odds <= rule.oddsMax);
}

// The field of the race's forecast: the runners with a stored 勝率, with
// `win` in its place (the market's shares for the baseline).
RaceField fieldOf(const BacktestRace& race, const std::vector<double>& win)
{
    RaceField field;
    field.secondPower = race.secondPower;
    field.thirdPower = race.thirdPower;
    // `win` has one entry per runner with a stored 勝率, in the order of race.runners. The index
    // therefore moves only on those runners; moving it on the others would give a horse its
    // neighbour's chance.
    size_t i = 0;
    for (const BacktestRunner& runner : race.runners) {
        if (runner.win)
            field.runners.push_back(FieldRunner{runner.horseNumber, runner.bracket, win[i++], false});
    }
    return field;
}

std::vector<double> forecastWins(const BacktestRace& race)
{
    std::vector<double> win;
    for (const BacktestRunner& runner : race.runners) {
        if (runner.win)
            win.push_back(*runner.win);
    }
    return win;
}

// The market's chances of the starters: 1 / odds as shares of their sum;
// empty when a starter has no odds.
std::vector<double> marketWins(const BacktestRace& race)
{
    std::vector<double> win;
    for (const BacktestRunner& runner : race.runners) {
        if (!runner.win)
            continue;
        // One starter without odds discards the whole race, since the chances of the rest would be
        // too high without its share. Written as a negation, the test also catches NaN. The empty
        // result makes runBacktest skip the baseline.
        if (!(runner.odds > 0))
            return {};
        win.push_back(1 / runner.odds);
    }
    return win;
}

// Neither the payouts nor the refund flags are looked at here, as they were not known when the
// tickets would have been chosen. The caller removes refunded tickets afterwards.
std::vector<Ticket> chooseTickets(const BacktestRace& race, const BacktestRule& rule)
{
    std::vector<Combination> chosen;
    const RaceField field = fieldOf(race, forecastWins(race));
    if (rule.selection == Selection::Top)
        chosen = mostLikelyCombinations(field, rule.type, rule.top);
    // Top has its combinations already, so the full list is built only for the two selections that
    // filter it.
    const std::vector<Combination> all =
        rule.selection == Selection::Top ? std::vector<Combination>{} : combinations(field, rule.type);
    switch (rule.selection) {
    case Selection::ExpectedValue:
        for (const Combination& combination : all) {
            // numbers[0] is the horse itself, because backtestRuleProblem allows this selection
            // for 単勝 only. A 勝率 of 0.25 at odds of 5.0 is an expected value of 125 %.
            const BacktestRunner* runner = runnerNumbered(race, combination.numbers[0]);
            if (runner && expectedValuePercent(combination.probability, runner->odds) >= rule.minimumExpectedValue)
                chosen.push_back(combination);
        }
        std::sort(chosen.begin(), chosen.end(), moreLikely);
        break;
    case Selection::Top:
        break;
    case Selection::Probability:
        for (const Combination& combination : all) {
            // The probability is a fraction and the threshold a percentage: 0.15 counts as 15 and
            // passes a minimum of 10.
            if (100 * combination.probability >= rule.minimumProbability)
                chosen.push_back(combination);
        }
        std::sort(chosen.begin(), chosen.end(), moreLikely);
        break;
    }
    std::vector<Ticket> tickets;
    for (const Combination& combination : chosen) {
        const std::vector<const BacktestRunner*> named = runnersNamed(race, rule.type, combination);
        // The odds range is applied after the selection and nothing moves up to fill a gap: a top
        // 3 with one runner out of range leaves two tickets.
        if (!std::all_of(named.begin(), named.end(),
                         [&](const BacktestRunner* runner) { return withinOdds(rule, runner->odds); }))
            continue;
        Ticket ticket{combination, 0};
        if (rule.type == BetType::Win)
            ticket.odds = named.empty() ? 0 : named.front()->odds;
        tickets.push_back(ticket);
    }
    return tickets;
}

// One refunded runner is enough to refund the whole ticket, however many others it names.
bool refunded(const BacktestRace& race, BetType type, const Combination& combination)
{
    // A 枠連 ticket stands while its bracket has a runner left.
    if (type == BetType::BracketQuinella)
        return false;
    const std::vector<const BacktestRunner*> named = runnersNamed(race, type, combination);
    return std::any_of(named.begin(), named.end(), [](const BacktestRunner* runner) { return runner->refunded; });
}

// The yen a ticket of `stake` returns.
qint64 returnOf(const BacktestRace& race, BetType type, const Combination& combination, qint64 stake)
{
    qint64 paid = 0;
    for (const BacktestPayout& payout : race.payouts) {
        // All three slots are compared, so the unused ones must agree too. Several entries for the
        // same numbers add up.
        if (payout.type == type && payout.numbers == combination.numbers)
            paid += payout.yen;
    }
    // A synthetic edge compounded over years can take the bank past what
    // yen can hold; the figure then stays at its ceiling instead of
    // wrapping round to a loss.
    const __int128 yen = static_cast<__int128>(paid) * stake / 100;
    constexpr qint64 kCeiling = std::numeric_limits<qint64>::max() / 4;
    return yen > kCeiling ? kCeiling : static_cast<qint64>(yen);
}

// Tells a losing ticket from a gap in the history. Without this check, a race with no payout
// recorded for the type would count as a loss for every ticket.
bool hasPayoutOf(const BacktestRace& race, BetType type)
{
    return std::any_of(race.payouts.begin(), race.payouts.end(),
                       [type](const BacktestPayout& payout) { return payout.type == type; });
}

// An odds range alone does not count as needing odds: such a rule simply finds no ticket within
// its range.
bool needsOdds(const BacktestRule& rule)
{
    return rule.selection == Selection::ExpectedValue || rule.staking == Staking::Kelly;
}

// The stakes of the race's tickets, in their order (0: not bought).
std::vector<qint64> stakesOf(const std::vector<Ticket>& tickets, const BacktestRule& rule, qint64 dayBank,
                             qint64 stakedToday)
{
    std::vector<qint64> stakes(tickets.size(), 0);
    // Flat stakes ignore the bank, which can therefore fall below zero.
    if (rule.staking == Staking::Flat) {
        std::fill(stakes.begin(), stakes.end(), rule.flatStake);
        return stakes;
    }
    // Returns won earlier the same day are not part of the cash; they count from the next race
    // day.
    const qint64 cash = dayBank - stakedToday;
    if (dayBank <= 0 || cash < rule.stakes.unit)
        return stakes;
    // A bank grown past a trillion yen (a synthetic edge compounded for
    // years) is sized as a trillion: JRA's pools are far smaller, and the
    // sums of stakes stay within what yen can count.
    constexpr qint64 kLargestSizedBank = 1'000'000'000'000;
    StakeRules sizing = rule.stakes;
    sizing.bank = std::min(dayBank, kLargestSizedBank);
    // The cap is a fraction of the bank, so the cash left becomes one as well. With a day bank of
    // 100,000 of which 97,000 is staked, 3,000 is left, and a cap of 0.05 drops to 0.03.
    sizing.raceCap = std::min(rule.stakes.raceCap, static_cast<double>(cash) / static_cast<double>(sizing.bank));
    std::vector<KellyCandidate> candidates;
    for (const Ticket& ticket : tickets)
        candidates.push_back(
            KellyCandidate{ticket.combination.numbers[0], ticket.combination.probability, ticket.odds});
    const StakePlan plan = winStakes(candidates, sizing);
    for (const Stake& stake : plan.stakes) {
        // Matched by horse number, not by position, so a ticket the plan does not name keeps its
        // stake of 0.
        for (size_t i = 0; i < tickets.size(); ++i) {
            if (tickets[i].combination.numbers[0] == stake.horseNumber)
                stakes[i] = stake.yen;
        }
    }
    return stakes;
}

} // namespace

// The checks run in order and the first problem found is the one reported.
QString backtestRuleProblem(const BacktestRule& rule)
{
    if (rule.selection == Selection::ExpectedValue && rule.type != BetType::Win)
        return QString::fromUtf16(u"期待値で選べるのは単勝だけです（%1のオッズは発走前の値が履歴にありません）")
            .arg(japaneseName(rule.type));
    if (rule.staking == Staking::Kelly && rule.type != BetType::Win)
        return QString::fromUtf16(u"ケリー基準の賭け金は単勝だけです（%1のオッズは発走前の値が履歴にありません）")
            .arg(japaneseName(rule.type));
    if (rule.selection == Selection::Top && rule.top < 1)
        return QString::fromUtf16(u"上位の点数は 1 以上で指定してください（%1）").arg(rule.top);
    if (rule.selection == Selection::ExpectedValue && !isPercentage(rule.minimumExpectedValue))
        return QString::fromUtf16(u"期待値の下限は 0 % 以上で指定してください");
    if (rule.selection == Selection::Probability &&
        !(isPercentage(rule.minimumProbability) && rule.minimumProbability <= 100))
        return QString::fromUtf16(u"確率の下限は 0〜100 % で指定してください");
    if (rule.staking == Staking::Flat && rule.flatStake < 100)
        return QString::fromUtf16(u"定額の賭け金は 100 円以上で指定してください");
    // For Kelly the stake rules' own check decides, so the bank check below applies to flat stakes
    // only.
    if (rule.staking == Staking::Kelly)
        return stakeRulesProblem(rule.stakes);
    if (rule.stakes.bank < 0)
        return QString::fromUtf16(u"資金は 0 円以上で指定してください（%1 円）").arg(rule.stakes.bank);
    return {};
}

RecoveryInterval bootstrapRecovery(std::span<const DayTotal> days, int resamples, std::uint64_t seed)
{
    std::vector<DayTotal> staked;
    for (const DayTotal& day : days) {
        if (day.staked > 0)
            staked.push_back(day);
    }
    if (staked.empty() || resamples < 1)
        return {};
    // mt19937_64 gives the same numbers everywhere; the standard's
    // distributions do not, so the draw takes the remainder itself (its
    // bias, below one in 10^15 for a few thousand days, is nothing).
    std::mt19937_64 random(seed);
    std::vector<double> drawn;
    drawn.reserve(static_cast<size_t>(resamples));
    const std::uint64_t count = staked.size();
    for (int r = 0; r < resamples; ++r) {
        qint64 stake = 0;
        qint64 back = 0;
        // Stakes and returns are summed before dividing, so large days weigh more. A day of 100
        // returning 0 and one of 900 returning 900 give 90 %, not the average of 50 %.
        for (std::uint64_t d = 0; d < count; ++d) {
            const DayTotal& day = staked[random() % count];
            stake += day.staked;
            back += day.returned;
        }
        drawn.push_back(percent(back, stake));
    }
    std::sort(drawn.begin(), drawn.end());
    const auto at = [&drawn](double quantile) {
        // Interpolates between neighbouring ranks. With 2000 draws the 2.5th percentile lies at
        // position 49.975, almost at index 50. The minimum below keeps the upper neighbour inside
        // the list.
        const double position = quantile * static_cast<double>(drawn.size() - 1);
        const size_t below = static_cast<size_t>(std::floor(position));
        const size_t above = std::min(below + 1, drawn.size() - 1);
        return drawn[below] + (position - static_cast<double>(below)) * (drawn[above] - drawn[below]);
    };
    return RecoveryInterval{at(0.025), at(0.975)};
}

BacktestResult runBacktest(std::span<const BacktestRace> races, const BacktestRule& rule)
{
    BacktestResult result;
    result.problem = backtestRuleProblem(rule);
    if (!result.problem.isEmpty())
        return result;
    result.startingBank = rule.stakes.bank;
    qint64 bank = rule.stakes.bank;
    qint64 peak = bank;
    int losingRun = 0;
    std::vector<DayTotal> days;
    QString day;
    QString lastStakedDay;
    qint64 dayBank = bank;
    qint64 stakedToday = 0;
    for (const BacktestRace& race : races) {
        // Comes before the skips, so the day's bank is fixed even when its first race is left out.
        // `bank` moves on after each race, while dayBank holds until the date changes.
        if (race.date != day) {
            day = race.date;
            dayBank = bank;
            stakedToday = 0;
        }
        // A race is counted under the first reason that applies: one lacking both result and
        // payouts adds only to racesWithoutResult.
        if (!race.hasResult) {
            ++result.racesWithoutResult;
            continue;
        }
        if (std::none_of(race.runners.begin(), race.runners.end(),
                         [](const BacktestRunner& runner) { return runner.win.has_value(); })) {
            ++result.racesWithoutForecast;
            continue;
        }
        if (!hasPayoutOf(race, rule.type)) {
            ++result.racesWithoutPayout;
            continue;
        }
        ++result.racesJudged;
        // The day's point opens with the bank as it stands and is overwritten after each race bet,
        // so a judged day without bets still shows on the curve.
        if (result.curve.empty() || result.curve.back().date != day)
            result.curve.push_back(BankPoint{day, bank});
        if (needsOdds(rule) && std::none_of(race.runners.begin(), race.runners.end(), [](const BacktestRunner& runner) {
                return runner.win && runner.odds > 0;
            })) {
            ++result.racesWithoutOdds;
            continue;
        }

        std::vector<Ticket> tickets = chooseTickets(race, rule);
        // Must happen before the stakes are sized: refunded tickets then take no share of a Kelly
        // plan, and stakes[i] still belongs to tickets[i].
        std::erase_if(tickets, [&](const Ticket& ticket) {
            const bool refund = refunded(race, rule.type, ticket.combination);
            result.refundedTickets += refund ? 1 : 0;
            return refund;
        });
        const std::vector<qint64> stakes = stakesOf(tickets, rule, dayBank, stakedToday);
        qint64 raceStake = 0;
        qint64 raceReturn = 0;
        // Marks where this race's tickets begin in `placed`, to fill in their bank later and to
        // count them for the baseline.
        const size_t firstPlaced = result.placed.size();
        for (size_t i = 0; i < tickets.size(); ++i) {
            if (stakes[i] <= 0)
                continue;
            PlacedBet bet;
            bet.date = race.date;
            bet.raceCode = race.raceCode;
            bet.combination = combinationText(rule.type, tickets[i].combination);
            bet.probability = tickets[i].combination.probability;
            bet.odds = tickets[i].odds;
            bet.stake = stakes[i];
            bet.returned = returnOf(race, rule.type, tickets[i].combination, stakes[i]);
            raceStake += bet.stake;
            raceReturn += bet.returned;
            ++result.bets;
            result.hits += bet.returned > 0 ? 1 : 0;
            result.placed.push_back(bet);
        }
        // A race without a stake neither extends nor ends a losing run, and has no baseline.
        if (raceStake == 0)
            continue;
        ++result.racesBet;
        stakedToday += raceStake;
        result.staked += raceStake;
        result.returned += raceReturn;
        // A day total is opened at the day's first stake, so days.back() exists below and holds
        // this day.
        if (day != lastStakedDay)
            days.push_back({});
        lastStakedDay = day;
        days.back().staked += raceStake;
        days.back().returned += raceReturn;
        bank += raceReturn - raceStake;
        result.curve.back().bank = bank;
        // A race is settled as a whole, so its tickets all carry the same bank.
        for (size_t i = firstPlaced; i < result.placed.size(); ++i)
            result.placed[i].bankAfterRace = bank;
        peak = std::max(peak, bank);
        // The percentage belongs to the largest fall in yen, not to the largest relative fall.
        // From a peak of 120,000 down to 90,000 it is 30,000 and 25 %.
        if (peak - bank > result.maxDrawdown) {
            result.maxDrawdown = peak - bank;
            result.maxDrawdownPercent =
                peak > 0 ? 100.0 * static_cast<double>(peak - bank) / static_cast<double>(peak) : 0.0;
        }
        // Any return ends the run, even one smaller than the race's stake.
        losingRun = raceReturn > 0 ? 0 : losingRun + 1;
        result.longestLosingRun = std::max(result.longestLosingRun, losingRun);

        // The market's favourites, as many tickets as the rule bought.
        const std::vector<double> market = marketWins(race);
        // The race is already fully booked for the rule at this point; only the comparison goes
        // without it.
        if (market.empty())
            continue;
        const int bought = static_cast<int>(result.placed.size() - firstPlaced);
        const std::vector<Combination> favourites = mostLikelyCombinations(fieldOf(race, market), rule.type, bought);
        ++result.baselineRaces;
        for (const Combination& favourite : favourites) {
            // A refunded favourite is not replaced, so after three tickets bought the baseline may
            // stake only 200 yen.
            if (refunded(race, rule.type, favourite))
                continue;
            result.baselineStaked += 100;
            result.baselineReturned += returnOf(race, rule.type, favourite, 100);
        }
    }
    result.days = static_cast<int>(days.size());
    result.finalBank = bank;
    result.recovery = percent(result.returned, result.staked);
    // Uses the default seed and number of resamples, so the same races and rule repeat the same
    // interval.
    result.interval = bootstrapRecovery(days);
    result.baselineRecovery = percent(result.baselineReturned, result.baselineStaked);
    return result;
}

} // namespace tarbek::bets
