#pragma once

#include "import/record_layout.h"

#include <QString>

#include <optional>
#include <span>

namespace tarbek::import {

// The forecast-odds file (KOL_ODS.kd2 / KOL_ODS.kd3): one record per race, the
// same layout in both formats.
inline constexpr int kOddsRecordLength = 1504;

// Race part. The venue code and the race number are the first two and the
// last two characters of the race code.
inline constexpr FieldPlace kOddsRaceCode{1, 12, Conversion::Text};     // RACECD
inline constexpr FieldPlace kOddsVenueCode{1, 2, Conversion::Text};     // basyo, as its "BASYO" label
inline constexpr FieldPlace kOddsRaceNumber{11, 2, Conversion::Number}; // rno
inline constexpr FieldPlace kOddsDate{13, 8, Conversion::Text};         // ymd, yyyymmdd
inline constexpr FieldPlace kOddsRunnerCount{110, 2, Conversion::Number};

// A run of equal odds fields, one per horse number or horse pair.
struct OddsSlotArea {
    int start = 0; // 1-based byte of slot 1
    int fieldLength = 0;
    int slotCount = 0;

    constexpr int slotStart(int slot) const { return start + fieldLength * (slot - 1); }
};

// Forecast win odds in tenths, slot n for horse number n.
inline constexpr OddsSlotArea kWinOddsArea{162, 5, 18};

// The two areas of forecast pair (馬連) odds: a race of up to eight runners
// fills 36 slots for the pairs 1 ≤ i ≤ j ≤ 8, equal numbers included; a larger
// race fills 153 slots for the pairs 1 ≤ i < j ≤ 18.
enum class PairArea { UpToEightRunners, NineOrMoreRunners };
inline constexpr OddsSlotArea kSmallPairArea{252, 5, 36};
inline constexpr OddsSlotArea kLargePairArea{432, 7, 153};

PairArea pairAreaFor(qint64 runnerCount);
const OddsSlotArea& slotArea(PairArea area);

struct HorsePair {
    int first = 0; // the smaller horse number
    int second = 0;

    friend bool operator==(const HorsePair&, const HorsePair&) = default;
};

// The pairs of an area in slot order: element m − 1 is the pair of slot m.
std::span<const HorsePair> pairSlots(PairArea area);

// Win odds of one field: nothing for "-" (no runner), 50.0 for "*", 9999.9 for
// a blank or zero field, else the field ÷ 10. Half-width blanks around the
// field are ignored.
std::optional<double> forecastWinOdds(const QString& field);

// Pair odds of one field: nothing for "-" (no pair), 100.0 for "*" in the
// 36-slot area and 1000.0 in the 153-slot area, else the field ÷ 10 (a blank
// field gives 0).
std::optional<double> forecastPairOdds(const QString& field, PairArea area);

} // namespace tarbek::import
