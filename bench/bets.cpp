// The goals of the bets, measured:
// - every bet type's probabilities sum to their total (1; 複勝 the places
//   paid, ワイド 3) within 1e-9, over random fields of 2 to 18 runners;
// - the time of an 18-runner race's 4,896 ３連単 combinations ranked with
//   their texts (what the 「買い目の確率」 view opens with), and of all eight
//   tables of the race;
// - on synthetic seasons whose truth is known (bench_forecast_walk's
//   generator, forecast walked forward week by week by the program's own
//   fit): how often the back-test's 95 % interval of 回収率 covers the
//   truth-implied return of the rule 単勝 期待値 ≥ 100 % at flat stakes (true
//   win probability × the odds bought at), and the realised log growth of
//   ¼ Kelly against flat stakes of the same mean size on the same selection;
// - the time of a back-test of ten seasons (34,560 races) read from a
//   history.db: the reading, and the run of three rules.
//   bench_bets [seasons] [days per season] [learning days]

#include "bets/backtest.h"
#include "bets/backtest_history.h"
#include "bets/bet_probabilities.h"
#include "db/database.h"
#include "forecast/week_model.h"
#include "history/history_report.h"
#include "history/history_store.h"
#include "synthetic_figures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <random>

using namespace tarbek;

namespace {

// Draws n strengths from a gamma distribution and divides them by their sum, so the win
// probabilities add up to 1. The field depends only on n and the state of the generator, so a
// fixed seed gives the same fields on every run.
bets::RaceField randomField(int n, std::mt19937_64& random)
{
    std::gamma_distribution<double> strength(0.7, 1.0);
    bets::RaceField field;
    double sum = 0;
    for (int i = 1; i <= n; ++i) {
        // Horse numbers run from 1 and share brackets in pairs: 1 and 2 get bracket 1, 15 and 16
        // get bracket 8, and 17 would get 9 but is held at 8. The 1e-3 keeps each strength above
        // zero, since this gamma can draw values very close to it.
        field.runners.push_back(bets::FieldRunner{i, std::min(8, (i + 1) / 2), strength(random) + 1e-3, false});
        sum += field.runners.back().win;
    }
    for (bets::FieldRunner& runner : field.runners)
        runner.win /= sum;
    // Constants here, whereas walkedSeason takes both powers from the fitted model; fields of one
    // size thus differ in their win probabilities alone.
    field.secondPower = 0.8;
    field.thirdPower = 0.65;
    return field;
}

// Adds up the rows of each table and keeps the largest absolute gap from the total the table
// itself declares. The goal is only printed beside the result; a larger gap does not stop the run.
void sums()
{
    std::mt19937_64 random(1);
    double worst = 0;
    int tables = 0;
    for (int race = 0; race < 2000; ++race) {
        // race % 17 runs from 0 to 16, so the sizes cycle through 2 to 18. 2000 races make 117
        // full cycles and 11 more, so sizes 2 to 12 come 118 times and the rest 117 times.
        const bets::RaceField field = randomField(2 + race % 17, random);
        for (const bets::BetTable& table : bets::everyBetTable(field)) {
            double sum = 0;
            for (const bets::CombinationRow& row : table.rows)
                sum += row.probability;
            worst = std::max(worst, std::abs(sum - table.total));
            ++tables;
        }
    }
    std::printf("sums: %d tables of 2 to 18 runners, largest gap from the total %.2e (goal 1e-9)\n", tables, worst);
}

// Builds one field before the clock starts and repeats the same call on it, so each figure is a
// mean over 200 calls and leaves out the making of the field.
void timing()
{
    std::mt19937_64 random(2);
    const bets::RaceField field = randomField(18, random);
    QElapsedTimer timer;
    constexpr int kRepeats = 200;
    // Collects the sizes of the results so that the timed calls have a use; the total itself is
    // not printed.
    size_t rows = 0;
    timer.start();
    for (int i = 0; i < kRepeats; ++i)
        rows += bets::betTable(field, bets::BetType::Trifecta).rows.size();
    // Nanoseconds / 1e6 are milliseconds, then divided by the calls: 2,000,000,000 ns over 200
    // calls is 10 ms each.
    const double trifecta = static_cast<double>(timer.nsecsElapsed()) / 1e6 / kRepeats;
    // Starting the timer again sets it back to zero, so the second figure does not contain the
    // first loop.
    timer.start();
    for (int i = 0; i < kRepeats; ++i)
        rows += bets::everyBetTable(field).size();
    const double every = static_cast<double>(timer.nsecsElapsed()) / 1e6 / kRepeats;
    std::printf("18 runners: ３連単 %zu combinations ranked with their texts %.2f ms; all eight tables %.2f ms\n",
                bets::betTable(field, bets::BetType::Trifecta).rows.size(), trifecta, every);
    (void)rows;
}

// The two vectors run in parallel: truth[r][i] belongs to races[r].runners[i]. Whoever adds, drops
// or reorders races must do the same to both, as truthImplied looks up the truth by the race's
// position.
struct Season {
    std::vector<bets::BacktestRace> races;
    std::vector<std::vector<double>> truth; // by race, by runner
};

// A synthetic season walked forward: each week forecast by the fit of the
// weeks before it, the judged days' races with their 単勝 paid at the odds.
Season walkedSeason(unsigned seed, int days, int learningDays)
{
    const model::synthetic::FiguresSeason season = model::synthetic::figuresSeason(days, seed);
    Season walked;
    // The last fit that was ready, handed to the next one; a fit that is not ready leaves it as it
    // was.
    forecast::WeekModel previous;
    size_t begin = 0;
    while (begin < season.races.size()) {
        const QString week = forecast::meetingWeek(season.races[begin].date);
        // [begin, end) is one meeting week. It starts at begin, whose own week matches, so end
        // moves on by at least one race and the outer loop finishes. Races of one week must stand
        // next to each other, or the week would be split.
        size_t end = begin;
        while (end < season.races.size() && forecast::meetingWeek(season.races[end].date) == week)
            ++end;
        // Stops short of begin, so no result of the week being forecast reaches its own fit. For
        // the first week it is empty.
        const std::vector<forecast::RaceFigures> training(season.races.begin(),
                                                          season.races.begin() + static_cast<std::ptrdiff_t>(begin));
        const forecast::WeekModel fitted = forecast::fitWeekModel(week, training, previous);
        if (fitted.ready())
            previous = fitted;
        // The week's first race decides for the whole week: with learningDays at 16, a week that
        // begins on day 15 is left out even if its later races are on day 16. Its races still
        // train the weeks that follow.
        if (fitted.ready() && season.dayOfRace[begin] >= learningDays) {
            for (size_t r = begin; r < end; ++r) {
                const forecast::RaceFigures& figures = season.races[r];
                const std::vector<forecast::RunnerForecast> forecasts = forecast::forecastRace(figures, fitted);
                bets::BacktestRace race;
                race.date = figures.date;
                race.raceCode = figures.raceCode;
                race.hasResult = true;
                race.secondPower = fitted.model.place.second;
                race.thirdPower = fitted.model.place.third;
                // Forecasts are matched to runners by index, so forecastRace has to return one per
                // runner in the runners' order.
                for (size_t i = 0; i < figures.runners.size(); ++i) {
                    const forecast::RunnerFigures& runner = figures.runners[i];
                    // The back-test is given the forecast's probability and the odds, as a bettor
                    // would have them; the true probability goes to walked.truth alone.
                    race.runners.push_back(
                        bets::BacktestRunner{runner.horseNumber, 0, forecasts[i].win, runner.liveOdds, false});
                    // The payout is per 100 yen: odds of 3.4 give 340. Rounding matters because
                    // the product of a decimal fraction may fall just under the whole number, and
                    // truncating would lose a yen. Runners that share first place would each add a
                    // payout.
                    if (runner.position == 1)
                        race.payouts.push_back(bets::BacktestPayout{
                            bets::BetType::Win, {runner.horseNumber, 0, 0}, std::llround(runner.liveOdds * 100)});
                }
                walked.races.push_back(std::move(race));
                walked.truth.push_back(season.trueWin[r]);
            }
        }
        begin = end;
    }
    return walked;
}

// The expected 回収率 of the tickets bought, by the truth: Σ stake · p · odds.
double truthImplied(const Season& season, const bets::BacktestResult& result)
{
    // The result must come from a run over this same season: a race code not in the hash would
    // read as index 0, the first race.
    QHash<QString, size_t> raceIndex;
    for (size_t r = 0; r < season.races.size(); ++r)
        raceIndex.insert(season.races[r].raceCode, r);
    double expected = 0;
    for (const bets::PlacedBet& bet : result.placed) {
        const size_t r = raceIndex.value(bet.raceCode);
        // A 単勝 combination is the horse number as text. Using number − 1 as the index needs
        // runners numbered from 1 without gaps, in order.
        const int horse = bet.combination.toInt();
        // A stake of 100 at odds of 6.0 on a runner with a true probability of 0.2 adds 120; if it
        // were the only bet, the return would be 120 %.
        expected += static_cast<double>(bet.stake) * season.truth[r][static_cast<size_t>(horse - 1)] * bet.odds;
    }
    return result.staked > 0 ? 100 * expected / static_cast<double>(result.staked) : 0;
}

// Runs each season three times: flat for the interval, Kelly, then flat again at Kelly's mean
// stake. The order matters, as the last run takes its stake from the second. count must be above
// zero, since the means divide by it.
void seasons(int count, int days, int learningDays)
{
    bets::BacktestRule flat;
    flat.type = bets::BetType::Win;
    flat.selection = bets::Selection::ExpectedValue;
    flat.minimumExpectedValue = 100;
    // Copied from flat so that both rules select by the same threshold and differ in staking only.
    bets::BacktestRule kelly = flat;
    kelly.staking = bets::Staking::Kelly;
    kelly.stakes = {.bank = 1000000, .fraction = 0.25, .raceCap = 0.10};
    int covered = 0;
    int kellyAhead = 0;
    double kellyGrowth = 0;
    double flatGrowth = 0;
    double width = 0;
    for (int s = 0; s < count; ++s) {
        // Each season has a seed of its own, and the same seeds come back on the next run.
        const Season season = walkedSeason(1000 + static_cast<unsigned>(s), days, learningDays);
        const bets::BacktestResult result = bets::runBacktest(season.races, flat);
        const double truth = truthImplied(season, result);
        const bool inside = result.interval.low <= truth && truth <= result.interval.high;
        covered += inside ? 1 : 0;
        width += result.interval.high - result.interval.low;

        const bets::BacktestResult byKelly = bets::runBacktest(season.races, kelly);
        // Given Kelly's starting bank, so that the two growth figures start from the same sum.
        bets::BacktestRule same = flat;
        same.stakes.bank = kelly.stakes.bank;
        // Integer division rounds the mean stake down to a multiple of 100: 1,234,500 staked over
        // 1,000 bets is 1,234, then 1,200. A mean below 100, or a run without bets, gives 100.
        same.flatStake = byKelly.bets > 0 ? std::max<qint64>(100, byKelly.staked / byKelly.bets / 100 * 100) : 100;
        const bets::BacktestResult byFlat = bets::runBacktest(season.races, same);
        // Natural log of final over starting bank: 1,000,000 grown to 1,100,000 is about +0.095. A
        // bank at zero or below counts as minus infinity, and one such season makes the mean over
        // all seasons minus infinity too.
        const auto growth = [](const bets::BacktestResult& run) {
            return run.finalBank > 0 ? std::log(static_cast<double>(run.finalBank) / run.startingBank) : -INFINITY;
        };
        kellyGrowth += growth(byKelly);
        flatGrowth += growth(byFlat);
        kellyAhead += growth(byKelly) > growth(byFlat) ? 1 : 0;
        std::printf("season %2d: %5d bets, 回収率 %6.1f%% [%6.1f, %6.1f], truth-implied %6.1f%% %s; log growth "
                    "Kelly %+.3f (%d bets), flat %lld 円 %+.3f\n",
                    s + 1, result.bets, result.recovery, result.interval.low, result.interval.high, truth,
                    inside ? "covered" : "MISSED", growth(byKelly), byKelly.bets,
                    static_cast<long long>(same.flatStake), growth(byFlat));
    }
    std::printf("coverage of the 95 %% interval: %d of %d seasons (%.0f %%), mean width %.1f points\n", covered, count,
                100.0 * covered / count, width / count);
    std::printf("log growth over the seasons: Kelly ¼ %+.3f, flat of the same mean stake %+.3f; Kelly ahead in %d of "
                "%d\n",
                kellyGrowth / count, flatGrowth / count, kellyAhead, count);
}

// Ten seasons of 288 days of 12 races, fourteen runners each, written
// into a history.db as the importer leaves it, each with its 単勝, 馬連 and
// ３連単 payouts.
void tenSeasons()
{
    // Declared before the database, so it is destroyed after it: the folder is removed once the
    // connection object is gone.
    QTemporaryDir folder;
    db::Database history;
    history::openHistory(history, folder.filePath(QStringLiteral("history.db")));
    std::mt19937_64 random(3);
    std::gamma_distribution<double> strength(0.8, 1.0);
    std::normal_distribution<double> noise(0.0, 1.0);
    QElapsedTimer timer;
    timer.start();
    constexpr int kDays = 2880;
    constexpr int kRaces = 12;
    constexpr int kRunners = 14;
    {
        // One transaction spans all the inserts instead of one for each row; the block ends it
        // before the reading is timed.
        db::Database::Transaction writing(history);
        int raceId = 0;
        for (int day = 0; day < kDays; ++day) {
            // Days come in pairs a week apart: day 0 is Saturday 3 January 2015, day 1 the Sunday,
            // day 2 the Saturday of 10 January.
            const QString date = QDate(2015, 1, 3).addDays(day / 2 * 7 + day % 2).toString(QStringLiteral("yyyyMMdd"));
            history.execute(QStringLiteral("INSERT INTO hist_days (ymd, written_at) VALUES (?, '')"), {date});
            for (int r = 1; r <= kRaces; ++r) {
                ++raceId;
                history.execute(QStringLiteral("INSERT INTO hist_races (race_id, racecd, ymd, venue, race_no, surface,"
                                               " distance, runner_count) VALUES (?, ?, ?, ?, ?, ?, 1600, ?)"),
                                {raceId, QStringLiteral("R%1").arg(raceId, 7, 10, QChar(u'0')), date,
                                 QString::fromUtf16(u"東京"), r, QString::fromUtf16(u"芝"), kRunners});
                // Left unnormalised until the odds are made. That does no harm to market and
                // forecast, as each is divided by a sum of its own.
                std::vector<double> win(kRunners);
                double sum = 0;
                for (double& w : win) {
                    w = strength(random) + 1e-3;
                    sum += w;
                }
                // The market sees each runner through noise of its own, so
                // that some stand at 期待値 above 100 %.
                std::vector<double> market(kRunners);
                double marketSum = 0;
                for (int h = 0; h < kRunners; ++h) {
                    market[h] = win[h] * std::exp(0.4 * noise(random));
                    marketSum += market[h];
                }
                // The forecast stored is a fifth of the way from the market
                // to the truth, in logs: an edge of a few points.
                std::vector<double> forecast(kRunners);
                double forecastSum = 0;
                for (int h = 0; h < kRunners; ++h) {
                    // A weighted geometric mean: a truth of 0.2 and a market of 0.1 give about
                    // 0.115 before normalising.
                    forecast[h] = std::pow(win[h], 0.2) * std::pow(market[h], 0.8);
                    forecastSum += forecast[h];
                }
                for (double& share : forecast)
                    share /= forecastSum;
                double oddsOf[kRunners] = {};
                for (int h = 0; h < kRunners; ++h) {
                    win[h] /= sum;
                    // The odds are 0.8 over the market's share, rounded to one decimal: a share of
                    // 0.25 pays 3.2. A share of 0.9 would come to 0.9 and is raised to 1.0, so a
                    // winning bet never pays less than its stake.
                    oddsOf[h] = std::max(1.0, std::round(8 * marketSum / market[h]) / 10);
                    history.execute(QStringLiteral("INSERT INTO hist_runners (race_id, umaban, bracket, win_prob,"
                                                   " market_odds, live_odds) VALUES (?, ?, ?, ?, ?, ?)"),
                                    {raceId, h + 1, std::min(8, h / 2 + 1), forecast[h], oddsOf[h], oddsOf[h]});
                }
                std::discrete_distribution<int> draw(win.begin(), win.end());
                const int a = draw(random) + 1;
                int b = a, c = a;
                // Drawing again until the number is new amounts to drawing among the remaining
                // runners in proportion to their win probabilities. It ends because every runner's
                // weight is above zero.
                while (b == a)
                    b = draw(random) + 1;
                while (c == a || c == b)
                    c = draw(random) + 1;
                history.execute(QStringLiteral("INSERT INTO hist_results (race_id, first, second, third)"
                                               " VALUES (?, ?, ?, ?)"),
                                {raceId, QString::number(a), QString::number(b), QString::number(c)});
                const auto pay = [&](int bet, const QString& text, int yen) {
                    history.execute(QStringLiteral("INSERT INTO hist_payouts (race_id, bet, combination, payout)"
                                                   " VALUES (?, ?, ?, ?)"),
                                    {raceId, bet, text, yen});
                };
                const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0')); };
                // The texts follow each bet's form. With 11, 3 and 7 finishing in that order they
                // are "11", "0311" (lower number first, as order does not count) and "110307"
                // (order of finish). Only the 単勝 pays by the odds; the other two pay fixed
                // amounts.
                pay(1, QString::number(a), static_cast<int>(std::llround(oddsOf[a - 1] * 100)));
                pay(4, two(std::min(a, b)) + two(std::max(a, b)), 2000);
                pay(8, two(a) + two(b) + two(c), 30000);
            }
        }
        writing.commit();
    }
    std::printf("ten seasons: %d races written in %.1f s\n", kDays * kRaces,
                static_cast<double>(timer.nsecsElapsed()) / 1e9);
    struct Timed {
        const char* name;
        bets::BacktestRule rule;
    };
    bets::BacktestRule ev{.type = bets::BetType::Win, .selection = bets::Selection::ExpectedValue};
    ev.staking = bets::Staking::Kelly;
    bets::BacktestRule quinella{
        .type = bets::BetType::Quinella, .selection = bets::Selection::Probability, .minimumProbability = 5};
    bets::BacktestRule trifecta{.type = bets::BetType::Trifecta, .selection = bets::Selection::Top, .top = 10};
    for (const Timed& timed : {Timed{"単勝 期待値 ≥ 100 %, ¼ Kelly", ev}, Timed{"馬連 確率 ≥ 5 %", quinella},
                               Timed{"３連単 上位 10 点", trifecta}}) {
        // Each rule loads the races again for its own bet type, so the read is counted in full
        // each time; the second start separates the run from it.
        timer.start();
        const std::vector<bets::BacktestRace> races = bets::loadBacktestRaces(history, {}, timed.rule.type);
        const double read = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        timer.start();
        const bets::BacktestResult result = bets::runBacktest(races, timed.rule);
        const double run = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        std::printf("  %s: read %.2f s + run %.2f s = %.2f s (goal < 1 s), %d bets, 回収率 %.1f%% [%.1f, %.1f]\n",
                    timed.name, read, run, read + run, result.bets, result.recovery, result.interval.low,
                    result.interval.high);
    }
}

} // namespace

// The arguments reach seasons alone; the other three parts have fixed sizes and seeds. The exit
// code is 0 whether or not the goals are met, so the printed figures have to be read.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 24;
    const int days = argc > 2 ? std::atoi(argv[2]) : 96;
    const int learningDays = argc > 3 ? std::atoi(argv[3]) : 16;
    sums();
    timing();
    seasons(count, days, learningDays);
    tenSeasons();
    return 0;
}
