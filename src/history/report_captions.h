#pragma once

#include "history/history_report.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tarbek::history {

// The report's names for the screen, the files and the command line: what
// each grouping, formation and filter choice is called.

// A grouping of the report: its caption (the table's first column and the
// choice on screen), its name for `tarbek-cli report --by`, and a sentence
// that says which rank it is.
struct GroupingInfo {
    Grouping grouping = Grouping::TotalRateRank;
    QString caption;
    QString commandName;
    QString explanation;
};

// Every grouping, in the order offered.
const QList<GroupingInfo>& groupings();

// A line's name in the table: its rank, for 印 the mark ("印なし" for the
// runners without one), for 期待値 the band.
QString rankCaption(Grouping grouping, int rank);
const GroupingInfo& groupingInfo(Grouping grouping);
QString groupingCaption(Grouping grouping); // 総合率順位, 予想人気, RT順位, WP順位

// 80%未満, 80～100%, 100～120%, 120%以上 (bands 1 to 4).
QString expectedValueBandCaption(int band);

QString formationCaption(Formation formation); // 馬連, ３連複, 馬単, ３連単
// Over the formations table: the tickets come from the card's order,
// whatever the grouping.
QString formationsNote();

QString distanceBandCaption(DistanceBand band);

// The odds patterns of the filter (1, 3, 4) and the name of each: what the
// favourite's forecast win odds were.
const QList<int>& oddsPatterns();
QString oddsPatternCaption(int pattern);

// Class codes from the newcomer races up to the open class (their names:
// codes::raceClassName).
QStringList sortedRaceClasses(QStringList classCodes);

// Venue names in the JRA's order of venues (札幌 … 小倉, codes 01 to 10);
// names it does not know go last.
QStringList sortedVenues(QStringList venues);

} // namespace tarbek::history
