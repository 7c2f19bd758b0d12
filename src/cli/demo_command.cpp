/*
 * Turns the arguments of the demo command into a date, a number of days and a record format, then
 * has writeDemoDays write the archives. Flags are taken out of the argument list first, so that
 * what remains can only be the optional date. The state is opened after the checks, so a usage
 * error ends the command before anything is written. Each finished day is reported through a
 * callback, archive names to standard output and figures to standard error.
 */
#include "cli/command.h"

#include "demo/demo_day.h"
#include "demo/demo_days.h"

namespace tarbek::cli {

namespace {

// Upper limit of --days, also named in the error text: 400 is accepted, 401 refused.
constexpr int kMostDays = 400;

} // namespace

// Writes the archives of synthetic race days into the data folder, ready for
// `list`, `import`, `results` and `import-all`.
int runDemo(CommandContext& context)
{
    QStringList arguments = context.arguments();
    const bool kd2 = arguments.removeAll(QStringLiteral("--kd2")) > 0;
    int dayCount = 1;
    const qsizetype daysOption = arguments.indexOf(QStringLiteral("--days"));
    if (daysOption >= 0) {
        bool number = false;
        // With --days as the last word there is no value to convert; number stays false and the
        // usage error follows.
        dayCount = daysOption + 1 < arguments.size() ? arguments.at(daysOption + 1).toInt(&number) : 0;
        if (!number || dayCount < 1 || dayCount > kMostDays)
            return usageError(context,
                              QString::fromUtf16(u"--days には 1〜%1 の日数を指定してください").arg(kMostDays));
        // Takes out the option and its value together. In "20240602 --days 3" this leaves the date
        // alone; a second --days would remain and fail the count below.
        arguments.remove(daysOption, 2);
    }
    if (arguments.size() > 1)
        return usageError(context);
    demo::DemoDayOptions options;
    if (!arguments.isEmpty()) {
        const QString text = arguments.first();
        const QDate date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
        // Without a date argument, options.date keeps the default of DemoDayOptions.
        if (text.size() != 8 || !date.isValid())
            return usageError(context, QString::fromUtf16(u"日付は yyyymmdd の形で指定してください: ") + text);
        options.date = date;
    }
    const import::RecordFormat format = kd2 ? import::RecordFormat::KD2 : import::RecordFormat::KD3;

    app::AppState& state = context.openState();
    demo::writeDemoDays(options, dayCount, format, state.folders.dataFolder(),
                        [&](const demo::WrittenDemoDay& written) {
                            const demo::DemoDay& day = written.day;
                            for (const QString& name : written.raceCardArchives)
                                context.out() << name << "\n";
                            // The archive names on standard output are the result; the
                            // day's figures are progress, left out by --quiet.
                            if (context.progressStyle() == ProgressStyle::Quiet)
                                return;
                            context.err() << QString::fromUtf16(u"%1: %2 場 %3 レース、出走 %4 頭、過去走 %5 件")
                                                 .arg(day.date.toString(QStringLiteral("yyyy-MM-dd")))
                                                 .arg(day.venues.size())
                                                 .arg(day.raceCount())
                                                 .arg(day.runnerCount())
                                                 .arg(day.pastRunCount())
                                          << "\n";
                            // The results archive lets the day's payouts be registered with `results`.
                            context.err() << QString::fromUtf16(u"成績: ")
                                          << written.resultsArchives.join(QStringLiteral(", ")) << "\n";
                        });
    return 0;
}

} // namespace tarbek::cli
