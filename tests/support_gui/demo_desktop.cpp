/*
 * Starts the desktop on an installation folder and feeds it a generated race day through the
 * regular day import. Starting and importing are separate steps, so a test can import further days
 * into a session that is already running. Each failing step records a test failure and is passed
 * on as a null session or false.
 */
#include "support_gui/demo_desktop.h"

#include "app/ui/main_window.h"
#include "import/day_import.h"
#include "workflow/import_day.h"

#include <gtest/gtest.h>

namespace tarbek::test {

std::unique_ptr<app::ui::DesktopSession> startDesktopWithDemoDay(const QString& installFolder,
                                                                 app::UserSettings& settings,
                                                                 app::ui::Messenger& messenger,
                                                                 const demo::DemoDayOptions& options)
{
    int status = -1;
    auto session = app::ui::startDesktop(installFolder, settings, messenger, &status);
    if (!session) {
        ADD_FAILURE() << "the desktop did not start (status " << status << ")";
        return nullptr;
    }
    if (!importDemoDayIntoDesktop(*session, options))
        return nullptr;
    return session;
}

bool importDemoDayIntoDesktop(app::ui::DesktopSession& session, const demo::DemoDayOptions& options)
{
    const demo::DemoDay day = demo::generateDemoDay(options);
    // The archives must be in the data folder before importDay runs, which is given only an
    // archive name built from the same date and format.
    demo::writeDemoArchives(demo::demoArchives(day, import::RecordFormat::KD3), session.state.folders.dataFolder(),
                            day.madeAt);
    common::SilentProgressObserver silent;
    workflow::DayRun run{.clock = common::systemClock()};
    const workflow::DayImport imported =
        workflow::importDay(session.state,
                            {.archive = demo::raceCardArchiveName(day.date, import::RecordFormat::KD3),
                             .format = import::RecordFormat::KD3},
                            silent, run);
    if (imported.imported != import::ImportOutcome::Imported) {
        ADD_FAILURE() << "the demo day was not imported";
        return false;
    }
    session.window->applyOutcome(imported.outcome);
    session.window->refreshOnActivation();
    return true;
}

} // namespace tarbek::test
