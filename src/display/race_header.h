#pragma once

#include "display/colour.h"

#include <QString>

#include <array>
#include <optional>

namespace tarbek::db {
class Database;
}

namespace tarbek::display {

// Text and style of one header label above the race card. An invalid colour
// keeps the label's default.
struct HeaderLabel {
    QString text;
    Colour background;
    Colour foreground;
    bool bold = false;
    bool framed = false;
    bool larger = false; // a larger font than the other labels
    QString toolTip;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// What the race row of W_DEN1 puts above the card.
struct RaceHeaderLabels {
    HeaderLabel Label4;                // start time HASOU
    std::array<HeaderLabel, 4> Label1; // course and name, conditions, pace, comment
    // Which race it is, beside the race's own heading: the venue, the race
    // number and the field size ("東京 11R　16頭").
    HeaderLabel raceIdentity;
    QString CurJyoken1; // class code JYOKEN1 of the race
};

// The result of Read_DEN1. An empty optional leaves the current value as it
// is: the labels and CurJyoken1 when the race has no W_DEN1 row, LateRaceFrom
// when no venue is selected.
struct RaceHeader {
    std::optional<RaceHeaderLabels> labels;
    std::optional<int> LateRaceFrom; // races of the venue minus 3, at least 0
};

// The header labels of race CurRno at the venue whose race-code prefix is
// CurRacecd.
RaceHeader Read_DEN1(db::Database& database, const QString& CurRacecd, int CurRno);

// "東京 11R　16頭": the venue, the race number and, when known, the number
// of runners.
QString raceIdentityText(const QString& venue, int raceNumber, int runners);

// The grade text of a W_DEN1 grade code: ＧⅠ, ＧⅡ, ＧⅢ or empty.
QString gradeText(const QString& grade);

} // namespace tarbek::display
