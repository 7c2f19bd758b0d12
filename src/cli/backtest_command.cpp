/*
 * Runs a betting rule over the past races from the command line and prints the outcome as text,
 * JSON or CSV. The rule starts from the user's settings, and the option loop overwrites parts of
 * it and fills the race filter. Checks across options follow the loop, and the history is opened
 * after them, so a bad argument ends in a usage error before any data is read. The races are then
 * loaded and handed to the run together with the rule.
 */
#include "cli/command.h"
#include "cli/option_values.h"

#include "app/settings.h"
#include "bets/backtest.h"
#include "bets/backtest_history.h"
#include "bets/bet_types.h"
#include "bets/bets_output.h"
#include "history/history_report.h"
#include "workflow/history_reading.h"

#include <QDate>

#include <cmath>
#include <optional>

namespace tarbek::cli {

namespace {

// Puts the names of the bet types and the three ways of selecting under the given problem, so the
// user sees the choices with the refusal.
int backtestUsage(CommandContext& context, const QString& problem)
{
    return usageError(context, problem,
                      QString::fromUtf16(u"--type: %1　選び方は --ev-min（単勝の期待値 %）、--top（確率の上位 N "
                                         u"点）、--prob-min（確率 %）のどれか一つ")
                          .arg(bets::commandNames()));
}

// A number of the command line; none when the text is not a finite one.
std::optional<double> numberOf(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

} // namespace

int runBacktest(CommandContext& context)
{
    const QStringList& arguments = context.arguments();
    const app::UserSettings settings;
    bets::BacktestRule rule;
    // These three stand unless --bank or --kelly-fraction replaces them; the race cap has no
    // option here and stays the settings' figure.
    rule.stakes.bank = settings.betBank();
    rule.stakes.fraction = settings.kellyFraction();
    rule.stakes.raceCap = settings.raceStakeCap();
    history::ReportFilter filter;
    bool typeGiven = false;
    int selections = 0;
    bool json = false;
    bool csv = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString option = arguments.at(i);
        // The two flags take no value, so they leave the loop's body before the next argument is
        // read as one.
        if (option == u"--json") {
            json = true;
            continue;
        }
        if (option == u"--csv") {
            csv = true;
            continue;
        }
        if (!option.startsWith(u"--"))
            return backtestUsage(context, QString::fromUtf16(u"不明な引数です: %1").arg(option));
        if (i + 1 >= arguments.size())
            return backtestUsage(context, QString::fromUtf16(u"%1 の値がありません").arg(option));
        // Moves past the value as well: for "--top 3" the loop goes on behind the 3.
        const QString value = arguments.at(++i);
        // Parsed for whichever option is at hand, but looked at by the numeric ones alone; a
        // venue's name simply gives none.
        const std::optional<double> number = numberOf(value);
        bool valid = true;
        if (option == u"--type") {
            // An unknown name leaves the type as it was and is refused by the check of valid after
            // the chain. The other branches likewise store a fallback and let that check decide.
            const std::optional<bets::BetType> type = bets::betTypeNamed(value);
            valid = type.has_value();
            rule.type = type.value_or(rule.type);
            typeGiven = true;
        } else if (option == u"--ev-min") {
            valid = number.has_value();
            rule.selection = bets::Selection::ExpectedValue;
            rule.minimumExpectedValue = number.value_or(0);
            // Counts the uses, not the kinds, so both "--ev-min 110 --top 3" and a repeated --top
            // come to 2 and are refused below.
            ++selections;
        } else if (option == u"--top") {
            bool ok = false;
            // Parsed as an integer, so 2.5 is refused where numberOf would take it.
            rule.top = value.toInt(&ok);
            valid = ok;
            rule.selection = bets::Selection::Top;
            ++selections;
        } else if (option == u"--prob-min") {
            valid = number.has_value();
            rule.selection = bets::Selection::Probability;
            rule.minimumProbability = number.value_or(0);
            ++selections;
        } else if (option == u"--stake") {
            valid = value == u"flat" || value == u"kelly";
            rule.staking = value == u"kelly" ? bets::Staking::Kelly : bets::Staking::Flat;
        } else if (option == u"--bank") {
            bool ok = false;
            rule.stakes.bank = value.toLongLong(&ok);
            valid = ok;
        } else if (option == u"--kelly-fraction") {
            valid = number.has_value();
            rule.stakes.fraction = number.value_or(0);
        } else if (option == u"--from" || option == u"--to") {
            valid = isDate(value);
            (option == u"--from" ? filter.from : filter.to) = value;
        } else if (option == u"--venue") {
            filter.venue = value;
        } else if (option == u"--surface") {
            valid = value == u"芝" || value == u"ダ";
            filter.surface = value;
        } else if (option == u"--distance") {
            const std::optional<history::DistanceBand> band = distanceBandNamed(value);
            valid = band.has_value();
            filter.distance = band.value_or(filter.distance);
        } else if (option == u"--class") {
            filter.classCode = value;
        } else if (option == u"--pattern") {
            // Text that is no number becomes 0, which is not among the accepted patterns.
            filter.oddsPattern = value.toInt();
            valid = filter.oddsPattern == 1 || filter.oddsPattern == 3 || filter.oddsPattern == 4;
        } else if (option == u"--odds-min" || option == u"--odds-max") {
            // The limits must be above 0. They go straight into the rule, whereas
            // StrategyPage::run copies them from its filter.
            valid = number.has_value() && *number > 0;
            (option == u"--odds-min" ? rule.oddsMin : rule.oddsMax) = number.value_or(0);
        } else {
            return backtestUsage(context, QString::fromUtf16(u"不明なオプションです: %1").arg(option));
        }
        if (!valid)
            return backtestUsage(context, QString::fromUtf16(u"%1 の値が正しくありません: %2").arg(option, value));
    }
    if (!typeGiven)
        return backtestUsage(context, QString::fromUtf16(u"--type で券種を指定してください"));
    if (selections != 1)
        return backtestUsage(
            context, QString::fromUtf16(u"買い目の選び方（--ev-min、--top、--prob-min）を一つ指定してください"));
    if (json && csv)
        return backtestUsage(context, QString::fromUtf16(u"--json と --csv は同時に指定できません"));
    // A fraction of Kelly's stake outside (0, 1] is refused whatever the
    // staking, so that a typing slip is not quietly ignored.
    if (const QString problem = bets::stakeRulesProblem(bets::StakeRules{.bank = std::max<qint64>(rule.stakes.bank, 1),
                                                                         .fraction = rule.stakes.fraction,
                                                                         .raceCap = rule.stakes.raceCap});
        !problem.isEmpty())
        return backtestUsage(context, problem);
    // The check before this one raises the bank to at least 1, so that it judges the fraction and
    // the cap; here the rule goes in with the bank as given.
    if (const QString problem = bets::backtestRuleProblem(rule); !problem.isEmpty())
        return backtestUsage(context, problem);

    // Comes before the history is opened, so that the run reads what the catching up has brought
    // in.
    catchUpBeforeReading(context);
    app::AppState& state = context.openState();
    db::Database* history = workflow::historyForReading(state);
    // A missing history is a failure and not a usage error: the arguments were right, so no hint
    // on options is printed.
    if (!history) {
        context.err() << "tarbek-cli: "
                      << QString::fromUtf16(u"履歴がないため検証できません（import-all で作成されます）") << "\n";
        return kExitFailed;
    }
    const std::vector<bets::BacktestRace> races = bets::loadBacktestRaces(*history, filter, rule.type);
    const bets::BacktestResult result = bets::runBacktest(races, rule);
    if (json) {
        // JSON and CSV go out as they were built, with no line break added; the plain text gets
        // one per line.
        context.out() << QString::fromUtf8(bets::backtestJson(result));
    } else if (csv) {
        context.out() << QString::fromUtf8(bets::backtestCsv(result));
    } else {
        for (const QString& line : bets::backtestLines(result, rule))
            context.out() << line << "\n";
    }
    return kExitDone;
}

} // namespace tarbek::cli
