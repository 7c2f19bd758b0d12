#pragma once

#include "import/horse_layout.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>
#include <span>

namespace tarbek::import {

// The figures the horse reader derives from a horse record. All are pure so
// that they can be checked without a file; the time is given, not read.

// ROTE: weeks since the last run. lastRunDate is the yyyymmdd date of the most
// recent past run; fileModified is the horse file's time stamp, whose date and
// time of day count as they read. Blank or invalid dates give 0.
int weeksSinceLastRun(const QString& lastRunDate, const QDateTime& fileModified);

// SPSISU0 … SPSISU5 of a horse.
struct SpeedFigures {
    qint64 best = 0;                                                // SPSISU0
    std::array<std::optional<qint64>, kPastRunBlockCount> perRun{}; // SPSISU1 … SPSISU5
};

// runFigures holds the speed figure of each past run that was stored, most
// recent first, and nothing for a run that was not. The best figure starts at 0
// and only a larger figure replaces it.
SpeedFigures speedFigures(std::span<const std::optional<qint64>, kPastRunBlockCount> runFigures);

// The stored form of a past run's time difference: "000" when the field is blank.
QString storedTimeDifference(const QString& timeDifferenceField);

// 前走タイム差: the last run's time difference, capped at 30; 0 when the last
// run was won (finishing position 1).
qint64 lastRunTimeDifference(const QString& finishingPosition, const QString& timeDifference);

// JKIGO: "G1", "G2", "G3" for the grades "0", "1", "2"; otherwise the
// one-character class label of the race's class code (JYOKEN1).
QString classLabel(const QString& grade, const QString& raceClass);

// kyakusitsu: the running style, 逃, 先, 差 or 追, from the horse's positions at
// the fourth corner (1 逃, 2–5 先, 6–9 差, 10 or more 追, anything else none).
// The style run most often wins; ties go to 逃, then 先, then 差; a horse with
// no counted run is 逃.
QString runningStyle(std::span<const qint64> fourthCornerPositions);

} // namespace tarbek::import
