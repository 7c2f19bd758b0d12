#pragma once

#include "history/history_report.h"
#include "history/report_table.h"

#include <QJsonObject>

namespace tarbek::history {

// What `report` prints as text, as one JSON object (help/cli.html shows the
// shape):
//   "summary":    the summary's figures by their keys (SummaryField), the
//                 filter's choices null when not chosen
//   "grouping":   {"name": "rank", "caption": "総合率順位"}
//   "ranks":      a row per rank: rank, caption, runners, wins, seconds,
//                 thirds, win_stakes, place_stakes (runners staked 100 yen),
//                 win_return, place_return (yen), and the rates in percent
//                 win_rate, top_two_rate, top_three_rate, win_recovery,
//                 place_recovery
//   "formations": a row per formation: name, races, tickets, cost, payback
//                 (yen), hits, and hit_rate and recovery in percent
// The figures are numbers at full precision, not the text's rounded ones.
QJsonObject reportJson(const Report& report, const ReportTable& table);

} // namespace tarbek::history
