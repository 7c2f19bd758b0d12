// Times a race click of the main window: race card, header labels, race
// development, bet suggestions and payouts, computed and painted, over every
// race of a full synthetic day (3 venues × 12 races × 18 runners), offscreen.
// Then it times setting the user's 印 of a runner: the history written and
// only the changed cell repainted.
// An argument names a display scale in percent (bench_race_click 150); without
// one the program draws at its design size. With --forecast the day comes
// after eleven race days with results, so that its week has a fitted model
// and every click reads and draws 勝率, 複勝率 and 期待値.

#include "app/display_scale.h"
#include "app/settings.h"
#include "app/ui/desktop.h"
#include "app/ui/main_window.h"
#include "app/ui/messenger.h"
#include "demo/demo_day.h"
#include "demo/demo_results.h"
#include "display/bet_suggestions.h"
#include "display/card_forecast.h"
#include "display/race_buttons.h"
#include "display/race_card.h"
#include "display/race_header.h"
#include "display/result_panel.h"
#include "display/ui/race_display.h"
#include "import/day_import.h"
#include "workflow/history_reading.h"
#include "workflow/import_all.h"
#include "workflow/import_day.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class QuietMessenger : public tarbek::app::ui::Messenger {
public:
    void inform(QWidget*, const QString&, const QString&, tarbek::app::ui::MessageIcon) override {}
    bool ask(QWidget*, const QString&, const QString&, tarbek::app::ui::MessageIcon) override { return true; }
};

} // namespace

int main(int argc, char** argv)
{
    using namespace tarbek;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int percent = 100;
    bool withForecast = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--forecast")
            withForecast = true;
        else
            percent = QByteArray(argv[i]).toInt();
    }
    if (!tarbek::app::isDisplayScaleStep(percent)) {
        std::fprintf(stderr, "usage: bench_race_click [100|125|150|175|200] [--forecast]\n");
        return 2;
    }
    tarbek::app::applyDisplayScaleBeforeStart(percent);
    QApplication application(argc, argv);
    QTemporaryDir install;
    QTemporaryDir config;
    app::UserSettings settings(config.path());
    QuietMessenger messenger;
    int status = 0;
    auto session = app::ui::startDesktop(install.path(), settings, messenger, &status);
    if (!session)
        return 1;

    demo::DemoDayOptions options;
    options.fullDay = true;
    const demo::DemoDay day = demo::generateDemoDay(options);
    demo::writeDemoArchives(demo::demoArchives(day, import::RecordFormat::KD3), session->state.folders.dataFolder(),
                            day.madeAt);
    if (withForecast) {
        // The history: the eleven Saturdays and Sundays before the day, with
        // their results.
        int earlier = 0;
        for (QDate date = day.date.addDays(-1); earlier < 11; date = date.addDays(-1)) {
            if (date.dayOfWeek() != Qt::Saturday && date.dayOfWeek() != Qt::Sunday)
                continue;
            demo::DemoDayOptions past;
            past.date = date;
            past.seed = 100 + static_cast<quint32>(++earlier);
            const demo::DemoDay pastDay = demo::generateDemoDay(past);
            QList<demo::DemoArchive> archives = demo::demoArchives(pastDay, import::RecordFormat::KD3);
            archives.append(demo::resultsArchive(pastDay, import::RecordFormat::KD3));
            demo::writeDemoArchives(archives, session->state.folders.dataFolder(), pastDay.madeAt);
        }
        // The day itself comes last: the race database ends holding it.
        const workflow::ImportAllSummary history =
            workflow::importAllArchives(session->state, {}, common::systemClock());
        std::printf("history: %d days imported, %d with results\n", history.imported, history.results);
    }
    common::SilentProgressObserver silent;
    workflow::DayRun run{.clock = common::systemClock()};
    if (!withForecast &&
        !workflow::importDay(session->state,
                             {.archive = demo::raceCardArchiveName(day.date, import::RecordFormat::KD3),
                              .format = import::RecordFormat::KD3},
                             silent, run)
             .outcome.done())
        return 1;
    session->window->desktop().RefreshPending = true;
    session->window->refreshOnActivation();
    display::ui::RaceDisplay& display = session->window->display();

    constexpr int rounds = 4; // 4 × 36 races = 144 clicks
    std::vector<double> milliseconds;
    for (int round = 0; round < rounds; ++round) {
        for (int venue = 0; venue < 3; ++venue) {
            display.clickVenue(venue);
            for (int race = 0; race < 12; ++race) {
                QElapsedTimer timer;
                timer.start();
                display.clickRace(race);
                QCoreApplication::processEvents(); // the repaint
                milliseconds.push_back(timer.nsecsElapsed() / 1e6);
            }
        }
    }
    display.clickVenue(0);
    display.clickRace(10);
    std::printf("勝率 on the card: %s\n",
                display.day().card().cell(display::card_column::WinProbability, 2).text.isEmpty() ? "none" : "shown");

    // The user's 印, set and cleared on every runner of one race: each one a
    // history write and the repaint of one cell.
    std::vector<double> markMilliseconds;
    display.clickVenue(0);
    display.clickRace(10);
    QCoreApplication::processEvents();
    for (int round = 0; round < rounds; ++round) {
        for (int row = 2; row <= display::kCardRows; ++row) {
            for (const QString& mark : {QStringLiteral("◎"), QString()}) {
                QElapsedTimer timer;
                timer.start();
                display.markRunner(row, mark);
                QCoreApplication::processEvents(); // the repaint
                markMilliseconds.push_back(timer.nsecsElapsed() / 1e6);
            }
        }
    }

    // The same races computed by the core alone, without painting.
    std::vector<double> coreMilliseconds;
    const std::unique_ptr<display::HistoryReader> history = workflow::historyReader(session->state);
    const QList<display::VenueButton> venues = display::GetKaisaichi(session->state.database);
    for (int round = 0; round < rounds; ++round) {
        for (const display::VenueButton& venue : venues) {
            for (int race = 1; race <= 12; ++race) {
                QElapsedTimer timer;
                timer.start();
                const QString raceCode = display::raceCodeFor(venue.racePrefix, race);
                display::RaceCardView view = display::sp_set(session->state.database, raceCode, false);
                display::showForecast(view.card, history->raceForecast(raceCode, view.liveOdds),
                                      display::expectedValueOdds(view.liveOdds, view.forecastOdds));
                const display::GridData payouts =
                    display::ReadSeiseki(session->state.database, display.CurKaisaibi(), venue.caption, race);
                const display::RaceHeader header = display::Read_DEN1(session->state.database, venue.racePrefix, race);
                const display::GridData suggestions =
                    display::Sp_SetKaime(session->state.database, raceCode, race, header.LateRaceFrom.value_or(0),
                                         header.labels ? header.labels->CurJyoken1 : QString());
                coreMilliseconds.push_back(timer.nsecsElapsed() / 1e6);
            }
        }
    }

    const auto report = [](const char* what, std::vector<double>& values) {
        std::sort(values.begin(), values.end());
        std::printf("%s: median %.2f ms, 90th percentile %.2f ms, slowest %.2f ms over %zu clicks\n", what,
                    values[values.size() / 2], values[values.size() * 9 / 10], values.back(), values.size());
    };
    std::printf("race clicks of 18-runner races at %d %% (goal: median under 15 ms at 100 %%)\n", percent);
    report("computed and painted", milliseconds);
    report("computed only       ", coreMilliseconds);
    std::printf("setting the user's 印 of a runner (goal: under 15 ms)\n");
    report("stored and repainted", markMilliseconds);
    return 0;
}
