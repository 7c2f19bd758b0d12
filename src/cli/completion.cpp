#include "cli/completion.h"

#include "cli/command.h"
#include "cli/command_usage.h"
#include "cli/race_argument.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "import/archive_listing.h"
#include "rating/lookup_tables.h"
#include "results/results_registration.h"

#include <QFileInfo>

#include <algorithm>
#include <functional>

namespace tarbek::cli {

namespace {

// Runs `read` on the race database of the folder, opened read-only so that
// nothing is created or changed; nothing when there is no database yet or it
// cannot be read.
QStringList readDatabase(const QString& folder, const std::function<QStringList(db::Database&)>& read)
{
    const app::AppFolders folders(folder);
    if (!QFileInfo::exists(folders.dbPath()))
        return {};
    try {
        db::Database database;
        database.open(folders.dbPath(), db::Database::Access::ReadOnly);
        return read(database);
    } catch (const std::exception&) {
        return {};
    }
}

// The venues of the imported day.
QStringList venuesOfTheDay(const QString& folder)
{
    return readDatabase(folder, [](db::Database& database) {
        const db::Snapshot venues = database.query(QStringLiteral("SELECT kaisaiti FROM T_kaisaiti ORDER BY kno"));
        QStringList names;
        for (qsizetype row = 0; row < venues.rowCount(); ++row)
            names << venues.value(row, QStringLiteral("kaisaiti")).toString().trimmed();
        return names;
    });
}

// The horse numbers of a race of the imported day, in order.
QStringList horseNumbers(const QString& folder, const QString& venue, int race)
{
    return readDatabase(folder, [&](db::Database& database) {
        QStringList numbers;
        const std::optional<RaceOfTheDay> found = findRaceOfTheDay(database, venue, race);
        if (!found)
            return numbers;
        const db::Snapshot runners = database.query(
            QStringLiteral("SELECT umaban FROM W_DEN2 WHERE RACECD = ? ORDER BY umaban"), {found->raceCode});
        for (qsizetype row = 0; row < runners.rowCount(); ++row)
            numbers << QString::number(runners.value(row, QStringLiteral("umaban")).toInt());
        return numbers;
    });
}

// What a placeholder of a usage line stands for, where the program knows
// it: the day's venues and races, a race's horses, the data folder's
// archives, the lookup tables. A FILE or DIR is the shell's to complete.
QStringList valuesOf(const QString& placeholder, const QString& commandName, const QStringList& earlier,
                     const QString& folder)
{
    if (placeholder == u"FILE")
        return {QString::fromLatin1(kCompleteFiles)};
    if (placeholder == u"DIR")
        return {QString::fromLatin1(kCompleteFolders)};
    if (placeholder == u"VENUE")
        return venuesOfTheDay(folder);
    if (placeholder == u"RACE") {
        // In the order of the races: the shell is told not to sort them.
        QStringList races;
        for (int race = 1; race <= 12; ++race)
            races << QString::number(race);
        return races;
    }
    if (placeholder == u"HORSE_NUMBER" && earlier.size() >= 2)
        return horseNumbers(folder, earlier.at(0), earlier.at(1).toInt());
    if (placeholder == u"TABLE")
        return rating::maintainedLookupTables();
    if (placeholder == u"NAME") {
        const app::AppFolders folders(folder);
        if (commandName == u"import") {
            const import::RaceCardArchives archives = import::listRaceCardArchives(folders.dataFolder());
            return archives.kd3 + archives.kd2;
        }
        if (commandName == u"results") {
            const results::ResultsArchives archives = results::listResultsArchives(folders.dataFolder());
            return archives.kd3 + archives.kd2;
        }
    }
    return {};
}

} // namespace

QStringList completionCandidates(const QStringList& words, int current, const QString& folder)
{
    QString dataFolder = folder;
    // The words before the current one: options first, then the command and
    // its arguments.
    int index = 1;
    while (index < current && index < words.size() && words.at(index).startsWith(QLatin1String("--"))) {
        if (words.at(index) == QLatin1String("--folder") && index + 1 < words.size()) {
            dataFolder = words.at(index + 1);
            ++index;
        }
        ++index;
    }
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
    const CommandUsage usage = usageOf(*found);
    // The command's own words so far: the options given, and the arguments
    // that are not options or their values.
    QStringList given;
    QStringList arguments;
    for (int i = index + 1; i < current && i < words.size(); ++i) {
        const QString& word = words.at(i);
        if (const UsageOption* option = usage.option(word)) {
            given << word;
            if (option->takesValue())
                ++i;
        } else if (!word.startsWith(u'-') || word == u"-") {
            arguments << word;
        }
    }
    // The value of the option just typed.
    if (const UsageOption* option = usage.option(words.value(current - 1)); option && option->takesValue()) {
        // A file ("FILE|-") is the shell's to complete, "-" among them.
        const QStringList values = valuesOf(option->placeholder, name, arguments, dataFolder);
        return values.contains(QString::fromLatin1(kCompleteFiles)) ? values : option->choices + values;
    }
    QStringList candidates;
    // The arguments at this place in each form of the command (odds has two).
    for (const QList<UsageArgument>& form : usage.forms) {
        if (arguments.size() >= form.size())
            continue;
        const UsageArgument& argument = form.at(arguments.size());
        for (const QString& value : argument.choices + valuesOf(argument.placeholder, name, arguments, dataFolder)) {
            if (!candidates.contains(value))
                candidates << value;
        }
    }
    for (const UsageOption& option : usage.options) {
        if (!given.contains(option.name))
            candidates << option.name;
    }
    candidates << QStringLiteral("--help");
    return candidates;
}

} // namespace tarbek::cli
