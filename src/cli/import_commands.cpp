#include "cli/command.h"
#include "cli/listed_archive.h"
#include "cli/option_values.h"
#include "cli/text_observer.h"
#include "db/snapshot.h"

#include "import/archive_listing.h"
#include "import/day_import.h"
#include "workflow/first_start.h"
#include "workflow/import_all.h"
#include "workflow/import_day.h"

#include <QElapsedTimer>

#include <algorithm>

namespace tarbek::cli {

namespace {

// The table name is put into the SQL text as it stands, so pass only names fixed in the code, as
// runImport() does.
int tableCount(db::Database& database, const QString& table)
{
    const db::Snapshot count = database.query(QStringLiteral("SELECT count(*) AS n FROM %1").arg(table));
    return count.isEmpty() ? 0 : count.value(QStringLiteral("n")).toInt();
}

} // namespace

// Counts races, not rows: DISTINCT reduces the rows with kaisu=0 to one per race, so a race with
// 16 such rows adds 1. runImport() uses it as the race total of its progress display.
int rankedRaceCount(db::Database& database)
{
    const db::Snapshot count = database.query(QStringLiteral(
        "SELECT count(*) AS n FROM (SELECT DISTINCT RACECD, ymd, basyo, rno FROM K_odds WHERE kaisu=0)"));
    return count.isEmpty() ? 0 : count.value(QStringLiteral("n")).toInt();
}

// Both headings are printed even when there is nothing under them, so an empty format is visible
// as such.
int runList(CommandContext& context)
{
    if (!context.arguments().isEmpty())
        return usageError(context);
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
    const bool applyAdditions = arguments.removeAll(QStringLiteral("--additions")) > 0;
    // A usage error is told as such, even beside an open window.
    if (arguments.size() != 1)
        return usageError(context);
    context.holdInstallation();
    app::AppState& state = context.openState();
    // The archive as the dialog lists it: found in either list, any case.
    const import::RaceCardArchives archives = import::listRaceCardArchives(state.folders.dataFolder());
    const QString wanted = arguments.first();
    const auto listed = findListedArchive(archives.kd2, archives.kd3, wanted);
    if (!listed) {
        context.err() << "tarbek-cli: "
                      << QString::fromUtf16(u"%1 に出馬表ファイル %2 はありません（一覧: tarbek-cli list）")
                             .arg(state.folders.dataFolder(), wanted)
                      << "\n";
        return kExitFailed;
    }
    const QString archive = listed->name;
    const import::RecordFormat format = listed->format;
    QElapsedTimer timer;
    timer.start();
    TextObserver observer(context.err(), context.progressStyle());
    observer.setRaceTotal([&state] { return rankedRaceCount(state.database); });
    if (const auto refusal = import::checkSelection(state.folders.dataFolder(), archive, format)) {
        observer.showMessage(refusal->text, refusal->title, refusal->icon);
        return 1;
    }
    if (context.progressStyle() != ProgressStyle::Quiet)
        context.err() << archive << " (" << import::formatName(format) << ")\n";
    workflow::DayRun run{.clock = context.clock()};
    const workflow::DayImport imported = workflow::importDay(
        state, {.archive = archive, .format = format, .applyAdditions = applyAdditions}, observer, run);
    observer.finish();
    printNotes(context, imported.outcome.notes);
    // A reader that missed its record file or a history not written: the
    // day is incomplete, as the messages said.
    const workflow::Outcome& outcome = imported.outcome;
    const bool complete = outcome.done() && outcome.problems.isEmpty() && outcome.warnings.isEmpty();
    if (imported.imported == import::ImportOutcome::Imported) {
        const QString counts = QString::fromUtf16(u"%1 レース、出走 %2 頭")
                                   .arg(tableCount(state.database, QStringLiteral("W_DEN1")))
                                   .arg(tableCount(state.database, QStringLiteral("W_DEN2")));
        // The summary on standard output is for a day read whole; a day read
        // with warnings is said to be incomplete, beside the warnings.
        if (complete)
            context.out() << QString::fromUtf16(u"出馬表 %1 を読込みました（%2）。").arg(archive, counts)
                          << elapsedText(timer) << "\n";
        else
            context.err() << "tarbek-cli: "
                          << QString::fromUtf16(
                                 u"出馬表 %1 は読込みましたが（%2）、警告 %3 件のとおり完了していません。")
                                 .arg(archive, counts)
                                 .arg(outcome.problems.size() + outcome.warnings.size())
                          << "\n";
    }
    return complete ? 0 : 1;
}

int runImportAll(CommandContext& context)
{
    if (!context.arguments().isEmpty())
        return usageError(context);
    context.holdInstallation();
    app::AppState& state = context.openState();
    QTextStream& err = context.err();
    // A bar redrawn in place on a terminal; one line per day in a log;
    // nothing with --quiet.
    const ProgressStyle style = context.progressStyle();
    bool barShown = false;
    QString barLine; // the bar and the count drawn last, which the time ends
    const int columns = terminalColumns();
    workflow::ImportAllHooks hooks;
    hooks.progress = [&](int done, int total, const QString& archive) {
        if (style == ProgressStyle::Quiet)
            return;
        if (style == ProgressStyle::Lines) {
            if (!archive.isEmpty())
                err << QStringLiteral("[%1/%2] ").arg(done + 1).arg(total) << archive << Qt::endl;
            return;
        }
        // The bar is narrowed, then the archive's name cut, to the terminal's width.
        // Room is kept for the time that ends the line.
        const QString count = QStringLiteral("%1/%2").arg(done).arg(total);
        const int barWidth = std::clamp(columns - 1 - int(count.size()) - 3 - 9, 0, 30);
        const QString bar =
            barWidth >= 5 ? progressBar(total > 0 ? done * 100 / total : 100, barWidth) + u' ' : QString();
        barLine = bar + count;
        err << "\r" << fittedLine(barLine + u' ' + archive, columns) << "\x1b[K" << Qt::flush;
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
    if (workflow::archiveDays(state.folders.dataFolder()).isEmpty())
        err << workflow::withDataFolder(QString::fromUtf16(u"データフォルダに出馬表のアーカイブがありません。"),
                                        state.folders.dataFolder())
            << Qt::endl;
    QElapsedTimer timer;
    timer.start();
    const workflow::ImportAllSummary summary = workflow::importAllArchives(state, hooks, context.clock());
    // The bar's line is ended before the summary, which goes to the other
    // stream: flushed here, or the summary would land on the bar.
    if (barShown)
        err << "\r" << fittedLine(barLine + elapsedText(timer), columns) << "\x1b[K\n";
    err.flush();
    // The summary of a run that skipped a day or was stopped goes with the
    // errors, as what was not done: standard output has only what was.
    const bool complete = summary.skipped == 0 && summary.warnings == 0 && !summary.failed();
    if (complete)
        context.out() << workflow::importAllSummaryLine(summary) << elapsedText(timer) << "\n";
    else
        err << "tarbek-cli: " << workflow::importAllSummaryLine(summary) << elapsedText(timer) << "\n";
    // A run ended by an error names the day and the reason after the summary.
    if (summary.failed())
        err << workflow::importAllEndText(summary).section(u'\n', 1) << Qt::endl;
    return complete ? 0 : 1;
}

} // namespace tarbek::cli
