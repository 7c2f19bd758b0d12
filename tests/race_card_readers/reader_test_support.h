#pragma once

#include "common/cp932.h"
#include "common/progress_observer.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "import/record_format.h"
#include "support/recording_observer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace tarbek::import {

inline void PrintTo(RecordFormat format, std::ostream* os)
{
    *os << formatName(format).toStdString();
}

} // namespace tarbek::import

namespace tarbek::test {

// The text as a record holds it: blanks up to the field length in bytes.
inline QString padded(const QString& text, int length)
{
    const qsizetype bytes = common::encodeCp932(text).size();
    return text + QString(length - bytes, u' ');
}

// What a column holds after a value was written left-aligned, padded with
// blanks, into a field: the padded text, the value alone, its number, or
// nothing when the format lacks the field.
enum class Stored { Absent, Text, Trimmed, Number };

// Short names that keep the tables of documented fields one line a field.
inline constexpr Stored T = Stored::Text;
inline constexpr Stored Tr = Stored::Trimmed;
inline constexpr Stored N = Stored::Number;
inline constexpr Stored A = Stored::Absent;

inline QVariant storedValue(Stored stored, const QString& value, int length)
{
    switch (stored) {
    case Stored::Absent:
        return {};
    case Stored::Text:
        return padded(value, length);
    case Stored::Trimmed:
        return value;
    case Stored::Number:
        return value.toLongLong();
    }
    return {};
}

} // namespace tarbek::test
