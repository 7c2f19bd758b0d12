#pragma once

#include "demo/demo_day.h"

namespace tarbek::demo {

// The results file of the day (kol_sei1), one record per race with the
// payouts of every bet type. The finishing order follows the forecast odds
// with a fixed twist per race, so that favourites mostly win.
DemoFile resultsFile(const DemoDay& day, import::RecordFormat format);

// abYYMMDD.LZH (KD2) or kd3_ibYYMMDD.LZH (KD3).
QString resultsArchiveName(const QDate& date, import::RecordFormat format);

// The results archive of the day, holding resultsFile.
DemoArchive resultsArchive(const DemoDay& day, import::RecordFormat format);

} // namespace tarbek::demo
