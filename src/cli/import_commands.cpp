#include "cli/command.h"
#include "cli/listed_archive.h"
#include "cli/text_observer.h"

#include "import/archive_listing.h"
#include "import/day_import.h"
#include "workflow/import_all.h"
#include "workflow/import_day.h"

#include <QElapsedTimer>

#include <cstdio>
#include <unistd.h>

namespace tarbek::cli {

int runList(CommandContext& context)
{
    if (!context.arguments().isEmpty()) {
        context.err() << "usage: tarbek-cli [--folder DIR] list\n";
        return 2;
    }
    const QString dataFolder = context.openState().folders.dataFolder();
    const import::RaceCardArchives archives = import::listRaceCardArchives(dataFolder);
    QTextStream& out = context.out();
    out << QString::fromUtf16(u"ＫＤ２フォーマット") << "\n";
    for (const QString& name : archives.kd2)
        out << "  " << name << "\n";
    out << QString::fromUtf16(u"ＫＤ３フォーマット") << "\n";
    for (const QString& name : archives.kd3)
        out << "  " << name << "\n";
    return 0;
}

int runImport(CommandContext& context)
{
    QStringList arguments = context.arguments();
    context.holdInstallation();
    app::AppState& state = context.openState();
    const bool applyAdditions = arguments.removeAll(QStringLiteral("--additions")) > 0;
    if (arguments.size() != 1) {
        context.err() << "usage: tarbek-cli [--folder DIR] import NAME [--additions]\n";
        return 2;
    }
    // The archive as the dialog lists it: found in either list, any case.
    const import::RaceCardArchives archives = import::listRaceCardArchives(state.folders.dataFolder());
    const QString wanted = arguments.first();
    const auto listed = findListedArchive(archives.kd2, archives.kd3, wanted);
    if (!listed) {
        context.err() << "tarbek-cli: no race-card archive named " << wanted << " in " << state.folders.dataFolder()
                      << "\n";
        return 1;
    }
    const QString archive = listed->name;
    const import::RecordFormat format = listed->format;
    TextObserver observer(context.err());
    if (const auto refusal = import::checkSelection(state.folders.dataFolder(), archive, format)) {
        observer.showMessage(refusal->text, refusal->title, refusal->icon);
        return 1;
    }
    context.err() << archive << " (" << import::formatName(format) << ")\n";
    workflow::DayRun run{.clock = context.clock()};
    const workflow::DayImport imported = workflow::importDay(
        state, {.archive = archive, .format = format, .applyAdditions = applyAdditions}, observer, run);
    printNotes(context, imported.outcome.notes);
    // A reader that missed its record file or a history not written: the
    // day is incomplete, as the messages said.
    const workflow::Outcome& outcome = imported.outcome;
    return outcome.done() && outcome.problems.isEmpty() && outcome.warnings.isEmpty() ? 0 : 1;
}

int runImportAll(CommandContext& context)
{
    if (!context.arguments().isEmpty()) {
        context.err() << "usage: tarbek-cli [--folder DIR] import-all\n";
        return 2;
    }
    context.holdInstallation();
    app::AppState& state = context.openState();
    QTextStream& err = context.err();
    // A bar redrawn in place on a terminal; one line per day in a log.
    const bool terminal = isatty(fileno(stderr)) != 0;
    bool barShown = false;
    workflow::ImportAllHooks hooks;
    hooks.progress = [&](int done, int total, const QString& archive) {
        if (!terminal) {
            if (!archive.isEmpty())
                err << QStringLiteral("[%1/%2] ").arg(done + 1).arg(total) << archive << Qt::endl;
            return;
        }
        constexpr int width = 30;
        const int filled = total > 0 ? done * width / total : width;
        err << "\r[" << QString(filled, u'#') << QString(width - filled, u'.') << "] "
            << QStringLiteral("%1/%2 ").arg(done).arg(total) << archive << "\x1b[K" << Qt::flush;
        barShown = true;
    };
    hooks.problem = [&](const QString& archive, const QString& problem) {
        if (barShown) {
            err << "\n";
            barShown = false;
        }
        err << archive << ": " << QString(problem).replace(u'\n', u' ') << Qt::endl;
    };
    hooks.note = [&](const QString& note) {
        if (barShown) {
            err << "\n";
            barShown = false;
        }
        err << note << Qt::endl;
    };
    QElapsedTimer timer;
    timer.start();
    const workflow::ImportAllSummary summary = workflow::importAllArchives(state, hooks, context.clock());
    if (barShown)
        err << "\n";
    context.out() << workflow::importAllSummaryLine(summary)
                  << QStringLiteral(" (%1 s)").arg(timer.elapsed() / 1000.0, 0, 'f', 1) << "\n";
    return summary.skipped == 0 && summary.warnings == 0 ? 0 : 1;
}

} // namespace tarbek::cli
