// Times a race click of the main window: race card, header labels, race
// development, bet suggestions and payouts, computed and painted, over every
// race of a full synthetic day (3 venues × 12 races × 18 runners), offscreen.
// Then it times setting the user's 印 of a runner: the history written and
// only the changed cell repainted.
// An argument names a display scale in percent (bench_race_click 150); without
// one the program draws at its design size.

#include "app/display_scale.h"
#include "app/settings.h"
#include "app/ui/desktop.h"
#include "app/ui/main_window.h"
#include "app/ui/messenger.h"
#include "demo/demo_day.h"
#include "display/bet_suggestions.h"
#include "display/race_buttons.h"
#include "display/race_card.h"
#include "display/race_header.h"
#include "display/result_panel.h"
#include "display/ui/race_display.h"
#include "import/day_import.h"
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
    const int percent = argc > 1 ? QByteArray(argv[1]).toInt() : 100;
    if (!tarbek::app::isDisplayScaleStep(percent)) {
        std::fprintf(stderr, "usage: bench_race_click [100|125|150|175|200]\n");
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
    common::SilentProgressObserver silent;
    workflow::DayRun run{.clock = common::systemClock()};
    if (!workflow::importDay(session->state,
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
    const QList<display::VenueButton> venues = display::GetKaisaichi(session->state.database);
    for (int round = 0; round < rounds; ++round) {
        for (const display::VenueButton& venue : venues) {
            for (int race = 1; race <= 12; ++race) {
                QElapsedTimer timer;
                timer.start();
                const QString raceCode = display::raceCodeFor(venue.racePrefix, race);
                const display::RaceCardView view = display::sp_set(session->state.database, raceCode, false);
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
