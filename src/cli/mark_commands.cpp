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
    QString raceCode;
    int horseNumber = 0;
    QString horseCode;
    QString horseName;
};

std::optional<NamedRunner> namedRunner(CommandContext& context, const QStringList& arguments)
{
    bool raceOk = false;
    bool numberOk = false;
    const int race = arguments.value(1).toInt(&raceOk);
    const int number = arguments.value(2).toInt(&numberOk);
    if (!raceOk || !numberOk)
        return std::nullopt;
    app::AppState& state = context.openState();
    const auto found = findRaceOfTheDay(state.database, arguments.at(0), race);
    if (!found)
        throw std::runtime_error(
            QStringLiteral("no race %1 at %2 on the imported day").arg(race).arg(arguments.at(0)).toStdString());
    const db::Snapshot runner = state.database.query(
        QStringLiteral("SELECT UMACD, KBAMEI FROM W_DEN2 WHERE RACECD = ? AND umaban = ?"), {found->raceCode, number});
    if (runner.isEmpty())
        throw std::runtime_error(
            QStringLiteral("no horse number %1 in %2 %3R").arg(number).arg(found->venue).arg(race).toStdString());
    return NamedRunner{found->raceCode, number, common::trimHalfWidth(runner.value(QStringLiteral("UMACD")).toString()),
                       common::trimHalfWidth(runner.value(QStringLiteral("KBAMEI")).toString())};
}

} // namespace

int runMark(CommandContext& context)
{
    const QStringList& arguments = context.arguments();
    const auto runner = arguments.size() == 3 || arguments.size() == 4 ? namedRunner(context, arguments) : std::nullopt;
    const QString mark = arguments.value(3);
    if (!runner || (arguments.size() == 4 && mark != u"-" && !codes::userMarks().contains(mark))) {
        context.err() << "usage: tarbek-cli [--folder DIR] mark VENUE RACE HORSE_NUMBER ["
                      << codes::userMarks().join(u'|')
                      << "|-]\n  without a mark: shows the runner's mark; - clears it\n";
        return 2;
    }
    app::AppState& state = context.openState();
    if (arguments.size() == 4)
        workflow::markRunner(state, runner->raceCode, runner->horseNumber, mark == u"-" ? QString() : mark,
                             context.clock().now());
    const QString shown = workflow::userMarksOfRace(state, runner->raceCode).value(runner->horseNumber);
    context.out() << runner->horseNumber << " " << runner->horseName << " "
                  << (shown.isEmpty() ? QStringLiteral("-") : shown) << "\n";
    return 0;
}

int runNote(CommandContext& context)
{
    const QStringList& arguments = context.arguments();
    const auto runner = arguments.size() >= 3 ? namedRunner(context, arguments) : std::nullopt;
    if (!runner) {
        context.err() << "usage: tarbek-cli [--folder DIR] note VENUE RACE HORSE_NUMBER [TEXT|-]\n"
                         "  without a text: shows the horse's note; - removes it\n";
        return 2;
    }
    app::AppState& state = context.openState();
    if (arguments.size() > 3) {
        const QString text = arguments.mid(3).join(u' ');
        workflow::noteHorse(state, runner->horseCode, text == u"-" ? QString() : text, context.clock().now());
    }
    context.out() << runner->horseName << ": " << workflow::noteOfHorse(state, runner->horseCode) << "\n";
    return 0;
}

int runWatch(CommandContext& context)
{
    if (!context.arguments().isEmpty()) {
        context.err() << "usage: tarbek-cli [--folder DIR] watch\n";
        return 2;
    }
    catchUpBeforeReading(context);
    for (const workflow::WatchedRunner& runner : workflow::watchList(context.openState()))
        context.out() << runner.venue << " " << runner.race << "R " << runner.horseNumber << " " << runner.horseName
                      << "\t" << runner.note << "\n";
    return 0;
}

} // namespace tarbek::cli
