#pragma once

#include "import/record_layout.h"

#include <QByteArray>
#include <QString>

#include <span>

namespace tarbek::demo {

// Builds one fixed-width record of the data service byte by byte: a block of
// half-width spaces into which fields are written as CP932 at their 1-based
// byte ranges. Tests, the demo day and the benchmarks all make their records
// with it.
class RecordWriter {
public:
    explicit RecordWriter(int length);

    // Text left-aligned in the range, padded with blanks, cut to the length.
    RecordWriter& put(int start, int length, const QString& text);
    // Text right-aligned in the range, padded with blanks on the left.
    RecordWriter& putRight(int start, int length, const QString& text);
    // A number with leading zeros filling the range.
    RecordWriter& putNumber(int start, int length, qint64 value);
    // Raw bytes, for damaged or non-CP932 input.
    RecordWriter& putBytes(int start, const QByteArray& bytes);

    // The same by a column of a layout, at its place in the given format.
    // Unknown columns and fields the format lacks are an error (std::logic_error).
    RecordWriter& put(std::span<const import::FieldSpec> layout, import::RecordFormat format, const char* column,
                      const QString& text);

    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

} // namespace tarbek::demo
