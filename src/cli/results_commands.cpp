/*
 * Two commands that hand their work to the results and output modules once the arguments have been
 * checked. One registers a results archive picked by name from the data folder, the other writes
 * the race cards to a text file. The arguments are counted before openState is called, so a wrong
 * call opens no state. Progress, notes and messages go to err(), while the path of the written
 * export goes to out(), where a script can pick it up.
 */
#include "cli/command.h"
#include "cli/listed_archive.h"
#include "cli/text_observer.h"

#include "output/text_export.h"
#include "results/results_registration.h"
#include "workflow/download_rounds.h"
#include "workflow/register_results.h"

namespace tarbek::cli {

int runResults(CommandContext& context)
{
    const QStringList arguments = context.arguments();
    if (arguments.size() != 1)
        return usageError(context);
    // Taken before the state is opened, so the archive lists are read and the registration runs
    // after it.
    context.holdInstallation();
    app::AppState& state = context.openState();
    // The archive as the dialog lists it: found in either list, any case.
    const results::ResultsArchives archives = results::listResultsArchives(state.folders.dataFolder());
    const QString wanted = arguments.first();
    const auto listed = findListedArchive(archives.kd2, archives.kd3, wanted);
    if (!listed) {
        context.err()
            << "tarbek-cli: "
            << QString::fromUtf16(u"%1 に成績ファイル %2 はありません").arg(state.folders.dataFolder(), wanted) << "\n";
        return kExitFailed;
    }
    // From here on the listed name is used, not the typed one, which may differ in case.
    const QString archive = listed->name;
    const import::RecordFormat format = listed->format;
    TextObserver observer(context.err(), context.progressStyle());
    context.err() << archive << " (" << import::formatName(format) << ")\n";
    const workflow::Outcome outcome =
        workflow::registerResults(state, archive, format, observer, context.clock()).outcome;
    printNotes(context, outcome.notes);
    // A missing results file, or a history not written, has been reported.
    return outcome.done() && outcome.problems.isEmpty() && outcome.warnings.isEmpty() ? 0 : 1;
}

int runExport(CommandContext& context)
{
    QStringList arguments = context.arguments();
    QString output;
    // The option and its value are cut out first, so whatever remains, a second --output included,
    // is a usage error.
    const qsizetype option = arguments.indexOf(QStringLiteral("--output"));
    if (option >= 0) {
        if (option + 1 >= arguments.size())
            return usageError(context, QString::fromUtf16(u"--output には書き出すファイルを指定してください"));
        output = arguments.at(option + 1);
        arguments.remove(option, 2);
    }
    if (!arguments.isEmpty())
        return usageError(context);
    app::AppState& state = context.openState();
    const output::RaceCardExport exported =
        output::exportRaceCards(state.database, state.folders.appFolder(), workflow::meetingDate(state), output);
    TextObserver observer(context.err(), context.progressStyle());
    if (!exported.written) {
        observer.showMessage(output::exportErrorText(), output::exportErrorTitle(), common::MessageIcon::Error);
        return 1;
    }
    // Taken from the result, because output is empty when no file was named.
    context.out() << exported.path << "\n";
    observer.showMessage(output::exportDoneText(), output::exportDoneTitle(), common::MessageIcon::Information);
    return 0;
}

} // namespace tarbek::cli
