/*
 * Serves reads of the installation's history to the screen. Both the chart series and the race
 * forecast ask historyForReading for the connection at the moment they run, and give an empty
 * result when it returns null. The chart path then copies the stored series into the display's own
 * types. The reader class binds these functions to one installation behind the display's
 * interface, so the display needs no history connection of its own.
 */
#include "workflow/history_reading.h"

#include "app/app_state.h"
#include "db/database.h"
#include "display/day_on_screen.h"
#include "history/forecast_store.h"
#include "history/history_store.h"
#include "history/odds_snapshots.h"
#include "workflow/user_marks.h"

#include <QFileInfo>

namespace tarbek::workflow {

namespace {

// Holds the installation by reference, so the installation must outlive the reader.
class InstallationHistoryReader : public display::HistoryReader {
public:
    explicit InstallationHistoryReader(app::AppState& installation) : m_installation(installation) {}

    QList<display::RunnerOdds> raceOddsSeries(const QString& raceCode) override
    {
        // The namespace must be spelled out: inside the class the bare name finds this
        // one-argument member first, and the call would not compile.
        return workflow::raceOddsSeries(m_installation, raceCode);
    }
    QHash<int, QString> userMarksOfRace(const QString& raceCode) override
    {
        return workflow::userMarksOfRace(m_installation, raceCode);
    }
    QHash<QString, QString> horseNotes(const QStringList& horseCodes) override
    {
        return notesOfHorses(m_installation, horseCodes);
    }
    forecast::RaceForecast raceForecast(const QString& raceCode, const QHash<int, float>& liveOdds) override
    {
        // Fetched anew on each call, because historyForReading may have closed the connection
        // since the last one.
        db::Database* history = historyForReading(m_installation);
        return history ? history::readRaceForecast(*history, raceCode, liveOdds, m_models) : forecast::RaceForecast{};
    }

private:
    app::AppState& m_installation;
    // Kept as a member so that successive forecasts from one reader share the same cache.
    history::WeekModelCache m_models;
};

} // namespace

db::Database* historyForReading(app::AppState& installation)
{
    db::Database& history = installation.history;
    const QString path = installation.folders.historyPath();
    // The file is looked for on each call, before the connection's own state, so an open
    // connection does not hide a history that has gone.
    if (!QFileInfo::exists(path)) {
        // A history created later is opened then, under its own name.
        if (history.isOpen())
            history.close();
        return nullptr;
    }
    if (!history.isOpen())
        history::openHistory(history, path);
    return &history;
}

QList<display::RunnerOdds> chartSeries(const QList<history::RunnerOddsSeries>& kept)
{
    QList<display::RunnerOdds> runners;
    runners.reserve(kept.size());
    for (const history::RunnerOddsSeries& runner : kept) {
        // The series starts empty and is filled point by point below, in the stored order.
        display::RunnerOdds shown{runner.horseNumber, runner.bracket, runner.horseName, {}};
        shown.series.reserve(runner.series.size());
        for (const history::OddsPoint& point : runner.series)
            shown.series.append(display::OddsPoint{point.at, point.odds, point.forecast});
        runners.append(shown);
    }
    return runners;
}

QList<display::RunnerOdds> raceOddsSeries(app::AppState& installation, const QString& raceCode)
{
    db::Database* history = historyForReading(installation);
    return history ? chartSeries(history::raceOddsSeries(*history, raceCode)) : QList<display::RunnerOdds>();
}

std::unique_ptr<display::HistoryReader> historyReader(app::AppState& installation)
{
    return std::make_unique<InstallationHistoryReader>(installation);
}

} // namespace tarbek::workflow
