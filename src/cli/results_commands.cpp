/*
 * Registers the payouts of a results archive and exports the race cards of the meeting day.
 * Registration finds the archive in the data folder's lists, runs the workflow with an observer,
 * and counts problems and warnings as failure even if the workflow is done. The export writes
 * directly to a file, or for standard output to a temporary file whose bytes are then passed on.
 * Both commands check their arguments before they open the state.
 */
#include "cli/command.h"
#include "cli/listed_archive.h"
#include "cli/output_file.h"
#include "cli/text_observer.h"

#include "common/cp932.h"
#include "output/text_export.h"
#include "results/results_registration.h"
#include "workflow/download_rounds.h"
#include "workflow/register_results.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace tarbek::cli {

namespace {

// The registration's stages and messages as the import shows them, but for
// the box that says it completed: the command's summary on standard output
// says that, and only when nothing went wrong.
class ResultsObserver : public TextObserver {
public:
    using TextObserver::TextObserver;

    void showMessage(const QString& text, const QString& title, common::MessageIcon icon) override
    {
        // The completion message is recognised by its title alone, so this text must stay equal to
        // the title the registration uses. Messages with another title are shown whatever their
        // icon.
        if (title != QString::fromUtf16(u"終了確認"))
            TextObserver::showMessage(text, title, icon);
    }
};

// `export --output -`: the file the export would write, through a file of
// its own in a private folder, then as it is to standard output.
int exportToStandardOutput(CommandContext& context, app::AppState& state)
{
    // The folder is deleted with its content when this object goes out of scope. It is declared
    // before the QFile below, so the file is closed first.
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("export.txt"));
    const output::RaceCardExport exported =
        output::exportRaceCards(state.database, state.folders.appFolder(), workflow::meetingDate(state), path);
    QFile file(path);
    if (!folder.isValid() || !exported.written || !file.open(QIODevice::ReadOnly)) {
        context.err() << "tarbek-cli: " << output::exportErrorText() << " " << exported.problem << "\n";
        return kExitFailed;
    }
    const QByteArray bytes = file.readAll();
    try {
        // The bytes go out in CP932 as the export wrote them. The decoded text serves only a
        // stream that has no device.
        writeStandardOutput(context.out(), bytes, common::decodeCp932(bytes));
    } catch (const std::exception& error) {
        // writeStandardOutput throws when the output refuses the bytes; here that becomes the same
        // message form and status as the other failures.
        context.err() << "tarbek-cli: " << QString::fromUtf8(error.what()) << "\n";
        return kExitFailed;
    }
    return kExitDone;
}

} // namespace

int runResults(CommandContext& context)
{
    const QStringList arguments = context.arguments();
    if (arguments.size() != 1)
        return usageError(context);
    // Called before the state is opened and the archives are listed. Keep it first; runExport,
    // which registers nothing, does without it.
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
    // The name from the list is used from here on, not the word that was typed, since the two may
    // differ in case. The format also comes from the list entry.
    const QString archive = listed->name;
    const import::RecordFormat format = listed->format;
    QElapsedTimer timer;
    timer.start();
    ResultsObserver observer(context.err(), context.progressStyle());
    // Quiet leaves out this heading, but not the error lines written directly in this function.
    if (context.progressStyle() != ProgressStyle::Quiet)
        context.err() << archive << " (" << import::formatName(format) << ")\n";
    const workflow::Outcome outcome =
        workflow::registerResults(state, archive, format, observer, context.clock()).outcome;
    // Ends the progress display before the notes are printed, on failure as well as on success.
    observer.finish();
    printNotes(context, outcome.notes);
    // A missing results file, or a history not written, has been reported.
    if (!outcome.done() || !outcome.problems.isEmpty() || !outcome.warnings.isEmpty())
        return kExitFailed;
    // Reached only when the outcome is done without problems or warnings, so this line can be read
    // as complete success.
    context.out() << QString::fromUtf16(u"成績 %1 の払戻を登録しました。").arg(archive)
                  << QStringLiteral(" (%1 s)").arg(static_cast<double>(timer.elapsed()) / 1000.0, 0, 'f', 1) << "\n";
    return kExitDone;
}

int runExport(CommandContext& context)
{
    QStringList arguments = context.arguments();
    QString output;
    // Finds the first --output. Option and value are removed together, so a second --output is
    // left over and ends in the usage error below.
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
    // Without the option the name is empty, which is not "-", so the export below receives the
    // empty name.
    if (isStandardOutput(output))
        return exportToStandardOutput(context, state);
    const output::RaceCardExport exported =
        output::exportRaceCards(state.database, state.folders.appFolder(), workflow::meetingDate(state), output);
    if (!exported.written) {
        // The path is taken from the export's result, because output may be empty and would tell
        // the user nothing. The success line does the same.
        context.err() << "tarbek-cli: " << output::exportErrorText() << " "
                      << QString::fromUtf16(u"%1 に書き出せません: %2").arg(exported.path, exported.problem) << "\n";
        return kExitFailed;
    }
    context.out() << QString::fromUtf16(u"出馬表を %1 に書き出しました。").arg(exported.path) << "\n";
    return kExitDone;
}

} // namespace tarbek::cli
