#pragma once

#include "demo/demo_day.h"

#include <vector>

namespace tarbek::demo {

// One paying entry of a race's results: the results column stem (tan, fuk,
// wak, uma, wid, ut, f3, t3), the combination text as the file holds it,
// the payout for 100 yen and the combination's popularity (0 where the file
// has none).
struct DemoPayout {
    QString stem;
    QString combination;
    qint64 yen = 0;
    int popularity = 0;
};

// The result of one race: the horse numbers in finishing order and the
// payouts. The order is drawn from the runners' true strengths
// (Plackett–Luce: each place goes to one of those left with the chance its
// strength gives among them), which neither the records nor the market know
// whole, so the favourite wins about three races in ten. Each payout is what
// the pools pay by the forecast odds: 100 yen divided by the combination's
// chance (Harville's model over the odds' win chances), less the pool's take
// (20 % for 単勝 and 複勝, 22.5 % for 枠連, 馬連 and ワイド, 25 % for 馬単 and
// ３連複, 27.5 % for ３連単), in tens of yen and at least 100; no ticket that
// needs more of the race pays less than one that needs less (３連複 at least
// the 馬連 of its first two, ３連単 at least ３連複 and 馬単, 馬単 at least
// 馬連, ワイド of the first two at most 馬連, 複勝 of the winner at most its
// 単勝). A bettor who picks at random gets back about what the take leaves.
// Races with fewer than three runners have no result. Each race draws from
// its own random stream (seed, date, venue, race), so the same day gives the
// same results.
struct DemoRaceResult {
    std::vector<int> order;
    std::vector<DemoPayout> payouts;
};
DemoRaceResult raceResult(const DemoDay& day, int venueIndex, int raceIndex);

// The results file of the day (kol_sei1), one record per race with the
// payouts of every bet type.
DemoFile resultsFile(const DemoDay& day, import::RecordFormat format);

// abYYMMDD.LZH (KD2) or kd3_ibYYMMDD.LZH (KD3).
QString resultsArchiveName(const QDate& date, import::RecordFormat format);

// The results archive of the day, holding resultsFile.
DemoArchive resultsArchive(const DemoDay& day, import::RecordFormat format);

} // namespace tarbek::demo
