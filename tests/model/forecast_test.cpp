/*
 * Checks the path from a race's raw figures to its forecast. Hand-built races go through
 * modelRace, indexWithoutMarket, speedFigures and meetingWeek, where the expected values can be
 * worked out by hand. Synthetic seasons go through fitWeekModel, whose week then feeds
 * forecastRace, the JSON round trip and the fit of the following week. That following fit takes
 * the previous week as its third argument, so the order of the fits matters: an empty one starts
 * afresh, an earlier one hands on its penalty and later stages.
 */
#include "forecast/race_figures.h"
#include "forecast/week_model.h"
#include "synthetic_history.h"

#include <gtest/gtest.h>

#include <QDate>

#include <cmath>
#include <numeric>

namespace tarbek::forecast {
namespace {

// Synthetic seasons of ten races a day from 2024-01-06 on.
std::vector<RaceFigures> seasonAsHistory(int races, unsigned seed)
{
    // The integer division puts races 0 to 9 on the first day and 10 to 19 on the second, so 1500
    // races span 150 days and end on 2024-06-03. The tests on dates and on the quarterly refit
    // count on this pace.
    return model::synthetic::seasonAsHistory(model::synthetic::syntheticSeason(races, seed), [](size_t r) {
        return QDate(2024, 1, 6).addDays(static_cast<qint64>(r / 10)).toString(QStringLiteral("yyyyMMdd"));
    });
}

// Live odds of 0 stand for odds not yet in. If no runner of the race has any, the forecast odds
// serve as the market; if others have them, this runner counts as scratched. The speed figures,
// base index and ranks keep their defaults until a test sets them.
RunnerFigures runner(int number, std::optional<double> rating, double forecastOdds, double liveOdds = 0)
{
    RunnerFigures figures;
    figures.horseNumber = number;
    figures.rating = rating;
    figures.forecastOdds = forecastOdds;
    figures.liveOdds = liveOdds;
    return figures;
}

RaceFigures raceOf(std::vector<RunnerFigures> runners)
{
    return RaceFigures{QStringLiteral("20240106"), QStringLiteral("R1"), std::move(runners)};
}

// Returns void because the ASSERT macros leave by a plain return. A failed one ends this helper
// only, so the calling test goes on to its next race, and the trace tells which race failed.
void expectWhole(const std::vector<RunnerForecast>& forecasts, size_t runners, const char* what)
{
    SCOPED_TRACE(what);
    ASSERT_EQ(forecasts.size(), runners);
    double win = 0;
    double place = 0;
    int starters = 0;
    for (const RunnerForecast& forecast : forecasts) {
        ASSERT_TRUE(std::isfinite(forecast.win) && std::isfinite(forecast.place) && std::isfinite(forecast.index));
        for (double share : forecast.contributions)
            ASSERT_TRUE(std::isfinite(share));
        win += forecast.win;
        place += forecast.place;
        // Starters are counted apart from runners because the paid places follow the starters. A
        // field of eight with one scratched has seven starters, so its place chances must sum to
        // 2, not 3.
        starters += forecast.scratched ? 0 : 1;
        if (forecast.scratched) {
            EXPECT_EQ(forecast.win, 0);
        }
    }
    EXPECT_NEAR(win, 1.0, 1e-9) << runners << " runners";
    EXPECT_NEAR(place, starters <= 7 ? std::min(2, starters) : 3, 1e-6) << runners << " runners";
}

TEST(ForecastFigures, EachFigureIsCentredWithinTheRaceOnItsOwnScale)
{
    const QStringList features{QStringLiteral("rating")};
    {
        SCOPED_TRACE("before live odds the forecast odds are the market, and a missing figure is average");
        // The mean is taken over the two known ratings, (60 + 40) / 2 = 50, which gives +10 and
        // −10. The third runner gets 0, the same as a runner rated exactly average.
        const RaceFigures race = raceOf({runner(1, 60, 2.0), runner(2, 40, 5.0), runner(3, std::nullopt, 9.0)});
        const model::Race modelled = modelRace(race, features);
        EXPECT_FALSE(modelled.featuresMissing);
        ASSERT_EQ(modelled.runners.size(), 3u);
        EXPECT_DOUBLE_EQ(modelled.runners[0].odds, 2.0);
        EXPECT_DOUBLE_EQ(modelled.runners[0].features[0], 10.0) << "points of rating, not the race's spreads";
        EXPECT_DOUBLE_EQ(modelled.runners[1].features[0], -10.0);
        EXPECT_DOUBLE_EQ(modelled.runners[2].features[0], 0.0);
        EXPECT_FALSE(modelled.runners[2].scratched);
        // Dividing by the week's scale comes after centring: (60 − 50) / 5 = 2.
        EXPECT_DOUBLE_EQ(modelRace(race, features, {5.0}).runners[0].features[0], 2.0) << "the week's divisor";
    }
    {
        SCOPED_TRACE("a gap of five points counts the same in a bunched field as in a spread one");
        // Both fields average 50, so the first two runners stand at 2 and 0 here and at 20 and 0
        // in the spread field. Dividing by each race's own spread would make the two fields look
        // alike and lose that difference.
        const model::Race bunched = modelRace(raceOf({runner(1, 52, 3), runner(2, 50, 3), runner(3, 48, 3)}), features);
        const model::Race spread = modelRace(raceOf({runner(1, 70, 3), runner(2, 50, 3), runner(3, 30, 3)}), features);
        EXPECT_DOUBLE_EQ(bunched.runners[0].features[0] - bunched.runners[1].features[0], 2.0);
        EXPECT_DOUBLE_EQ(spread.runners[0].features[0] - spread.runners[1].features[0], 20.0);
    }
    {
        SCOPED_TRACE("once live odds came, a runner without them is scratched");
        // The starters' mean is (60 + 50) / 2 = 55, so the third runner gets −5. With the
        // scratched 40 counted in, the mean would be 50 and the figure 0.
        const RaceFigures race = raceOf({runner(1, 60, 2.0, 3.1), runner(2, 40, 5.0, 0), runner(3, 50, 9.0, 4.2)});
        const model::Race modelled = modelRace(race, features);
        EXPECT_DOUBLE_EQ(modelled.runners[0].odds, 3.1);
        EXPECT_TRUE(modelled.runners[1].scratched);
        EXPECT_DOUBLE_EQ(modelled.runners[2].features[0], -5.0) << "centred over the starters only";
    }
    {
        SCOPED_TRACE("a newcomer race (no rating, the file's 400, no speed figure) has no features");
        const RaceFigures race = raceOf({runner(1, std::nullopt, 2.0), runner(2, 400, 5.0)});
        EXPECT_TRUE(modelRace(race, features).featuresMissing);
    }
}

TEST(ForecastFigures, NothingTheMarketMakesIsACandidate)
{
    for (const char* market : {"total_rate", "base_index", "ninki_rank", "wp_rank", "rt_rank", "forecast_odds"})
        EXPECT_FALSE(candidateFeatures().contains(QLatin1String(market))) << market;

    // 基準指数 without the ranking's bonus by popularity at odds below 8, and
    // without its malus for a short price rated ninth or lower.
    const struct {
        // The index is a tenth of the ranking's points, so a bonus of 200 takes up 20 of it: 41.9
        // − 20 = 21.9. The malus works the other way, 10.0 + 20 = 30.0, and in the fourth case the
        // two cancel out. The last case lies outside the first three in popularity, so nothing is
        // taken off.
        double baseIndex;
        int popularity;
        int ratingRank;
        double odds;
        double own;
    } cases[] = {
        {41.9, 2, 1, 5.4, 21.9},  // the ranking's worked example: +200
        {45.0, 1, 1, 2.0, 20.0},  // the favourite: +250
        {30.0, 1, 1, 8.0, 30.0},  // odds of exactly 8: no bonus
        {25.1, 3, 9, 6.0, 25.1},  // +200 −200
        {10.0, 2, 10, 9.0, 30.0}, // −200 alone at a long price
        {30.0, 4, 2, 5.0, 30.0},
    };
    for (const auto& c : cases) {
        RunnerFigures figures = runner(1, 80, c.odds);
        figures.baseIndex = c.baseIndex;
        figures.popularityRank = c.popularity;
        figures.ratingRank = c.ratingRank;
        ASSERT_TRUE(indexWithoutMarket(figures).has_value());
        EXPECT_NEAR(*indexWithoutMarket(figures), c.own, 1e-9) << c.baseIndex << " " << c.popularity;
    }
    RunnerFigures unrated = runner(1, 400, 3.0);
    unrated.baseIndex = 40.0;
    EXPECT_FALSE(indexWithoutMarket(unrated).has_value()) << "a 基準指数 of the file's 400 says nothing";
}

TEST(ForecastFigures, SpeedFiguresTheirMeanShrunkByHowManyAndMeetingWeeks)
{
    // Five columns of five characters, each in tenths, the latest run first. The 000 and the blank
    // column are no runs: counting the zero would pull the mean from 82.9 down to about 62.2.
    const SpeedFigures figures = speedFigures(QStringLiteral("  812  905  000  770     "));
    EXPECT_EQ(figures.last, 81.2);
    EXPECT_EQ(figures.best, 90.5);
    ASSERT_TRUE(figures.mean.has_value());
    EXPECT_NEAR(*figures.mean, (81.2 + 90.5 + 77.0) / 3, 1e-9);
    EXPECT_EQ(figures.runs, 3);
    EXPECT_FALSE(speedFigures(QString()).best.has_value());
    EXPECT_FALSE(speedFigures(QString()).mean.has_value());
    // The first column is blank and 905 stands in the second. An older figure must not move up and
    // pass for the last run.
    EXPECT_FALSE(speedFigures(QStringLiteral("       905")).last.has_value());

    // One run at 90 tells less than five at 90 in a race whose mean is lower.
    const auto withSpeed = [](int number, double mean, int runs) {
        RunnerFigures figures = runner(number, 80, 4.0);
        figures.meanSpeed = mean;
        figures.speedRuns = runs;
        return figures;
    };
    // The means 90 and 70 lie on either side of the field's 80. Shrinking draws the runner with
    // one run towards the middle, yet it must stay ahead of those at 70.
    const model::Race race =
        modelRace(raceOf({withSpeed(1, 90, 1), withSpeed(2, 90, 5), withSpeed(3, 70, 5), withSpeed(4, 70, 5)}),
                  {QStringLiteral("mean_speed")});
    EXPECT_GT(race.runners[1].features[0], race.runners[0].features[0]);
    EXPECT_GT(race.runners[0].features[0], race.runners[2].features[0]);

    // A week is named by the Tuesday that opens it, so a weekend and the Monday after it share one
    // model.
    const struct {
        const char* day;
        const char* week;
    } weeks[] = {
        {"20240106", "20240102"}, // Saturday
        {"20240107", "20240102"}, // Sunday
        {"20240108", "20240102"}, // a holiday Monday
        {"20240109", "20240109"}, // Tuesday starts the next
        {"garbage", ""},
    };
    for (const auto& week : weeks)
        EXPECT_EQ(meetingWeek(QString::fromLatin1(week.day)), QString::fromLatin1(week.week)) << week.day;
}

TEST(WeekModel, TooLittleHistoryGivesNoForecastAndSaysHowMuchThereIs)
{
    const std::vector<RaceFigures> history = seasonAsHistory(120, 3);
    const WeekModel week = fitWeekModel(QStringLiteral("20240501"), history, {});
    EXPECT_FALSE(week.ready());
    EXPECT_EQ(week.shortageText(), QString::fromUtf16(u"学習データ不足（120 / 300 レース）"));
    EXPECT_TRUE(forecastRace(history.front(), week).empty());

    const std::vector<RaceFigures> oneRace(history.begin(), history.begin() + 1);
    EXPECT_FALSE(fitWeekModel(QStringLiteral("20240501"), oneRace, {}).ready());
}

TEST(WeekModel, FitsEveryFigureTogetherAndForecastsEveryRaceWhole)
{
    const std::vector<RaceFigures> history = seasonAsHistory(1500, 11);
    // With no previous week to carry over from, every stage is fitted and the penalty is chosen on
    // this history.
    const WeekModel week = fitWeekModel(QStringLiteral("20240601"), history, {});
    ASSERT_TRUE(week.ready());
    EXPECT_EQ(week.features, (QStringList{QStringLiteral("rating"), QStringLiteral("last_speed")}))
        << "the candidates the races have, the user's unused points left out";
    ASSERT_EQ(week.scales.size(), 2u);
    EXPECT_NEAR(week.scales[0], 10.0, 1.0) << "the rating's spread within a race";
    // Coefficients stand in the order of week.features, so index 0 is the rating and index 1 the
    // last speed figure.
    EXPECT_GT(week.model.first.coefficients[0], 0.3) << "the informative rating, penalty " << week.penalty;
    EXPECT_LT(std::abs(week.model.first.coefficients[1]), 0.15) << "the irrelevant figure";
    EXPECT_GT(week.penalty, 0);
    EXPECT_EQ(week.penaltyChosenOn, week.lastDay);
    EXPECT_EQ(week.firstDay, QStringLiteral("20240106"));
    ASSERT_EQ(week.model.second.coefficients.size(), 2u) << "the market carries information of its own";

    // The next week keeps the penalty until a quarter of a year has passed.
    const std::vector<RaceFigures> more = seasonAsHistory(1600, 11);
    // This history ends ten days after the one before, well within the quarter. The first stage
    // must come out close to last week's but not equal, since equality would mean it had been
    // copied instead of refitted.
    const WeekModel next = fitWeekModel(QStringLiteral("20240608"), more, week);
    EXPECT_EQ(next.penalty, week.penalty);
    EXPECT_EQ(next.penaltyChosenOn, week.penaltyChosenOn);
    EXPECT_NEAR(next.model.first.coefficients[0], week.model.first.coefficients[0], 0.05) << "a stable week";
    EXPECT_NE(next.model.first.coefficients, week.model.first.coefficients) << "the first stage learns every week";
    EXPECT_EQ(next.model.second.coefficients, week.model.second.coefficients) << "the rest once a quarter";
    EXPECT_EQ(next.model.place.second, week.model.place.second);
    const std::vector<RaceFigures> quarterLater = seasonAsHistory(2500, 11);
    // Here the history ends 100 days after the penalty was chosen. The day is compared and not the
    // penalty, because a new choice may well settle on the same value.
    EXPECT_NE(fitWeekModel(QStringLiteral("20240901"), quarterLater, next).penaltyChosenOn, week.penaltyChosenOn);

    const WeekModel reread = weekModelFromJson(toJson(week));
    EXPECT_EQ(reread.week, week.week);
    EXPECT_EQ(reread.features, week.features);
    EXPECT_EQ(reread.scales, week.scales);
    EXPECT_EQ(reread.penalty, week.penalty);
    EXPECT_EQ(reread.model.first.coefficients, week.model.first.coefficients);
    EXPECT_EQ(reread.model.second.coefficients, week.model.second.coefficients);
    EXPECT_DOUBLE_EQ(reread.model.place.second, week.model.place.second);
    EXPECT_TRUE(reread.ready());
    EXPECT_FALSE(weekModelFromJson("not json").ready());
    QByteArray earlier = toJson(week);
    // The replacement relies on the JSON being written without a space after the colon. Were the
    // text not found, the week would load as usual and the next check would fail, so a change of
    // layout cannot slip through.
    earlier.replace("\"format\":2", "\"format\":1");
    EXPECT_TRUE(weekModelFromJson(earlier).week.isEmpty()) << "a fit of an earlier forecast is not taken";

    // Every race size, a scratching, odds missing ("*"), a newcomer race, a
    // figure no runner has, a horse with one past run, no odds at all.
    std::vector<std::pair<const char*, RaceFigures>> odd;
    // Sizes 2 to 18 cover both sides of the step from two paid places to three.
    for (int size = 2; size <= 18; ++size) {
        RaceFigures race;
        for (int i = 1; i <= size; ++i)
            race.runners.push_back(runner(i, 50.0 + i, 2.0 + i, 0));
        odd.emplace_back("a field of every size", race);
    }
    RaceFigures scratched;
    for (int i = 1; i <= 8; ++i)
        scratched.runners.push_back(runner(i, 50.0 + i, 3.0, i == 4 ? 0 : 2.5 + i));
    odd.emplace_back("a scratching", scratched);
    RaceFigures missingOdds;
    for (int i = 1; i <= 8; ++i)
        missingOdds.runners.push_back(runner(i, 50.0 + i, i == 2 ? std::nan("") : 4.0));
    odd.emplace_back("odds missing", missingOdds);
    RaceFigures newcomers;
    for (int i = 1; i <= 10; ++i)
        newcomers.runners.push_back(runner(i, std::nullopt, 1.5 + i));
    odd.emplace_back("no runner with past runs", newcomers);
    RaceFigures noSpeed;
    for (int i = 1; i <= 9; ++i)
        noSpeed.runners.push_back(runner(i, 70.0 - i, 2.0 + i));
    odd.emplace_back("a figure no runner has", noSpeed);
    // Only one runner has a last speed figure, so the race's mean of it is that figure and its
    // spread is zero. The forecast must stay finite all the same.
    RaceFigures oneRun = noSpeed;
    oneRun.runners[3].lastSpeed = 85.0;
    oneRun.runners[3].meanSpeed = 85.0;
    oneRun.runners[3].speedRuns = 1;
    odd.emplace_back("one horse with one past run", oneRun);
    RaceFigures noOdds = noSpeed;
    for (RunnerFigures& figures : noOdds.runners)
        figures.forecastOdds = 0;
    odd.emplace_back("no odds at all", noOdds);

    for (const auto& [what, race] : odd)
        expectWhole(forecastRace(race, week), race.runners.size(), what);
    EXPECT_TRUE(forecastRace(scratched, week)[3].scratched);
    EXPECT_TRUE(forecastRace(newcomers, week)[0].contributions.empty()) << "the market alone has no reasons";
    // The front entry is the field of two with odds: two features and the market make three
    // shares.
    EXPECT_EQ(forecastRace(odd.front().second, week)[0].contributions.size(),
              static_cast<size_t>(week.features.size()) + 1)
        << "the features' shares, then the market's";
    EXPECT_EQ(forecastRace(noOdds, week)[0].contributions.size(), static_cast<size_t>(week.features.size()))
        << "without a market, the first stage's shares alone";
}

TEST(WeekModel, TheReasonsAddUpToTheRunnersRatioToTheAverage)
{
    const std::vector<RaceFigures> history = seasonAsHistory(1500, 5);
    const WeekModel week = fitWeekModel(QStringLiteral("20240601"), history, {});
    ASSERT_TRUE(week.ready());
    int belowAverage = 0;
    for (size_t r = 0; r < 60; ++r) {
        RaceFigures race = history[r];
        // Every third race loses its odds, so the sum is checked with the market's share and
        // without it.
        if (r % 3 == 1) {
            for (RunnerFigures& figures : race.runners)
                figures.forecastOdds = 0; // the first stage alone
        }
        const std::vector<RunnerForecast> forecasts = forecastRace(race, week);
        const double starters = static_cast<double>(forecasts.size());
        for (const RunnerForecast& runner : forecasts) {
            const double sum = std::accumulate(runner.contributions.begin(), runner.contributions.end(), 0.0);
            // An average runner wins with 1 / starters, where the logarithm is 0. In a field of
            // ten, a chance of 0.2 gives ln 2, about 0.69, and one of 0.05 gives −0.69. Taking the
            // forecast's size as the number of starters holds only while nobody is scratched.
            ASSERT_NEAR(sum, std::log(starters * runner.win), 1e-9) << "race " << r;
            EXPECT_EQ(sum < 0, runner.win < 1 / starters);
            belowAverage += runner.win < 1 / starters ? 1 : 0;
        }
    }
    // Makes sure that negative sums did occur; otherwise the check of the sign would have tested
    // one side only.
    EXPECT_GT(belowAverage, 100);
}

TEST(WeekModel, LearnsFromTheLatestRacesOfALongHistoryOnly)
{
    const std::vector<RaceFigures> history = seasonAsHistory(kTrainingWindowRaces + 500, 9);
    const WeekModel week = fitWeekModel(QStringLiteral("20280101"), history, {});
    ASSERT_TRUE(week.ready());
    EXPECT_EQ(week.trainingRaces, kTrainingWindowRaces);
    // Race 500 is the first of its day, so a window starting one race too early would show an
    // earlier date. One starting too late is caught by the count of training races.
    EXPECT_EQ(week.firstDay, history[500].date);
    EXPECT_EQ(week.lastDay, history.back().date);
}

} // namespace
} // namespace tarbek::forecast
