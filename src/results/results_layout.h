#pragma once

#include "import/record_format.h"
#include "import/record_layout.h"

#include <span>

namespace tarbek::results {

// Lengths of one race's record in the results file.
inline constexpr int kResultsRecordLengthKd2 = 2756;
inline constexpr int kResultsRecordLengthKd3 = 3200;
int resultsRecordLength(import::RecordFormat format);

// The results file of an archive: "kol_sei1.kd2" or "kol_sei1.kd3".
QString resultsFileName(import::RecordFormat format);

// The race's key fields. The race code is written for KD3 only; the venue
// code becomes its label.
inline constexpr import::FieldSpec kResultsRaceCode{"RACECD", import::place::none, import::place::text(1, 12)};
inline constexpr import::FieldSpec kResultsVenueCode{"basyo", import::place::text(1, 2), import::place::text(1, 2)};
inline constexpr import::FieldSpec kResultsRaceNumber{"rno", import::place::number(11, 2),
                                                      import::place::number(11, 2)};
inline constexpr import::FieldSpec kResultsDate{"ymd", import::place::text(13, 8), import::place::text(13, 8)};

// The payout block starts at this byte (1-based); its fields are given by
// their position within the block.
inline constexpr int kPayoutBlockKd2 = 382;
inline constexpr int kPayoutBlockKd3 = 2101;

// One field of a bet type: the column stem (entry k writes stem + k), the
// block position of entry 1, the length and the conversion.
struct PayoutField {
    const char* stem;
    int position;
    int length;
    import::Conversion conversion;
};

// One bet type: its entries and the distance between them.
struct BetType {
    int entries;
    int stride;
    PayoutField fields[3];
};

using import::Conversion;
inline constexpr BetType kBetTypes[] = {
    // 単勝
    {3, 8, {{"tanno", 1, 2, Conversion::Number}, {"tanhaito", 3, 6, Conversion::Text}, {}}},
    // 複勝
    {5, 8, {{"fukno", 25, 2, Conversion::Number}, {"fukhaito", 27, 6, Conversion::Text}, {}}},
    // 枠連
    {3,
     10,
     {{"wakno", 65, 2, Conversion::Text}, {"wakhaito", 67, 6, Conversion::Text}, {"waknin", 73, 2, Conversion::Text}}},
    // 馬連
    {3,
     14,
     {{"umano", 95, 4, Conversion::Text}, {"umahaito", 99, 7, Conversion::Text}, {"umanin", 106, 3, Conversion::Text}}},
    // ワイド
    {7,
     14,
     {{"widno", 137, 4, Conversion::Text},
      {"widhaito", 141, 7, Conversion::Text},
      {"widnin", 148, 3, Conversion::Text}}},
    // 馬単
    {6,
     14,
     {{"ut", 235, 4, Conversion::Trimmed},
      {"uthaito", 239, 7, Conversion::Number},
      {"utnin", 246, 3, Conversion::Number}}},
    // ３連複
    {3,
     16,
     {{"f3", 319, 6, Conversion::Trimmed},
      {"f3haito", 325, 7, Conversion::Number},
      {"f3nin", 332, 3, Conversion::Number}}},
};

// The trifecta area lies outside the payout block: entry k starts at
// start + stride·(k−1); the horses are at the entry start, the payout six
// bytes further.
inline constexpr int kTrifectaKd2 = 2335;
inline constexpr int kTrifectaKd3 = 2467;
inline constexpr int kTrifectaEntries = 3;
inline constexpr int kTrifectaStride = 19;
inline constexpr PayoutField kTrifectaHorses{"t3", 0, 6, Conversion::Trimmed};
inline constexpr PayoutField kTrifectaPayout{"t3haito", 6, 9, Conversion::Number};

// Every payout field of both formats expanded to one layout row per column
// (tanno1 … t3haito3), for the reader, the tests and the demo day.
std::span<const import::FieldSpec> payoutLayout();

} // namespace tarbek::results
