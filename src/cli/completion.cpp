/*
 * Works out the words a shell may offer at one position of a command line. Leading options are
 * passed over first; if that reaches the current word, the global options and the command names
 * are offered. Otherwise the word found there is looked up in commands(), and its options are
 * joined by venues, race numbers or archive names, depending on how many plain arguments precede
 * the current word. An unknown command yields an empty list, and a database that cannot be read
 * merely adds no venues.
 */
#include "cli/completion.h"

#include "cli/command.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "import/archive_listing.h"
#include "results/results_registration.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace tarbek::cli {

namespace {

// The options a command's usage line names, such as --csv or --every.
QStringList optionsOf(const Command& command)
{
    QStringList options;
    static const QRegularExpression option(QStringLiteral("--[a-z-]+"));
    // The usage `odds [--yes] | odds --every MINUTES [--until HH:MM]` gives --yes, --every and
    // --until. The check below keeps an option that is named twice from being offered twice.
    for (const QRegularExpressionMatch& match : option.globalMatch(QString::fromUtf8(command.usage))) {
        if (!options.contains(match.captured()))
            options << match.captured();
    }
    return options;
}

// The venues of the imported day, read without creating or changing the
// database (none when there is none yet).
QStringList venuesOfTheDay(const QString& folder)
{
    const app::AppFolders folders(folder);
    if (!QFileInfo::exists(folders.dbPath()))
        return {};
    try {
        db::Database database;
        database.open(folders.dbPath(), db::Database::Access::ReadOnly);
        const db::Snapshot venues = database.query(QStringLiteral("SELECT kaisaiti FROM T_kaisaiti ORDER BY kno"));
        QStringList names;
        for (qsizetype row = 0; row < venues.rowCount(); ++row)
            names << venues.value(row, QStringLiteral("kaisaiti")).toString().trimmed();
        return names;
    } catch (const std::exception&) {
        // An error message would land in the middle of the user's typing, so a database that fails
        // to open or to answer just leaves the venues out.
        return {};
    }
}

} // namespace

// `current` may equal words.size(), for a word not begun yet, but must not exceed it, because the
// words before it are read with at().
QStringList completionCandidates(const QStringList& words, int current, const QString& folder)
{
    QString dataFolder = folder;
    // The words before the current one: options first, then the command and
    // its arguments.
    int index = 1;
    // For `tarbek-cli --folder D card` with current 4, --folder and D are passed over and index
    // stops at 3, the place of `card`. D also replaces the data folder for the lookups below.
    while (index < current && index < words.size() && words.at(index).startsWith(QLatin1String("--"))) {
        if (words.at(index) == QLatin1String("--folder") && index + 1 < words.size()) {
            dataFolder = words.at(index + 1);
            ++index;
        }
        ++index;
    }
    // Greater than is possible too: with the current word being the value of --folder (current 2),
    // the loop skips option and value together and ends at 3.
    if (index >= current) {
        if (current > 1 && words.value(current - 1) == QLatin1String("--folder"))
            return {}; // a folder: the shell completes paths
        QStringList candidates{QStringLiteral("--folder"), QStringLiteral("--quiet"), QStringLiteral("--help"),
                               QStringLiteral("--version")};
        for (const Command& command : commands())
            candidates << QString::fromLatin1(command.name);
        return candidates;
    }

    const QString name = words.at(index);
    const auto found = std::find_if(commands().begin(), commands().end(),
                                    [&](const Command& command) { return name == QLatin1String(command.name); });
    if (found == commands().end())
        return {};
    // The position among the command's own arguments that are not options.
    int position = 0;
    // For `card VENUE 5` with the current word at the 5, one plain argument precedes it, so
    // position is 1 and race numbers are offered.
    for (int i = index + 1; i < current; ++i) {
        if (!words.at(i).startsWith(QLatin1String("--")))
            ++position;
    }
    QStringList candidates = optionsOf(*found);
    const app::AppFolders folders(dataFolder);
    if (name == QLatin1String("card") || name == QLatin1String("odds-history")) {
        if (position == 0)
            candidates << venuesOfTheDay(dataFolder);
        else if (position == 1)
            for (int race = 1; race <= 12; ++race)
                candidates << QString::number(race);
    } else if (name == QLatin1String("import") && position == 0) {
        // Both formats are offered, KD3 first, which is also the order in which
        // findListedArchive() searches.
        const import::RaceCardArchives archives = import::listRaceCardArchives(folders.dataFolder());
        candidates << archives.kd3 << archives.kd2;
    } else if (name == QLatin1String("results") && position == 0) {
        const results::ResultsArchives archives = results::listResultsArchives(folders.dataFolder());
        candidates << archives.kd3 << archives.kd2;
    }
    return candidates;
}

} // namespace tarbek::cli
