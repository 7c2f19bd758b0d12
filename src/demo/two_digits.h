#pragma once

#include <QString>

namespace tarbek::demo {

// A number of a record's code field (a race, a meeting day, a horse number)
// written as the service writes it: two digits, zero-padded.
inline QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace tarbek::demo
