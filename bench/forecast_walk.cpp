// Walks the forecast forward over synthetic seasons whose truth is known, as
// import-all does over a history: each meeting week (two days of 36 races)
// is forecast by a fit on the weeks before it alone, with the same code the
// program uses. The runners carry the figures the history holds: a rating
// and past speed figures that show the horse's ability through noise, and
// the index's figures derived from the morning's odds (人気順位, 基準指数 with
// its popularity bonus). The market sees a form of its own, and is more or
// less confident than the truth.
//
// The first days only teach; the rest are judged, and per season and pooled
// it prints:
// - the held-out log-loss per race of the forecast, the market and the
//   first stage alone;
// - calibration of 勝率 and 複勝率 by deciles: the deciles of 30 runners or
//   more whose mean prediction lies within the interval of what happened,
//   at 95 % for the twenty together (Bonferroni, z = 3.02);
// - 期待値 as the card shows it, for the runners shown at 100 % or more,
//   beside the truth-implied return (true win probability × the same odds)
//   and what they returned; also for those at odds of 50 or more;
// - the seconds the weekly fits took.
// A season of its own seed is one the forecast has never seen.
//   bench_forecast_walk [seeds] [days] [learning days] [first seed's number]

#include "forecast/race_figures.h"
#include "forecast/week_model.h"
#include "model/evaluation.h"
#include "model/place_probability.h"
#include "synthetic_figures.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cmath>
#include <cstdio>

using namespace tarbek;

namespace {

// z of 95 % shared by 20 intervals, two-sided: Φ⁻¹(1 − 0.05 / 40).
constexpr double kBonferroniZ = 3.023;

struct Calibrated {
    int checked = 0;
    int within = 0;
};

Calibrated calibrated(const std::vector<double>& predicted, const std::vector<bool>& happened)
{
    Calibrated result;
    for (model::CalibrationBin bin : model::calibrationByDeciles(predicted, happened)) {
        if (bin.count < 30)
            continue;
        bin.interval = model::wilsonInterval(static_cast<int>(std::lround(bin.observedFrequency * bin.count)),
                                             bin.count, kBonferroniZ);
        ++result.checked;
        result.within += bin.predictionWithinInterval() ? 1 : 0;
    }
    return result;
}

// The runners shown at 期待値 ≥ 100 %.
struct ValueBand {
    int runners = 0;
    double shown = 0;   // sum of 100 · 勝率 · odds
    double implied = 0; // sum of 100 · true win probability · odds
    double returned = 0;

    void add(double win, double trueWin, double odds, bool won)
    {
        ++runners;
        shown += 100 * win * odds;
        implied += 100 * trueWin * odds;
        returned += won ? 100 * odds : 0;
    }
    void add(const ValueBand& other)
    {
        runners += other.runners;
        shown += other.shown;
        implied += other.implied;
        returned += other.returned;
    }
    double mean(double sum) const { return runners > 0 ? sum / runners : 0; }
    double gap() const { return mean(shown) - mean(implied); }
};

struct Walk {
    std::vector<model::Race> judged;
    std::vector<std::vector<double>> win, market, index, truth;
    std::vector<double> predictedWin, predictedPlace;
    std::vector<bool> won, placed;
    ValueBand value, longShots;
    int fits = 0;
    double seconds = 0;
    QStringList features;

