/*
 * Fills a fixed-width record that starts out as blanks. The text and number methods bring their
 * value to exactly the length of the range and pass it to putBytes, which checks the bounds and
 * copies.
 */
#include "demo/record_writer.h"

#include "common/cp932.h"

#include <cstring>
#include <stdexcept>

namespace tarbek::demo {

RecordWriter::RecordWriter(int length) : m_bytes(length, ' ') {}

RecordWriter& RecordWriter::putBytes(int start, const QByteArray& bytes)
{
    // Positions count from 1, offsets from 0. The check comes before the copy, so a field that
    // does not fit leaves the record unchanged.
    const qsizetype from = start - 1;
    if (from < 0 || from + bytes.size() > m_bytes.size())
        throw std::out_of_range("record field outside the record");
    std::memcpy(m_bytes.data() + from, bytes.constData(), static_cast<size_t>(bytes.size()));
    return *this;
}

RecordWriter& RecordWriter::put(int start, int length, const QString& text)
{
    QByteArray encoded = common::encodeCp932(text);
    if (encoded.size() > length)
        encoded.truncate(length);
    encoded.append(QByteArray(length - encoded.size(), ' '));
    return putBytes(start, encoded);
}

RecordWriter& RecordWriter::putRight(int start, int length, const QString& text)
{
    // Lengths are counted in encoded bytes, not characters. Text that is too long loses its front:
    // 12345 in three bytes becomes 345.
    QByteArray encoded = common::encodeCp932(text);
    if (encoded.size() > length)
        encoded = encoded.right(length);
    encoded.prepend(QByteArray(length - encoded.size(), ' '));
    return putBytes(start, encoded);
}

RecordWriter& RecordWriter::putNumber(int start, int length, qint64 value)
{
    // 7 in a range of three becomes 007.
    return put(start, length, QStringLiteral("%1").arg(value, length, 10, QLatin1Char('0')));
}

RecordWriter& RecordWriter::put(std::span<const import::FieldSpec> layout, import::RecordFormat format,
                                const char* column, const QString& text)
{
    for (const import::FieldSpec& field : layout) {
        if (std::strcmp(field.column, column) != 0)
            continue;
        // The same column can sit at different places in the two formats, so the place is looked
        // up per format.
        const import::FieldPlace& place = field.in(format);
        if (place.conversion == import::Conversion::Absent)
            throw std::logic_error(std::string("field not in this format: ") + column);
        return put(place.start, place.length, text);
    }
    throw std::logic_error(std::string("no such field: ") + column);
}

} // namespace tarbek::demo
