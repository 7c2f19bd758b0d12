#include "cli/command.h"
#include "cli/listed_archive.h"
#include "cli/text_observer.h"

#include "import/archive_listing.h"
#include "import/day_import.h"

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
    state.applyAdditions = arguments.removeAll(QStringLiteral("--additions")) > 0;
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
    const import::ImportOutcome outcome = import::importRaceDay(state, archive, format, observer);
    if (outcome != import::ImportOutcome::Imported)
        return 1;
    // A reader that missed its record file has said so; the day is incomplete.
    return observer.messagesShown() == 0 ? 0 : 1;
}

} // namespace tarbek::cli
