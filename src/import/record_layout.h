#pragma once

#include "common/trim.h"
#include "import/record_format.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <span>

namespace tarbek::import {

// How a field's bytes become a column value.
enum class Conversion {
    Absent,  // the format lacks the field
    Text,    // decoded text, spaces included
    Trimmed, // half-width spaces removed at both ends; full-width spaces stay
    Number,  // whole number; blank, empty or damaged text gives 0
};

// Where a field sits in one format: 1-based start byte and length.
struct FieldPlace {
    int start = 0;
    int length = 0;
    Conversion conversion = Conversion::Absent;
};

// Shorthands that keep layout tables as compact as their documentation:
// {"kyori", place::number(109, 4), place::number(110, 4)}.
namespace place {
constexpr FieldPlace text(int start, int length)
{
    return {start, length, Conversion::Text};
}
constexpr FieldPlace trimmed(int start, int length)
{
    return {start, length, Conversion::Trimmed};
}
constexpr FieldPlace number(int start, int length)
{
    return {start, length, Conversion::Number};
}
constexpr FieldPlace none{};
} // namespace place

// One row of a record layout, both formats side by side, as the data service
// documents them.
struct FieldSpec {
    const char* column;
    FieldPlace kd2;
    FieldPlace kd3;

    const FieldPlace& in(RecordFormat format) const { return format == RecordFormat::KD2 ? kd2 : kd3; }
};

// The bytes of a 1-based range, cut at the end of the record.
QByteArrayView fieldBytes(QByteArrayView record, int start, int length);

// toNumber of the field's text, read without decoding it where it is ASCII.
qint64 fieldNumber(QByteArrayView record, int start, int length);

// The decoded text of a 1-based byte range of a record (CP932). A range past
// the end of the record reads as the bytes that are there.
QString fieldText(QByteArrayView record, int start, int length);
inline QString fieldText(QByteArrayView record, const FieldPlace& place)
{
    return fieldText(record, place.start, place.length);
}

using common::trimHalfWidth;

// A whole number read from text the way the service's files need: surrounding
// blanks ignored, an optional sign, digits; anything else (a damaged field)
// gives 0, as does a blank field.
qint64 toNumber(const QString& text);

// The path of the file in the folder whose name equals fileName without regard
// to case, as the service's archives (made on Windows) name their members
// either way; empty when there is none. folder ends with "/".
QString findFileIgnoringCase(const QString& folder, const QString& fileName);

// The value of one field of a record in the given place.
QVariant fieldValue(QByteArrayView record, const FieldPlace& place);

// Calls set(column, value) for every field the format has, in layout order;
// the column is the layout's own name (static UTF-8 text).
template <typename Setter>
void applyLayout(std::span<const FieldSpec> layout, RecordFormat format, QByteArrayView record, Setter&& set)
{
    for (const FieldSpec& field : layout) {
        const FieldPlace& place = field.in(format);
        if (place.conversion == Conversion::Absent)
            continue;
        set(field.column, fieldValue(record, place));
    }
}

} // namespace tarbek::import
