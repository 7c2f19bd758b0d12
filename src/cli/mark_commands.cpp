/*
 * Lets the user put marks on runners, attach notes to horses and list the runners whose horses
 * have a note. `mark` and `note` share namedRunner(), which turns venue, race and horse number
 * into the codes used for storing. A mark belongs to a runner in one race, a note to the horse's
 * code. Both commands read the value back after the optional change and print it, so the output
 * shows what is stored.
 */
#include "cli/command.h"
#include "cli/race_argument.h"

#include "codes/user_marks.h"
#include "common/clock.h"
#include "common/trim.h"
#include "db/snapshot.h"
#include "workflow/user_marks.h"

namespace tarbek::cli {

namespace {

// The runner a command names: VENUE RACE HORSE_NUMBER of the imported day.
struct NamedRunner {
    // Marks are stored under this code and the horse number.
    QString raceCode;
    int horseNumber = 0;
    // Notes are stored under this code, without race or number.
    QString horseCode;
    QString horseName;
};

// A horse number the race does not have, with the numbers it has.
QString missingHorseText(db::Database& database, const RaceOfTheDay& race, int raceNumber, int number)
{
    const db::Snapshot runners =
        database.query(QStringLiteral("SELECT umaban FROM W_DEN2 WHERE RACECD = ? ORDER BY umaban"), {race.raceCode});
    // The numbers are gathered in ascending order, as the query sorts them, and then worded by
    // numberRanges().
    QList<int> numbers;
    for (qsizetype row = 0; row < runners.rowCount(); ++row)
        numbers << runners.value(row, QStringLiteral("umaban")).toInt();
    return QString::fromUtf16(u"%1 %2R に %3 番の馬はいません。このレースは %4 番です。")
        .arg(race.venue)
        .arg(raceNumber)
        .arg(number)
        .arg(numberRanges(numbers));
}

// Two kinds of failure are kept apart. Numbers that do not parse give nullopt, which the callers
// turn into a usage error; a race or horse that the day does not have throws, with a text that
// tells what was missing.
std::optional<NamedRunner> namedRunner(CommandContext& context, const QStringList& arguments)
{
    bool raceOk = false;
    bool numberOk = false;
    // value() gives an empty string for a missing argument and toInt() refuses that, so at(0)
    // below is reached only with three arguments or more.
    const int race = arguments.value(1).toInt(&raceOk);
    const int number = arguments.value(2).toInt(&numberOk);
    if (!raceOk || !numberOk)
        return std::nullopt;
    app::AppState& state = context.openState();
    const auto found = findRaceOfTheDay(state.database, arguments.at(0), race);
    if (!found)
        throw std::runtime_error(missingRaceText(state.database, arguments.at(0), race).toStdString());
    const db::Snapshot runner = state.database.query(
        QStringLiteral("SELECT UMACD, KBAMEI FROM W_DEN2 WHERE RACECD = ? AND umaban = ?"), {found->raceCode, number});
    if (runner.isEmpty())
        throw std::runtime_error(missingHorseText(state.database, *found, race, number).toStdString());
    // Padding around code and name is cut off here, so that notes are stored and looked up under
    // the same trimmed code.
    return NamedRunner{found->raceCode, number, common::trimHalfWidth(runner.value(QStringLiteral("UMACD")).toString()),
                       common::trimHalfWidth(runner.value(QStringLiteral("KBAMEI")).toString())};
}

} // namespace

int runMark(CommandContext& context)
{
    const QStringList& arguments = context.arguments();
    // Three arguments show the mark, four set or clear it.
    const auto runner = arguments.size() == 3 || arguments.size() == 4 ? namedRunner(context, arguments) : std::nullopt;
    const QString mark = arguments.value(3);
    // The runner has been looked up by now, so a horse that does not exist is reported before an
    // invalid mark is.
    if (!runner || (arguments.size() == 4 && mark != u"-" && !codes::userMarks().contains(mark)))
        return usageError(context, {}, QString::fromUtf16(u"印を省くと今の印を表示し、- で消します"));
    app::AppState& state = context.openState();
    // The dash is only the command line's way to write no mark; it is passed on as an empty
    // string.
    if (arguments.size() == 4)
        workflow::markRunner(state, runner->raceCode, runner->horseNumber, mark == u"-" ? QString() : mark,
                             context.clock().now());
    // A runner without a mark yields an empty string, printed as a dash so that the line keeps its
    // three parts.
    const QString shown = workflow::userMarksOfRace(state, runner->raceCode).value(runner->horseNumber);
    context.out() << runner->horseNumber << " " << runner->horseName << " "
                  << (shown.isEmpty() ? QStringLiteral("-") : shown) << "\n";
    return 0;
}

int runNote(CommandContext& context)
{
    const QStringList& arguments = context.arguments();
    const auto runner = arguments.size() >= 3 ? namedRunner(context, arguments) : std::nullopt;
    if (!runner)
        return usageError(context, {}, QString::fromUtf16(u"TEXT を省くと今のメモを表示し、- で消します"));
    app::AppState& state = context.openState();
    if (arguments.size() > 3) {
        // The text may be typed without quotes: in `note VENUE 3 5 slow start` the words from
        // index 3 on are joined to `slow start`. A lone dash clears the note.
        const QString text = arguments.mid(3).join(u' ');
        workflow::noteHorse(state, runner->horseCode, text == u"-" ? QString() : text, context.clock().now());
    }
    context.out() << runner->horseName << ": " << workflow::noteOfHorse(state, runner->horseCode) << "\n";
    return 0;
}

int runWatch(CommandContext& context)
{
    if (!context.arguments().isEmpty())
        return usageError(context);
    // Must precede the list, so that it is built on a history as current as the lock permits.
    catchUpBeforeReading(context);
    for (const workflow::WatchedRunner& runner : workflow::watchList(context.openState()))
        context.out() << runner.venue << " " << runner.race << "R " << runner.horseNumber << " " << runner.horseName
                      << "\t" << runner.note << "\n";
    return 0;
}

} // namespace tarbek::cli
