#include "model/combined_model.h"
#include "model/place_probability.h"
#include "model/race.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

using namespace tarbek::model;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A fitted model of one feature, its second stage weighing model and market.
CombinedModel oneFeatureModel()
{
    CombinedModel model;
    model.featureCount = 1;
    model.first.coefficients = {0.9};
    model.first.status = FitStatus::Converged;
    model.second.coefficients = {0.6, 0.7};
    model.second.status = FitStatus::Converged;
    model.place.second = 0.8;
    model.place.third = 0.7;
    return model;
}

// A race of n runners: runner i has the feature i/4 and the odds 2 + i.
Race race(int n)
{
    Race r;
    for (int i = 0; i < n; ++i) {
        Runner runner;
        runner.features = {i / 4.0};
        runner.odds = 2.0 + i;
        r.runners.push_back(runner);
    }
    return r;
}

struct RaceCase {
    std::string name;
    Race race;
    // The probabilities expected, or empty when only the sums are checked.
    std::vector<double> expected;
};

void PrintTo(const RaceCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<RaceCase> raceCases()
{
    std::vector<RaceCase> cases;
    for (int n : {2, 5, 7, 8, 12, 18}) {
        cases.push_back({"Runners" + std::to_string(n), race(n), {}});
    }
    Race scratched = race(10);
    scratched.runners[2].scratched = true;
    scratched.runners[2].odds = 0; // live odds 0: 取消
    scratched.runners[7].scratched = true;
    cases.push_back({"Scratched", scratched, {}});

    // No odds at all ("*" or missing): the first stage alone.
    Race noOdds = race(3);
    noOdds.runners[0].odds = kNaN;
    noOdds.runners[1].odds = 0;
    noOdds.runners[2].odds = kNaN;
    const double e0 = 1.0;
    const double e1 = std::exp(0.9 * 0.25);
    const double e2 = std::exp(0.9 * 0.5);
    const std::vector<double> firstStage = {e0 / (e0 + e1 + e2), e1 / (e0 + e1 + e2), e2 / (e0 + e1 + e2)};
    cases.push_back({"NoOdds", noOdds, firstStage});

    // One starter without odds leaves the race without a market.
    Race partialOdds = noOdds;
    partialOdds.runners[0].odds = 4.0;
    partialOdds.runners[1].odds = 3.0;
    cases.push_back({"PartialOdds", partialOdds, firstStage});

    // A newcomer race: the market alone, 1/odds normalised over the starters.
    Race newcomer = race(4);
    newcomer.featuresMissing = true;
    newcomer.runners[3].scratched = true;
    for (Runner& runner : newcomer.runners) {
        runner.features.clear();
    }
    newcomer.runners[0].odds = 2.0;
    newcomer.runners[1].odds = 4.0;
    newcomer.runners[2].odds = 4.0;
    cases.push_back({"Newcomer", newcomer, {0.5, 0.25, 0.25, 0.0}});

    // Neither index nor odds: equal chances.
    Race neither = newcomer;
    for (Runner& runner : neither.runners) {
        runner.odds = kNaN;
    }
    cases.push_back({"NeitherIndexNorOdds", neither, {1.0 / 3, 1.0 / 3, 1.0 / 3, 0.0}});
    return cases;
}

class WinAndPlace : public ::testing::TestWithParam<RaceCase> {};

TEST_P(WinAndPlace, SumToOneAndToThePaidPlaces)
{
    const RaceCase& c = GetParam();
    const CombinedModel model = oneFeatureModel();
    const std::vector<double> win = winProbabilities(c.race, model);
    ASSERT_EQ(win.size(), c.race.runners.size());
    int starters = 0;
    for (size_t i = 0; i < win.size(); ++i) {
        ASSERT_TRUE(std::isfinite(win[i])) << i;
        if (c.race.runners[i].scratched) {
            EXPECT_EQ(win[i], 0.0) << i;
        } else {
            EXPECT_GT(win[i], 0.0) << i;
            ++starters;
        }
    }
    EXPECT_NEAR(std::accumulate(win.begin(), win.end(), 0.0), 1.0, 1e-12);
    for (size_t i = 0; i < c.expected.size(); ++i) {
        EXPECT_NEAR(win[i], c.expected[i], 1e-12) << i;
    }

    const std::vector<double> place = placeProbabilities(c.race, win, model.place);
    ASSERT_EQ(place.size(), win.size());
    for (size_t i = 0; i < place.size(); ++i) {
        ASSERT_TRUE(std::isfinite(place[i])) << i;
        EXPECT_GE(place[i], win[i] - 1e-12) << i;
        EXPECT_LE(place[i], 1.0 + 1e-12) << i;
        if (c.race.runners[i].scratched) {
            EXPECT_EQ(place[i], 0.0) << i;
        }
    }
    EXPECT_NEAR(std::accumulate(place.begin(), place.end(), 0.0), paidPlaces(starters), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Races, WinAndPlace, ::testing::ValuesIn(raceCases()),
                         [](const ::testing::TestParamInfo<RaceCase>& info) { return info.param.name; });

TEST(PaidPlaces, TwoUpToSevenStartersThreeFromEight)
{
    const int expected[] = {0, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
    for (int starters = 0; starters <= 18; ++starters) {
        EXPECT_EQ(paidPlaces(starters), expected[starters]) << starters;
    }
}

// Three runners with the powers 1 (Harville): P(A in the top two) is
// P(A first) + Σ_B P(B first)·P(A | B first) by hand.
TEST(PlaceProbabilities, HarvilleByHand)
{
    Race r = race(8);
    std::vector<double> win = {0.5, 0.3, 0.2, 0, 0, 0, 0, 0};
    for (int i = 3; i < 8; ++i) {
        r.runners[i].scratched = true;
    }
    const std::vector<double> place = placeProbabilities(r, win, PlacePowers{});
    EXPECT_NEAR(place[0], 0.5 + 0.3 * 0.5 / 0.7 + 0.2 * 0.5 / 0.8, 1e-12);
    EXPECT_NEAR(place[1], 0.3 + 0.5 * 0.3 / 0.5 + 0.2 * 0.3 / 0.8, 1e-12);
    EXPECT_NEAR(place[2], 0.2 + 0.5 * 0.2 / 0.5 + 0.3 * 0.2 / 0.7, 1e-12);

    // A power below 1 evens out the later places: the favourite places less.
    PlacePowers discounted;
    discounted.second = 0.5;
    const std::vector<double> flatter = placeProbabilities(r, win, discounted);
    EXPECT_LT(flatter[0], place[0]);
    EXPECT_GT(flatter[2], place[2]);
}

// A history of one race: the penalty keeps every part of the fit finite,
// and the figures of the next race are numbers that sum as they should.
TEST(CombinedModel, OneRaceHistoryGivesNoNaN)
{
    Race history = race(9);
    history.runners[8].position = 1;
    history.runners[7].position = 2;
    history.runners[6].position = 3;
    const CombinedModel model = fitCombinedModel(std::vector<Race>{history}, 1);
    EXPECT_EQ(model.first.status, FitStatus::Converged);
    EXPECT_EQ(model.second.status, FitStatus::Converged);
    for (const Race& next : {race(9), race(16)}) {
        const std::vector<double> win = winProbabilities(next, model);
        const std::vector<double> place = placeProbabilities(next, win, model.place);
        for (size_t i = 0; i < win.size(); ++i) {
            EXPECT_TRUE(std::isfinite(win[i]) && win[i] > 0) << i;
            EXPECT_TRUE(std::isfinite(place[i])) << i;
        }
        EXPECT_NEAR(std::accumulate(win.begin(), win.end(), 0.0), 1.0, 1e-12);
        EXPECT_NEAR(std::accumulate(place.begin(), place.end(), 0.0), 3.0, 1e-9);
    }
}

// A history without odds fits no second stage: a race with odds then goes by
// the index alone rather than by weights never learnt.
TEST(CombinedModel, HistoryWithoutOddsLeavesTheIndexAlone)
{
    std::vector<Race> history;
    for (int r = 0; r < 20; ++r) {
        Race past = race(6);
        for (Runner& runner : past.runners) {
            runner.odds = kNaN;
        }
        past.runners[r % 6].position = 1;
        history.push_back(past);
    }
    const CombinedModel model = fitCombinedModel(history, 1);
    EXPECT_EQ(model.first.status, FitStatus::Converged);
    EXPECT_EQ(model.second.status, FitStatus::NoRaces);
    const Race today = race(6);
    EXPECT_EQ(winProbabilities(today, model), logitProbabilities(today, model.first.coefficients));
}

TEST(MarketProbabilities, NormaliseOneOverOddsOverTheStarters)
{
    Race r = race(3);
    r.runners[0].odds = 2.0;
    r.runners[1].odds = 2.0;
    r.runners[2].odds = kNaN;
    r.runners[2].scratched = true;
    EXPECT_EQ(marketProbabilities(r), (std::vector<double>{0.5, 0.5, 0.0}));
    r.runners[2].scratched = false;
    EXPECT_TRUE(marketProbabilities(r).empty());
}

} // namespace
