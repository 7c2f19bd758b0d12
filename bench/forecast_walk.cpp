// Walks the forecast forward over synthetic seasons whose truth is known, as
// import-all does over a history: each meeting week (two days of 36 races)
// is forecast by a fit on the weeks before it alone, with the same code the
// program uses (features chosen by held-out log-likelihood, the market as a
// second stage, the place powers). Prints per season the held-out log-loss
// per race of the forecast, the market and the index alone, and the
// calibration of 勝率 and 複勝率 by deciles: how many deciles of 30 runners
// or more hold their prediction within the 95 % interval of what happened.
// A season of its own seed is one the forecast has never seen.
//   bench_forecast_walk [seasons] [days]

#include "forecast/race_figures.h"
#include "forecast/week_model.h"
#include "model/evaluation.h"
#include "model/place_probability.h"
#include "synthetic_history.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>

#include <cstdio>

using namespace tarbek;

namespace {

constexpr int kRacesPerDay = 36;

// The season's races on Saturdays and Sundays from 2024-01-06 on.
std::vector<forecast::RaceFigures> season(int days, unsigned seed)
{
    return model::synthetic::seasonAsHistory(
        model::synthetic::syntheticSeason(days * kRacesPerDay, seed), [](size_t r) {
            const qint64 day = static_cast<qint64>(r / kRacesPerDay);
            return QDate(2024, 1, 6).addDays((day / 2) * 7 + day % 2).toString(QStringLiteral("yyyyMMdd"));
        });
}

struct Calibrated {
    int checked = 0;
    int within = 0;
};

Calibrated calibrated(const std::vector<model::CalibrationBin>& bins)
{
    Calibrated result;
    for (const model::CalibrationBin& bin : bins) {
        if (bin.count < 30)
            continue;
        ++result.checked;
        result.within += bin.predictionWithinInterval() ? 1 : 0;
    }
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int seasons = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const int days = argc > 2 ? std::max(20, atoi(argv[2])) : 100;
    int beatBoth = 0;
    int calibratedSeasons = 0;
    for (int s = 0; s < seasons; ++s) {
        const std::vector<forecast::RaceFigures> history = season(days, 1000u + static_cast<unsigned>(s));
        QElapsedTimer timer;
        timer.start();
        forecast::WeekModel previous;
        std::vector<model::Race> judged;
        std::vector<std::vector<double>> win, market, index;
        std::vector<double> predictedWin, predictedPlace;
        std::vector<bool> won, placed;
        size_t begin = 0;
        int fits = 0;
        while (begin < history.size()) {
            const QString week = forecast::meetingWeek(history[begin].date);
            size_t end = begin;
            while (end < history.size() && forecast::meetingWeek(history[end].date) == week)
                ++end;
            const std::vector<forecast::RaceFigures> training(history.begin(),
                                                              history.begin() + static_cast<std::ptrdiff_t>(begin));
            const forecast::WeekModel fitted = forecast::fitWeekModel(week, training, previous);
            ++fits;
            if (fitted.ready()) {
                for (size_t r = begin; r < end; ++r) {
                    const std::vector<forecast::RunnerForecast> forecasts = forecast::forecastRace(history[r], fitted);
                    const model::Race race = forecast::modelRace(history[r], fitted.features);
                    std::vector<double> w, i;
                    const int paid = model::paidPlaces(static_cast<int>(history[r].runners.size()));
                    for (size_t n = 0; n < forecasts.size(); ++n) {
                        w.push_back(forecasts[n].win);
                        i.push_back(forecasts[n].index);
                        predictedWin.push_back(forecasts[n].win);
                        predictedPlace.push_back(forecasts[n].place);
                        const int position = history[r].runners[n].position;
                        won.push_back(position == 1);
                        placed.push_back(position >= 1 && position <= paid);
                    }
                    judged.push_back(race);
                    win.push_back(w);
                    index.push_back(i);
                    market.push_back(model::marketProbabilities(race));
                }
                previous = fitted;
            }
            begin = end;
        }
        const double seconds = timer.elapsed() / 1000.0;
        const model::LogLoss ours = model::logLoss(judged, win);
        const model::LogLoss theirs = model::logLoss(judged, market);
        const model::LogLoss indexAlone = model::logLoss(judged, index);
        const Calibrated winCalibration = calibrated(model::calibrationByDeciles(predictedWin, won));
        const Calibrated placeCalibration = calibrated(model::calibrationByDeciles(predictedPlace, placed));
        const bool beats = ours.perRace < theirs.perRace && ours.perRace < indexAlone.perRace;
        const bool allWithin =
            winCalibration.within == winCalibration.checked && placeCalibration.within == placeCalibration.checked;
        beatBoth += beats ? 1 : 0;
        calibratedSeasons += allWithin ? 1 : 0;
        std::printf("season %2d: %d fits in %.2f s; held out %d races: log-loss forecast %.4f, market %.4f, "
                    "index %.4f (%s); calibrated deciles 勝率 %d/%d, 複勝率 %d/%d; features %s\n",
                    s + 1, fits, seconds, ours.races, ours.perRace, theirs.perRace, indexAlone.perRace,
                    beats ? "below both" : "NOT below both", winCalibration.within, winCalibration.checked,
                    placeCalibration.within, placeCalibration.checked,
                    qPrintable(previous.features.join(QLatin1Char(','))));
    }
    std::printf("forecast below market and index in %d of %d seasons; every decile of 30+ runners within its 95 %% "
                "interval in %d of %d seasons (with ~15 deciles a season, about half the seasons of true "
                "probabilities would miss one by chance)\n",
                beatBoth, seasons, calibratedSeasons, seasons);
    return 0;
}
