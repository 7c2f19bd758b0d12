/*
 * Generates small synthetic race days and hands them to tests as archives on disk or as archive
 * members still to be packed. Both ways start from a DemoDay, whose madeAt becomes the time stamp
 * of what is written.
 */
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
    // Appended behind the others so that the first archive, whose name is returned, stays the same
    // with or without results.
    if (withResults)
        archives.append(demo::resultsArchive(day, import::RecordFormat::KD3));
    demo::writeDemoArchives(archives, dataFolder, day.madeAt);
    return archives.first().name;
}

QList<demo::LzhMember> lzhMembersOf(const demo::DemoArchive& archive, const demo::DemoDay& day)
{
    QList<demo::LzhMember> members;
    for (const demo::DemoFile& file : archive.members) {
        demo::LzhMember member;
        member.name = file.name.toLatin1();
        member.data = file.bytes;
        member.modified = day.madeAt;
        members.append(member);
    }
    return members;
}

} // namespace tarbek::test
