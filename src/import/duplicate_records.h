#pragma once

#include "import/record_format.h"

#include <QStringList>

#include <vector>

namespace tarbek::import {

// Which record of a key a file holding it more than once keeps.
enum class DuplicateRule { KeepFirst, KeepLast };

// The race-card and runner files: KD2 keeps the first record of a key, KD3
// the last.
constexpr DuplicateRule duplicateRuleOf(RecordFormat format)
{
    return format == RecordFormat::KD2 ? DuplicateRule::KeepFirst : DuplicateRule::KeepLast;
}

// A record that writes no row.
inline constexpr qsizetype kNoRecord = -1;

// For each record of a file, by the keys of its records in file order: the
// record whose values fill the row written at its place, or kNoRecord. A
// key's row stands where the key first appears (as a row overwritten in
// place keeps its place) and holds the record the rule keeps; the key's later
// records write nothing.
std::vector<qsizetype> recordsWrittenAt(const QStringList& keys, DuplicateRule rule);

} // namespace tarbek::import