    void add(const Walk& other)
    {
        judged.insert(judged.end(), other.judged.begin(), other.judged.end());
        win.insert(win.end(), other.win.begin(), other.win.end());
        market.insert(market.end(), other.market.begin(), other.market.end());
        index.insert(index.end(), other.index.begin(), other.index.end());
        truth.insert(truth.end(), other.truth.begin(), other.truth.end());
        predictedWin.insert(predictedWin.end(), other.predictedWin.begin(), other.predictedWin.end());
        predictedPlace.insert(predictedPlace.end(), other.predictedPlace.begin(), other.predictedPlace.end());
        won.insert(won.end(), other.won.begin(), other.won.end());
        placed.insert(placed.end(), other.placed.begin(), other.placed.end());
        value.add(other.value);
        longShots.add(other.longShots);
        fits += other.fits;
        seconds += other.seconds;
    }
};

// 1/odds normalised: the market's own probabilities.
std::vector<double> marketOf(const forecast::RaceFigures& race)
{
    std::vector<double> p;
    double sum = 0;
    for (const forecast::RunnerFigures& runner : race.runners) {
        p.push_back(1 / runner.liveOdds);
        sum += p.back();
    }
    for (double& value : p)
        value /= sum;
    return p;
}

Walk walk(const model::synthetic::FiguresSeason& season, int learningDays)
{
    const std::vector<forecast::RaceFigures>& history = season.races;
    Walk result;
    QElapsedTimer timer;
    forecast::WeekModel previous;
    size_t begin = 0;
    while (begin < history.size()) {
        const QString week = forecast::meetingWeek(history[begin].date);
        size_t end = begin;
        while (end < history.size() && forecast::meetingWeek(history[end].date) == week)
            ++end;
        const std::vector<forecast::RaceFigures> training(history.begin(),
                                                          history.begin() + static_cast<std::ptrdiff_t>(begin));
        timer.start();
        const forecast::WeekModel fitted = forecast::fitWeekModel(week, training, previous);
        result.seconds += static_cast<double>(timer.nsecsElapsed()) / 1e9;
        ++result.fits;
        if (fitted.ready())
            previous = fitted;
        if (fitted.ready() && season.dayOfRace[begin] >= learningDays) {
            for (size_t r = begin; r < end; ++r) {
                const forecast::RaceFigures& race = history[r];
                const std::vector<forecast::RunnerForecast> forecasts = forecast::forecastRace(race, fitted);
                model::Race judged;
                std::vector<double> w, i;
                const int paid = model::paidPlaces(static_cast<int>(race.runners.size()));
                for (size_t n = 0; n < forecasts.size(); ++n) {
                    const forecast::RunnerFigures& runner = race.runners[n];
                    model::Runner modelled;
                    modelled.position = runner.position;
                    modelled.odds = runner.liveOdds;
                    judged.runners.push_back(modelled);
                    w.push_back(forecasts[n].win);
                    i.push_back(forecasts[n].index);
                    result.predictedWin.push_back(forecasts[n].win);
                    result.predictedPlace.push_back(forecasts[n].place);
                    result.won.push_back(runner.position == 1);
                    result.placed.push_back(runner.position >= 1 && runner.position <= paid);
                    if (forecasts[n].win * runner.liveOdds >= 1.0) {
                        result.value.add(forecasts[n].win, season.trueWin[r][n], runner.liveOdds, runner.position == 1);
                        if (runner.liveOdds >= 50)
                            result.longShots.add(forecasts[n].win, season.trueWin[r][n], runner.liveOdds,
                                                 runner.position == 1);
                    }
                }
                result.judged.push_back(judged);
                result.win.push_back(w);
                result.index.push_back(i);
                result.market.push_back(marketOf(race));
                result.truth.push_back(season.trueWin[r]);
            }
        }
        begin = end;
    }
    result.features = previous.features;
    return result;
}

struct Verdict {
    bool calibrated = false;
    bool valueWithin = false;
    bool longShotsWithin = false;
    bool beatsMarket = false;
};

Verdict print(const char* name, const Walk& walked)
{
    const model::LogLoss ours = model::logLoss(walked.judged, walked.win);
    const model::LogLoss market = model::logLoss(walked.judged, walked.market);
    const model::LogLoss index = model::logLoss(walked.judged, walked.index);
    const model::LogLoss truth = model::logLoss(walked.judged, walked.truth);
    const Calibrated win = calibrated(walked.predictedWin, walked.won);
    const Calibrated place = calibrated(walked.predictedPlace, walked.placed);
    Verdict verdict;
    verdict.calibrated = win.within == win.checked && place.within == place.checked;
    verdict.valueWithin = std::abs(walked.value.gap()) <= 6;
    verdict.longShotsWithin = std::abs(walked.longShots.gap()) <= 15;
    verdict.beatsMarket = ours.perRace < market.perRace;
    std::printf("%s: %d races judged, %d fits in %.1f s\n"
                "  log-loss: forecast %.4f, market %.4f, first stage %.4f, truth %.4f (forecast %s the market by "
                "%.4f)\n"
                "  calibration within Bonferroni 95 %%: 勝率 %d/%d, 複勝率 %d/%d deciles%s\n"
                "  期待値 ≥ 100 %%: %d runners, shown %.1f, truth-implied %.1f, returned %.1f (gap %+.1f, goal ±6)\n"
                "  期待値 ≥ 100 %% at odds ≥ 50: %d runners, shown %.1f, truth-implied %.1f, returned %.1f (gap %+.1f, "
                "goal ±15)\n",
                name, ours.races, walked.fits, walked.seconds, ours.perRace, market.perRace, index.perRace,
                truth.perRace, verdict.beatsMarket ? "beats" : "DOES NOT beat", market.perRace - ours.perRace,
                win.within, win.checked, place.within, place.checked, verdict.calibrated ? "" : "  (OUTSIDE)",
                walked.value.runners, walked.value.mean(walked.value.shown), walked.value.mean(walked.value.implied),
                walked.value.mean(walked.value.returned), walked.value.gap(), walked.longShots.runners,
                walked.longShots.mean(walked.longShots.shown), walked.longShots.mean(walked.longShots.implied),
                walked.longShots.mean(walked.longShots.returned), walked.longShots.gap());
    if (!walked.features.isEmpty())
        std::printf("  features: %s\n", qPrintable(walked.features.join(QLatin1Char(','))));
    return verdict;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int seeds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const int days = argc > 2 ? std::max(20, atoi(argv[2])) : 240;
    const int learningDays = argc > 3 ? std::clamp(atoi(argv[3]), 0, days - 1) : 40;
    const int firstSeed = argc > 4 ? std::max(0, atoi(argv[4])) : 0;
    const struct {
        const char* name;
        double confidence;
    } markets[] = {{"market as confident as the truth", 1.0},
                   {"market overconfident (×1.25)", 1.25},
                   {"market underconfident (×0.8)", 0.8}};
    std::printf("%d race days a season, the first %d to learn; %d seeds per market\n", days, learningDays, seeds);
    Walk all;
    int seasons = 0;
    int calibratedSeasons = 0;
    int valueSeasons = 0;
    for (const auto& market : markets) {
        Walk pooled;
        for (int s = firstSeed; s < firstSeed + seeds; ++s) {
            model::synthetic::FiguresTruth truth;
            truth.marketConfidence = market.confidence;
            const unsigned seed =
                7000u + static_cast<unsigned>(s) * 17u + static_cast<unsigned>(market.confidence * 100);
            const Walk walked = walk(model::synthetic::figuresSeason(days, seed, truth), learningDays);
            const QByteArray name = QByteArray(market.name) + ", seed " + QByteArray::number(seed);
            const Verdict verdict = print(name.constData(), walked);
            ++seasons;
            calibratedSeasons += verdict.calibrated ? 1 : 0;
            valueSeasons += verdict.valueWithin && verdict.longShotsWithin ? 1 : 0;
            pooled.add(walked);
        }
        print((QByteArray(market.name) + ", pooled").constData(), pooled);
        all.add(pooled);
    }
    print("every season pooled", all);
    std::printf(
        "seasons calibrated within Bonferroni 95 %%: %d of %d; seasons with 期待値 within its goals: %d of %d\n",
        calibratedSeasons, seasons, valueSeasons, seasons);
    return 0;
}
