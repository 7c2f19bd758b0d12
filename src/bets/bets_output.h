#pragma once

#include "bets/backtest.h"
#include "bets/bet_probabilities.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tarbek::bets {

// How tarbek-cli writes the bets and the back-test: lines of text for a
// reader, CSV for a spreadsheet (UTF-8, a header line of Japanese column
// names) and JSON for scripts (the names the command's help gives).

// A combination as the result panel shows it: 5, 3-6, 5-12, 1-5-12.
QString shownCombination(const CombinationRow& row);

// A probability as text: 12.34%, or three figures below 0.01 % (0.00123%).
QString probabilityText(double probability);

// The table, most likely first: 順位, 組番, 確率, 適正オッズ; or why there
// are none.
QStringList betTableLines(const BetTable& table);
// 組番 (as the payouts give it), 確率 (a decimal), 適正オッズ.
QByteArray betTableCsv(const BetTable& table);
// An array of {"combination", "probability", "fair_odds"} (fair_odds null
// for a combination without a chance).
QByteArray betTableJson(const BetTable& table);

// The rule in words, for the report's heading: "単勝 期待値 110 % 以上 定額
// 100 円".
QString ruleText(const BacktestRule& rule);

QStringList backtestLines(const BacktestResult& result, const BacktestRule& rule);
// One line per ticket bought: 日付, レース, 組番, 確率, オッズ, 賭け金, 払戻,
// 資金.
QByteArray backtestCsv(const BacktestResult& result);
// An object with bets, hits, staked, returned, recovery (%), recovery_low,
// recovery_high, baseline_recovery, max_drawdown (yen) and
// races_without_payout, then the rest of the result and the bank curve.
QByteArray backtestJson(const BacktestResult& result);

} // namespace tarbek::bets
