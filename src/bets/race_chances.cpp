/*
 * Works out the betting figures for a race about to be drawn and keeps them for later readers.
 * addTo drives it: it clears what was kept of the previous race, sizes the stakes from the
 * forecast and odds it is given, notes which combinations paid, then reads the history for the
 * probabilities and builds the tables behind the formation and payout chances. The stakes and paid
 * combinations come before the history is opened, so both remain when it is absent or unreadable.
 */
#include "bets/race_chances.h"

#include "bets/result_panel_chances.h"

#include <QLocale>

#include <cmath>
#include <exception>

namespace tarbek::bets {

namespace {

// ¼ reads better than 0.25; other fractions are shown as they are.
QString fractionText(double fraction)
{
    // Multiplies back and compares with 1, with a tolerance for rounding: 0.25 * 4 gives 1 and
    // reads 1/4, while 0.3 matches no denominator and stays 0.3.
    for (int denominator : {2, 3, 4, 5, 8, 10}) {
        if (std::abs(fraction * denominator - 1) < 1e-9)
            return QStringLiteral("1/%1").arg(denominator);
    }
    return QString::number(fraction, 'g', 3);
}

} // namespace

QString stakeRulesText(const StakeRules& rules)
{
    return QString::fromUtf16(u"資金 %1円・ケリーの %2・1レース上限 %3%")
        .arg(QLocale(QLocale::Japanese).toString(rules.bank), fractionText(rules.fraction),
             QString::number(100 * rules.raceCap, 'g', 3));
}

display::CardStakes cardStakes(const forecast::RaceForecast& forecast, const display::WinOdds& odds,
                               const StakeRules& rules)
{
    display::CardStakes card;
    card.rules = stakeRulesText(rules);
    std::vector<KellyCandidate> runners;
    for (auto runner = forecast.runners.cbegin(); runner != forecast.runners.cend(); ++runner) {
        const auto offered = odds.byHorse.constFind(runner.key());
        // Kelly needs a price for each candidate, so a runner without odds is left out like a
        // scratched one.
        if (runner->scratched || offered == odds.byHorse.constEnd())
            continue;
        runners.push_back({.horseNumber = runner.key(), .probability = runner->win, .odds = offered.value()});
    }
    if (runners.empty())
        return card;
    const StakePlan plan = winStakes(runners, rules);
    card.problem = plan.problem;
    card.total = plan.total;
    card.capped = plan.capped;
    for (const Stake& stake : plan.stakes)
        card.yen.insert(stake.horseNumber, stake.yen);
    return card;
}

RaceChances::RaceChances(std::function<db::Database*()> history, std::function<StakeRules()> rules)
    : m_history(std::move(history)), m_rules(std::move(rules))
{
}

void RaceChances::addTo(display::RaceOnScreen& race, const QString& raceCode, const QHash<int, float>& liveOdds,
                        const forecast::RaceForecast& forecast, const display::WinOdds& odds)
{
    m_raceCode = raceCode;
    m_bets = {};
    m_tables.clear();
    m_paid.clear();
    display::showStakes(race.card, cardStakes(forecast, odds, m_rules()));
    for (BetType type : allBetTypes()) {
        const QStringList paid = paidCombinations(race.payouts, type);
        if (!paid.isEmpty())
            m_paid.insert(int(type), paid);
    }
    // The chances are extras, like the forecast they come from: a history
    // that cannot be read leaves the race drawn without them.
    try {
        db::Database* history = m_history();
        if (!history) {
            m_bets.unavailable = QString::fromUtf16(u"履歴がないため確率を計算できません");
            return;
        }
        m_bets = bets::raceBets(*history, raceCode, liveOdds, m_models);
    } catch (const std::exception& error) {
        qWarning("tarbek: the chances of the bets are not shown: %s", error.what());
        m_bets = {};
        m_bets.unavailable = QString::fromUtf16(u"履歴を読めないため確率を計算できません");
        return;
    }
    // With a reason set the tables stay empty: the formation captions then get that reason as
    // their tooltip, and the payouts are left as they are.
    if (m_bets.unavailable.isEmpty())
        m_tables = everyBetTable(m_bets.field);
    showFormationChances(race.suggestions, race.formations, m_tables, m_bets.unavailable);
    showPayoutChances(race.payouts, m_tables);
}

} // namespace tarbek::bets
