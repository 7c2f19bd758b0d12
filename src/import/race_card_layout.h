#pragma once

#include "import/record_layout.h"

#include <span>

namespace tarbek::import {

// Record lengths of the race-card file, one record per race.
constexpr int kRaceCardRecordLengthKd2 = 779;
constexpr int kRaceCardRecordLengthKd3 = 848;

constexpr int raceCardRecordLength(RecordFormat format)
{
    return format == RecordFormat::KD2 ? kRaceCardRecordLengthKd2 : kRaceCardRecordLengthKd3;
}

// The race-card record as columns of W_DEN1, both formats side by side. The
// KD3 record has the flag JPNFLG at byte 74, so every later field sits one
// byte further on, and it carries forecast texts after the record times.
std::span<const FieldSpec> raceCardLayout();

} // namespace tarbek::import
