/*
 * Moves lookup tables between the database and CSV files, and recomputes the ratings from the
 * command line. The lookup command checks its three arguments and the table name before a helper
 * opens a file or the state. The rank command hands the open state and an observer to the
 * recompute workflow, then derives the exit status from the outcome: not done and done with
 * warnings both fail. Results go to the context's output stream, problems to its error stream.
 */
#include "cli/command.h"
#include "cli/option_values.h"

#include "cli/text_observer.h"
#include "common/progress_observer.h"
#include "rating/lookup_tables.h"
#include "workflow/recompute.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>

namespace tarbek::cli {

namespace {

// The computation's stage on standard error as the import shows it. The
// completion message that the main window shows in a box is left out: the
// summary line and the command's status say it. Warnings (the history not
// written) are shown.
class RankObserver : public TextObserver {
public:
    using TextObserver::TextObserver;

    void showMessage(const QString& text, const QString& title, common::MessageIcon icon) override
    {
        // The test is on the icon, so a message with another icon is dropped whatever its title or
        // text.
        if (icon == common::MessageIcon::Warning)
            TextObserver::showMessage(text, title, icon);
    }
};

int lookupUsage(CommandContext& context, const QString& problem = {})
{
    // The table names come from the rating module's own list, so a table added there shows up in
    // this hint.
    return usageError(context, problem,
                      QStringLiteral("TABLE: ") + rating::maintainedLookupTables().join(QStringLiteral(", ")));
}

int exportTable(CommandContext& context, const QString& table, const QString& path)
{
    const QByteArray csv = rating::exportLookupTable(context.openState().database, table);
    // QSaveFile writes to a temporary file and replaces the target at commit(). When a step fails,
    // a file that was already at path keeps its old content.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.commit()) {
        context.err() << "tarbek-cli: " << QString::fromUtf16(u"%1 に書き込めません: %2").arg(path, file.errorString())
                      << "\n";
        return kExitFailed;
    }
    // The first line of the CSV is not counted as a row: four newlines are reported as 3.
    context.out()
        << QString::fromUtf16(u"%1 を %2 に書き出しました（%3 行）。").arg(table, path).arg(csv.count('\n') - 1)
        << "\n";
    return 0;
}

int loadTable(CommandContext& context, const QString& table, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        context.err() << "tarbek-cli: " << QString::fromUtf16(u"%1 を読めません: %2").arg(path, file.errorString())
                      << "\n";
        return kExitFailed;
    }
    // The source file is opened before the state, so an unreadable path ends the command without
    // touching the database.
    const rating::LookupLoad load = rating::loadLookupTable(context.openState().database, table, file.readAll());
    if (!load.ok()) {
        // The first line has the form path:line: reason, which points at the refused line of the
        // CSV.
        context.err() << path << ":" << load.badLine << ": " << load.reason << "\n"
                      << "tarbek-cli: " << QString::fromUtf16(u"%1 は変更していません").arg(table) << "\n";
        return kExitFailed;
    }
    context.out() << QString::fromUtf16(u"%1 を %2 に読み込みました（%3 行）。").arg(path, table).arg(load.rows)
                  << "\n";
    return 0;
}

} // namespace

int runLookup(CommandContext& context)
{
    const QStringList& arguments = context.arguments();
    if (arguments.size() != 3)
        return lookupUsage(context);
    // An empty result means the table is not one this command maintains. From here on the name
    // that was returned is used, not the word that was typed.
    const QString table = rating::maintainedLookupTable(arguments.at(1));
    if (table.isEmpty())
        return lookupUsage(context, QString::fromUtf16(u"lookup で扱う表ではありません: ") + arguments.at(1));
    if (arguments.at(0) == QLatin1String("export"))
        return exportTable(context, table, arguments.at(2));
    if (arguments.at(0) == QLatin1String("load"))
        return loadTable(context, table, arguments.at(2));
    return lookupUsage(context);
}

int runRank(CommandContext& context)
{
    QStringList arguments = context.arguments();
    // The flag is taken out wherever it stands, even when repeated. Whatever is left over is an
    // argument this command does not know.
    const bool applyAdditions = arguments.removeAll(QStringLiteral("--additions")) > 0;
    if (!arguments.isEmpty())
        return usageError(context);
    app::AppState& state = context.openState();
    QElapsedTimer timer;
    timer.start();
    RankObserver observer(context.err(), context.progressStyle());
    // The total is passed as a function, which leaves the moment of counting to the observer. It
    // holds the state by reference, so the state must outlive the observer's use of it.
    observer.setRaceTotal([&state] { return rankedRaceCount(state.database); });
    const workflow::Outcome outcome = workflow::recompute(state, applyAdditions, observer, context.clock());
    // Finished before the outcome is looked at, so that it also happens on a failed run and ahead
    // of the lines written below.
    observer.finish();
    if (!outcome.done()) {
        context.err() << "tarbek-cli: " << outcome.reason << "\n";
        return kExitFailed;
    }
    printNotes(context, outcome.notes);
    // A warning (the history not written) was shown above: the run is not
    // done, and says so instead of the summary.
    if (!outcome.warnings.isEmpty()) {
        context.err() << "tarbek-cli: "
                      << QString::fromUtf16(u"指数は計算しましたが、警告 %1 件のとおり完了していません。")
                             .arg(outcome.warnings.size())
                      << "\n";
        return kExitFailed;
    }
    // The count is taken from the database again after the recompute, so it tells what is there
    // now.
    context.out() << QString::fromUtf16(u"指数を計算しました（%1 レース）。").arg(rankedRaceCount(state.database))
                  << elapsedText(timer) << "\n";
    return kExitDone;
}

} // namespace tarbek::cli
