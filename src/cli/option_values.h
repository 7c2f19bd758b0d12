#pragma once

#include "history/history_report.h"

#include <QElapsedTimer>
#include <QString>

#include <optional>

namespace tarbek::cli {

// A date of the command line: eight digits of a real day (yyyyMMdd).
bool isDate(const QString& text);

// The distance band of --distance (sprint, mile, middle, long); none for
// another word.
std::optional<history::DistanceBand> distanceBandNamed(const QString& name);

// " (1.2 s)": the time a step took, as a command's last line tells it.
QString elapsedText(const QElapsedTimer& timer);

} // namespace tarbek::cli
