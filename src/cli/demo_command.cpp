#include "cli/command.h"

#include "demo/demo_day.h"
#include "demo/demo_results.h"

namespace tarbek::cli {

// Writes the archives of a synthetic race day into the data folder, ready for
// `list` and `import`.
int runDemo(CommandContext& context)
{
    QStringList arguments = context.arguments();
    const bool kd2 = arguments.removeAll(QStringLiteral("--kd2")) > 0;
    if (arguments.size() > 1) {
        context.err() << "usage: tarbek-cli [--folder DIR] demo [yyyymmdd] [--kd2]\n";
        return 2;
    }
    demo::DemoDayOptions options;
    if (!arguments.isEmpty()) {
        const QString text = arguments.first();
        const QDate date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
        if (text.size() != 8 || !date.isValid()) {
            context.err() << "tarbek-cli: not a date of the form yyyymmdd: " << text << "\n";
            return 2;
        }
        options.date = date;
    }
    const import::RecordFormat format = kd2 ? import::RecordFormat::KD2 : import::RecordFormat::KD3;

    app::AppState& state = context.openState();
    const demo::DemoDay day = demo::generateDemoDay(options);
    const QStringList written =
        demo::writeDemoArchives(demo::demoArchives(day, format), state.folders.dataFolder(), day.madeAt);
    for (const QString& name : written)
        context.out() << name << "\n";
    context.err() << day.venues.size() << " venues, " << day.raceCount() << " races, " << day.runnerCount()
                  << " runners, " << day.pastRunCount() << " past runs\n";
    // The results archive lets the day's payouts be registered with `results`.
    const QStringList results =
        demo::writeDemoArchives({demo::resultsArchive(day, format)}, state.folders.dataFolder(), day.madeAt);
    context.err() << "results: " << results.join(QStringLiteral(", ")) << "\n";
    return 0;
}

} // namespace tarbek::cli
