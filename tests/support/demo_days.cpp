#include "support/demo_days.h"

#include "demo/demo_results.h"

namespace tarbek::test {

demo::DemoDay smallDemoDay(const SmallDay& shape)
{
    demo::DemoDayOptions options;
    options.date = shape.date;
    options.venues = 2;
    options.racesPerVenue = shape.racesPerVenue;
    options.maxRunners = shape.maxRunners;
    options.maxPastRuns = 2;
    options.seed = shape.seed;
    return demo::generateDemoDay(options);
}

QString writeSmallDemoDay(const QString& dataFolder, const SmallDay& shape, bool withResults)
{
    const demo::DemoDay day = smallDemoDay(shape);
    QList<demo::DemoArchive> archives = demo::demoArchives(day, import::RecordFormat::KD3);
    if (withResults)
        archives.append(demo::resultsArchive(day, import::RecordFormat::KD3));
    demo::writeDemoArchives(archives, dataFolder, day.madeAt);
    return archives.first().name;
}

} // namespace tarbek::test
