#pragma once

#include "import/record_layout.h"

#include <span>

namespace tarbek::import {

// The horse file (kol_uma.kd2 / kol_uma.kd3): one record per horse running on
// the day, the same layout in both formats. The record holds the horse part
// and five past-run blocks, most recent first.
inline constexpr int kHorseRecordLength = 5166;
inline constexpr int kPastRunBlockCount = 5;
inline constexpr int kPastRunBlockLength = 590;

// 1-based byte where past-run block `block` (1 … 5) starts in the record.
constexpr int pastRunBlockStart(int block)
{
    return 1065 + kPastRunBlockLength * (block - 1);
}

// The horse part, written to W_UMA.
std::span<const FieldSpec> horseFields();

// One past-run block, positions relative to the block, written to W_SEI2.
std::span<const FieldSpec> pastRunFields();

// The place of one column in the horse part or in a past-run block. An
// unknown column is a programming error (std::logic_error).
const FieldPlace& horseFieldPlace(const char* column);
const FieldPlace& pastRunFieldPlace(const char* column);

// A field of a file whose layout is the same in KD2 and KD3.
constexpr FieldSpec sameInBothFormats(const char* column, int start, int length, Conversion conversion)
{
    return {column, {start, length, conversion}, {start, length, conversion}};
}

} // namespace tarbek::import
