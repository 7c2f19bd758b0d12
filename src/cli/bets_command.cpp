/*
 * Prints the probabilities of the combinations of one bet type for a single race. Options are
 * taken out of a copy of the arguments until the two that name the race remain. The race is then
 * looked up, its live odds read from the card, and the probabilities computed with the help of the
 * history. Each of these stages can end the command with its own message on the error stream,
 * which leaves the standard output empty.
 */
#include "cli/command.h"
#include "cli/race_argument.h"

#include "bets/bet_probabilities.h"
#include "bets/bet_types.h"
#include "bets/bets_output.h"
#include "bets/race_bets.h"
#include "display/race_card.h"
#include "history/forecast_store.h"
#include "workflow/history_reading.h"

namespace tarbek::cli {

namespace {

int betsUsage(CommandContext& context, const QString& problem)
{
    return usageError(context, problem, QStringLiteral("--type: ") + bets::commandNames());
}

} // namespace

int runBets(CommandContext& context)
{
    QStringList arguments = context.arguments();
    // removeAll returns how many it removed, so the flag may stand anywhere and be repeated.
    const bool json = arguments.removeAll(QStringLiteral("--json")) > 0;
    const bool csv = arguments.removeAll(QStringLiteral("--csv")) > 0;
    if (json && csv)
        return betsUsage(context, QString::fromUtf16(u"--json と --csv は同時に指定できません"));
    std::optional<bets::BetType> type;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--type")); at >= 0) {
        if (at + 1 >= arguments.size())
            return betsUsage(context, QString::fromUtf16(u"--type の値がありません"));
        type = bets::betTypeNamed(arguments.at(at + 1));
        if (!type)
            return betsUsage(context,
                             QString::fromUtf16(u"--type の値が正しくありません: %1").arg(arguments.at(at + 1)));
        // The value goes with its option, or it would be counted among the race's arguments. A
        // second --type stays in the list and is refused below as an unknown option.
        arguments.remove(at, 2);
    }
    if (!type)
        return betsUsage(context, QString::fromUtf16(u"--type で券種を指定してください"));
    for (const QString& argument : arguments) {
        if (argument.startsWith(u"--"))
            return betsUsage(context, QString::fromUtf16(u"不明なオプションです: %1").arg(argument));
    }
    // Stays false unless exactly two arguments remain and the second is an integer, so one test
    // covers a wrong count and a wrong number.
    bool numberOk = false;
    const int race = arguments.size() == 2 ? arguments.at(1).toInt(&numberOk) : 0;
    if (!numberOk)
        return usageError(context, {}, raceArgumentsHint());

    // All checks of the arguments lie before this, so a typing slip costs no reading.
    catchUpBeforeReading(context);
    app::AppState& state = context.openState();
    const QString wanted = arguments.at(0);
    const std::optional<RaceOfTheDay> found = findRaceOfTheDay(state.database, wanted, race);
    if (!found) {
        context.err() << "tarbek-cli: " << missingRaceText(state.database, wanted, race) << "\n";
        return kExitFailed;
    }
    db::Database* history = workflow::historyForReading(state);
    if (!history) {
        context.err() << "tarbek-cli: "
                      << QString::fromUtf16(u"履歴がないため確率を計算できません（import-all で作成されます）") << "\n";
        return kExitFailed;
    }
    // The live odds of the card, as its 勝率 go by them.
    const display::RaceCardView view = display::sp_set(state.database, found->raceCode, false);
    // Lives for this one call, as the command computes a single race.
    history::WeekModelCache models;
    const bets::RaceBets raceBets = bets::raceBets(*history, found->raceCode, view.liveOdds, models);
    // Here the race as a whole has no probabilities; the table further down can still be
    // unavailable for the chosen type alone.
    if (!raceBets.unavailable.isEmpty()) {
        context.err() << "tarbek-cli: " << raceBets.unavailable << "\n";
        return kExitFailed;
    }
    const bets::BetTable table = bets::betTable(raceBets.field, *type);
    if (!table.unavailable.isEmpty()) {
        context.err() << "tarbek-cli: " << table.unavailable << "\n";
        return kExitFailed;
    }
    if (json) {
        context.out() << QString::fromUtf8(bets::betTableJson(table));
        return kExitDone;
    }
    if (csv) {
        context.out() << QString::fromUtf8(bets::betTableCsv(table));
        return kExitDone;
    }
    context.out() << raceBets.date << " " << found->venue << " " << race << "R (" << found->raceCode << ")\n";
    // Printed with three decimals, so a power of exactly 1 reads 1.000. This heading is for the
    // text form; JSON and CSV have returned before it.
    context.out() << QString::fromUtf16(u"着順の指数：2着 %1・3着 %2（1 で Harville の式）")
                         .arg(raceBets.field.secondPower, 0, 'f', 3)
                         .arg(raceBets.field.thirdPower, 0, 'f', 3)
                  << "\n";
    for (const QString& line : bets::betTableLines(table))
        context.out() << line << "\n";
    return kExitDone;
}

} // namespace tarbek::cli
