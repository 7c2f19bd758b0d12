/*
 * Turns command-line words into typed values: a checked date, a distance band or nothing, and
 * elapsed milliseconds as seconds for summary lines.
 */
#include "cli/option_values.h"

#include <QDate>

namespace tarbek::cli {

bool isDate(const QString& text)
{
    // 20240230 has eight digits but is no real day, so it is refused.
    return text.size() == 8 && QDate::fromString(text, QStringLiteral("yyyyMMdd")).isValid();
}

std::optional<history::DistanceBand> distanceBandNamed(const QString& name)
{
    if (name == u"sprint")
        return history::DistanceBand::Sprint;
    if (name == u"mile")
        return history::DistanceBand::Mile;
    if (name == u"middle")
        return history::DistanceBand::Intermediate;
    if (name == u"long")
        return history::DistanceBand::Long;
    return std::nullopt;
}

QString elapsedText(const QElapsedTimer& timer)
{
    // 1234 ms gives 1.2.
    return QStringLiteral(" (%1 s)").arg(static_cast<double>(timer.elapsed()) / 1000.0, 0, 'f', 1);
}

} // namespace tarbek::cli
