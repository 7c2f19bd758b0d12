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
// payouts. The order is drawn from the forecast odds (Harville's model: each
// place goes to a runner with the chance its odds give among those left), so
// the favourite wins about a third of the races; each payout is 100 yen
// divided by the combination's chance, less the pool's take (20 % for 単勝
// and 複勝, 22.5 % for 枠連, 馬連 and ワイド, 25 % for 馬単 and ３連複, 27.5 %
// for ３連単), in tens of yen and at least 100. A bettor who picks at random
// gets back about what the take leaves. Races with fewer than three runners
// have no result. Each race draws from its own random stream (seed, date,
// venue, race), so the same day gives the same results.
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
