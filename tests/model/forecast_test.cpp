/*
 * Checks the path from raw race figures to a forecast: how runners become standardised model
 * input, how speed figures and meeting weeks are read, when a week's model is ready, and what it
 * forecasts. Histories come from a synthetic season with known weights, so a test can say which
 * feature must be chosen. A fitted model is then carried through a refit, a JSON round trip and a
 * set of odd races, where sums of the win and place figures are checked.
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
    // Integer division groups the races: indexes 0 to 9 fall on the first day, and race 25 gets 25
    // / 10 = 2 days more, 20240108.
    return model::synthetic::seasonAsHistory(model::synthetic::syntheticSeason(races, seed), [](size_t r) {
        return QDate(2024, 1, 6).addDays(static_cast<qint64>(r / 10)).toString(QStringLiteral("yyyyMMdd"));
    });
}

// Live odds left at 0 mean none have come for that runner; whether that makes it scratched depends
// on the other runners of the race.
RunnerFigures runner(int number, std::optional<double> totalRate, double forecastOdds, double liveOdds = 0)
{
    RunnerFigures figures;
    figures.horseNumber = number;
    figures.totalRate = totalRate;
    figures.forecastOdds = forecastOdds;
    figures.liveOdds = liveOdds;
    return figures;
}

TEST(ForecastFigures, TheRaceAsTheModelSeesIt)
{
    const QStringList features{QStringLiteral("total_rate")};
    {
        SCOPED_TRACE("before live odds the forecast odds are the market, and a missing figure is average");
        const RaceFigures race{QStringLiteral("20240106"),
                               QStringLiteral("R1"),
                               {runner(1, 60, 2.0), runner(2, 40, 5.0), runner(3, std::nullopt, 9.0)}};
        const model::Race modelled = modelRace(race, features);
        EXPECT_FALSE(modelled.featuresMissing);
        ASSERT_EQ(modelled.runners.size(), 3u);
        EXPECT_DOUBLE_EQ(modelled.runners[0].odds, 2.0);
        // The mean of 60 and 40 is 50 and their deviation, divided by n and not n - 1, is 10,
        // hence 1 and -1. The missing rate takes no part in either and gets 0, the mean.
        EXPECT_DOUBLE_EQ(modelled.runners[0].features[0], 1.0);
        EXPECT_DOUBLE_EQ(modelled.runners[1].features[0], -1.0);
        EXPECT_DOUBLE_EQ(modelled.runners[2].features[0], 0.0);
        EXPECT_FALSE(modelled.runners[2].scratched);
    }
    {
        SCOPED_TRACE("once live odds came, a runner without them is scratched");
        const RaceFigures race{QStringLiteral("20240106"),
                               QStringLiteral("R1"),
                               {runner(1, 60, 2.0, 3.1), runner(2, 40, 5.0, 0), runner(3, 50, 9.0, 4.2)}};
        const model::Race modelled = modelRace(race, features);
        EXPECT_DOUBLE_EQ(modelled.runners[0].odds, 3.1);
        EXPECT_TRUE(modelled.runners[1].scratched);
        // Starters 1 and 3 have 60 and 50: mean 55, deviation 5, so runner 3 gets -1. Counting the
        // scratched 40 would move the mean to 50 and give 0.
        EXPECT_DOUBLE_EQ(modelled.runners[2].features[0], -1.0) << "standardised over the starters only";
    }
    {
        SCOPED_TRACE("a newcomer race has no features");
        const RaceFigures race{QStringLiteral("20240106"),
                               QStringLiteral("R1"),
                               {runner(1, std::nullopt, 2.0), runner(2, std::nullopt, 5.0)}};
        EXPECT_TRUE(modelRace(race, features).featuresMissing);
    }
}

TEST(ForecastFigures, SpeedFiguresAndMeetingWeeks)
{
    // Fields are five characters wide and in tenths: 812 is 81.2. The first field gives the last
    // figure, and the best is the highest of them, here the second.
    const SpeedFigures figures = speedFigures(QStringLiteral("  812  905  000  770     "));
    EXPECT_EQ(figures.last, 81.2);
    EXPECT_EQ(figures.best, 90.5);
    EXPECT_FALSE(speedFigures(QString()).best.has_value());
    // The first field is blank here, so there is no last figure although a later field holds one.
    EXPECT_FALSE(speedFigures(QStringLiteral("       905")).last.has_value());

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
    // A model that isn't ready yields an empty list, not a list of zeros, so a caller must check
    // before indexing by runner.
    EXPECT_TRUE(forecastRace(history.front(), week).empty());

    const std::vector<RaceFigures> oneRace(history.begin(), history.begin() + 1);
    EXPECT_FALSE(fitWeekModel(QStringLiteral("20240501"), oneRace, {}).ready());
}

TEST(WeekModel, ChoosesTheInformativeFeatureAndForecastsEveryRaceWhole)
{
    const std::vector<RaceFigures> history = seasonAsHistory(1500, 11);
    const WeekModel week = fitWeekModel(QStringLiteral("20240601"), history, {});
    ASSERT_TRUE(week.ready());
    // The season's strength rests on the feature stored as total_rate, while the one stored as
    // base_index has no part in it.
    EXPECT_EQ(week.features.value(0), QStringLiteral("total_rate"));
    EXPECT_FALSE(week.features.contains(QStringLiteral("base_index"))) << week.features.join(u',').toStdString();
    EXPECT_EQ(week.chosenAtRaces, 1500);
    EXPECT_EQ(week.firstDay, QStringLiteral("20240106"));
    ASSERT_EQ(week.model.second.coefficients.size(), 2u) << "the market carries information of its own";

    // Kept features, warm start: the next week does not choose again until
    // the history has doubled.
    const std::vector<RaceFigures> more = seasonAsHistory(1600, 11);
    // The same seed draws the same first 1500 races, so this history extends the earlier one by
    // 100. At 1600 it is far below the doubled 3000, and the choice made at 1500 stands.
    const WeekModel next = fitWeekModel(QStringLiteral("20240608"), more, week);
    EXPECT_EQ(next.features, week.features);
    EXPECT_EQ(next.chosenAtRaces, 1500);

    const WeekModel reread = weekModelFromJson(toJson(week));
    EXPECT_EQ(reread.features, week.features);
    // Exact comparison: the JSON must keep enough digits to restore the same doubles.
    EXPECT_EQ(reread.model.first.coefficients, week.model.first.coefficients);
    EXPECT_EQ(reread.model.second.coefficients, week.model.second.coefficients);
    EXPECT_DOUBLE_EQ(reread.model.place.second, week.model.place.second);
    EXPECT_TRUE(reread.ready());
    EXPECT_FALSE(weekModelFromJson("not json").ready());

    // Every race size, a scratching, odds missing ("*"), a newcomer race.
    std::vector<RaceFigures> odd;
    for (int size = 2; size <= 18; ++size) {
        RaceFigures race;
        for (int i = 1; i <= size; ++i)
            race.runners.push_back(runner(i, 50.0 + i, 2.0 + i, 0));
        odd.push_back(race);
    }
    RaceFigures scratched;
    // Runner 4 alone lacks live odds and counts as scratched, which leaves seven starters out of
    // eight and so two paid places instead of three.
    for (int i = 1; i <= 8; ++i)
        scratched.runners.push_back(runner(i, 50.0 + i, 3.0, i == 4 ? 0 : 2.5 + i));
    odd.push_back(scratched);
    RaceFigures missingOdds;
    for (int i = 1; i <= 8; ++i)
        missingOdds.runners.push_back(runner(i, 50.0 + i, i == 2 ? std::nan("") : 4.0));
    odd.push_back(missingOdds);
    RaceFigures newcomers;
    for (int i = 1; i <= 10; ++i)
        newcomers.runners.push_back(runner(i, std::nullopt, 1.5 + i));
    odd.push_back(newcomers);

    for (const RaceFigures& race : odd) {
        const std::vector<RunnerForecast> forecasts = forecastRace(race, week);
        ASSERT_EQ(forecasts.size(), race.runners.size());
        double win = 0;
        double place = 0;
        int starters = 0;
        for (const RunnerForecast& forecast : forecasts) {
            ASSERT_TRUE(std::isfinite(forecast.win) && std::isfinite(forecast.place));
            win += forecast.win;
            place += forecast.place;
            starters += forecast.scratched ? 0 : 1;
            if (forecast.scratched) {
                EXPECT_EQ(forecast.win, 0);
            }
        }
        EXPECT_NEAR(win, 1.0, 1e-9) << race.runners.size() << " runners";
        // Place figures sum to the number of paid places: 2 for two to seven starters, 3 from
        // eight on.
        EXPECT_NEAR(place, starters <= 7 ? std::min(2, starters) : 3, 1e-6) << race.runners.size() << " runners";
    }
    EXPECT_TRUE(forecastRace(scratched, week)[3].scratched);
    EXPECT_TRUE(forecastRace(newcomers, week)[0].contributions.empty()) << "the market alone has no reasons";
    EXPECT_EQ(forecastRace(odd.front(), week)[0].contributions.size(), static_cast<size_t>(week.features.size()));
}

} // namespace
} // namespace tarbek::forecast
