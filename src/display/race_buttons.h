#pragma once

#include "display/colour.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <optional>

namespace tarbek::db {
class Database;
}

namespace tarbek::display {

// The meeting, venue and race selection of the main window as data.

inline constexpr int kVenueButtons = 3;
inline constexpr int kRaceButtons = 12;

// The race code of race CurRno at the venue whose race-code prefix is
// CurRacecd: the prefix followed by the race number in two digits.
QString raceCodeFor(const QString& CurRacecd, int CurRno);

// GetKaisaibi: the meeting date (kaisaibi of the first T_kaisaibiM row); an
// empty optional when the table is empty, which leaves CurKaisaibi as it is.
std::optional<QString> GetKaisaibi(db::Database& database);

// The text of the meeting-date label Lblkaisaibi: "開催日：2000年04月09日".
QString kaisaibiLabelText(const QString& CurKaisaibi);

// One shown venue button OptKaisai(i): its caption (the venue name) and the
// race-code prefix of its races.
struct VenueButton {
    QString caption;
    QString racePrefix;
    bool operator==(const VenueButton&) const = default;
};

// GetKaisaichi: the venues of the day in T_kaisaiti order (kno), at most
// three; buttons beyond the list are hidden and have no caption.
QList<VenueButton> GetKaisaichi(db::Database& database);

// One race button OptRace(i), race i + 1. A disabled button has no colour of
// its own (invalid): it keeps what it had.
struct RaceButton {
    bool enabled = false;
    Colour textColour;
    // Post time, surface and distance, race name and class, and what the
    // button's colour says; empty for a disabled button.
    QString toolTip;
    bool operator==(const RaceButton&) const = default;
};

// The text colour of a race button by the odds pattern パターン of its race:
// 1 blue, 2 and 3 light yellow, 4 and 5 magenta, anything else black.
Colour raceButtonColour(const QVariant& pattern);

// SetRno: the race buttons of a venue; a button is enabled when W_DEN1 holds
// its race at that venue. Race numbers outside 1–12 have no button.
std::array<RaceButton, kRaceButtons> SetRno(db::Database& database, const QString& venue);

} // namespace tarbek::display
