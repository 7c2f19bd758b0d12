#pragma once

#include <QString>

namespace tarbek::history {

// A date bound (yyyymmdd) as the queries bind it: none compares as empty
// text, not as NULL, so that "? = ''" tells it.
inline QString dateBound(const QString& date)
{
    return date.isEmpty() ? QStringLiteral("") : date;
}

} // namespace tarbek::history
