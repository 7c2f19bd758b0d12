#pragma once

#include "bets/bet_probabilities.h"
#include "bets/kelly_stakes.h"
#include "bets/race_bets.h"
#include "display/card_stakes.h"
#include "display/day_on_screen.h"
#include "history/forecast_store.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tarbek::db {
class Database;
}

namespace tarbek::bets {

// The rules in words: "資金 100,000円・ケリーの 1/4・1レース上限 10%".
QString stakeRulesText(const StakeRules& rules);

// The card's 単勝 stakes: Kelly's simultaneous solution (winStakes) over the
// runners of the forecast that run and have odds, at the odds the card's
// 期待値 goes by; the rules' problem instead when they size none.
display::CardStakes cardStakes(const forecast::RaceForecast& forecast, const display::WinOdds& odds,
                               const StakeRules& rules);

// What the bets add to each race the day on screen reads: the stakes on the
// card, the formations' chances in the suggestions and the chance of each
// combination that came in on the result panel. It keeps the race it read
// last, with the tables of every type, for the 「買い目の確率」 view.
class RaceChances : public display::RaceAdditions {
public:
    // The history to read the race's forecast from (null without one) and
    // the stake rules of the settings, asked anew for every race.
    RaceChances(std::function<db::Database*()> history, std::function<StakeRules()> rules);

    void addTo(display::RaceOnScreen& race, const QString& raceCode, const QHash<int, float>& liveOdds,
               const forecast::RaceForecast& forecast, const display::WinOdds& odds) override;

    // The race read last (empty before any) and its bets.
    const QString& raceCode() const { return m_raceCode; }
    const RaceBets& raceBets() const { return m_bets; }
    // Every type's table, in the order of allBetTypes(); empty without a
    // forecast.
    const std::vector<BetTable>& tables() const { return m_tables; }
    // The combinations that came in, by type, as the payouts name them.
    QStringList paid(BetType type) const { return m_paid.value(int(type)); }

private:
    std::function<db::Database*()> m_history;
    std::function<StakeRules()> m_rules;
    history::WeekModelCache m_models;
    QString m_raceCode;
    RaceBets m_bets;
    std::vector<BetTable> m_tables;
    QHash<int, QStringList> m_paid;
};

} // namespace tarbek::bets
