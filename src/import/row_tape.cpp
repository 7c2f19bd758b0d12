/*
 * Collects decoded rows in flat arrays, to be replayed later as variants or as database inserts.
 * beginRow marks where a row's values start, and the append methods then add them in parameter
 * order; no end is stored. Text of all rows lies as UTF-8 in one shared buffer, and a text value
 * keeps its offset and length there rather than a pointer, so it stays valid when the buffer
 * grows.
 */
#include "import/row_tape.h"

#include "common/cp932.h"
#include "db/database.h"
#include "db/statement.h"
#include "import/row_binder.h"

namespace tarbek::import {

void RowTape::beginRow(int statement)
{
    m_rows.push_back(Row{statement, m_values.size()});
}

void RowTape::field(QByteArrayView record, const FieldPlace& place)
{
    switch (place.conversion) {
    case Conversion::Absent:
        // An absent field still takes a place, as Null, so the values after it keep their
        // positions.
        m_values.push_back(Value{});
        return;
    case Conversion::Number:
        m_values.push_back(Value{Kind::Integer, fieldNumber(record, place.start, place.length), 0, 0});
        return;
    case Conversion::Text:
    case Conversion::Trimmed:
        break;
    }
    const QByteArrayView bytes = storedTextBytes(record, place);
    const size_t start = m_text.size();
    // Makes room for the longest possible result, then cuts the buffer back to what was written.
    // The write pointer is taken after the resize, which may move the buffer.
    m_text.resize(start + static_cast<size_t>(common::cp932Utf8Bound(bytes.size())));
    const char* const end = common::writeCp932AsUtf8(bytes, m_text.data() + start);
    m_text.resize(static_cast<size_t>(end - m_text.data()));
    // For text, the integer member holds the offset: three half-width katakana bytes written at
    // offset 40 become nine UTF-8 bytes, stored as offset 40 and length 9.
    m_values.push_back(Value{Kind::Text, static_cast<qint64>(start), 0, static_cast<qsizetype>(m_text.size() - start)});
}

void RowTape::number(qint64 value)
{
    m_values.push_back(Value{Kind::Integer, value, 0, 0});
}

void RowTape::real(double value)
{
    m_values.push_back(Value{Kind::Real, 0, value, 0});
}

void RowTape::text(const QString& text)
{
    // A null string becomes Null, while an empty one stays text of length 0.
    if (text.isNull())
        m_values.push_back(Value{});
    else
        appendText(text.toUtf8());
}

void RowTape::appendText(QByteArrayView utf8)
{
    const size_t start = m_text.size();
    m_text.insert(m_text.end(), utf8.begin(), utf8.end());
    m_values.push_back(Value{Kind::Text, static_cast<qint64>(start), 0, utf8.size()});
}

std::pair<size_t, size_t> RowTape::valueRange(qsizetype row) const
{
    const size_t index = static_cast<size_t>(row);
    // With rows starting at values 0, 4 and 6 of 30, row 1 covers 4 to 5 and the last row runs
    // from 6 to 29.
    const size_t end = index + 1 < m_rows.size() ? m_rows[index + 1].firstValue : m_values.size();
    return {m_rows[index].firstValue, end};
}

QVariantList RowTape::values(qsizetype row) const
{
    const auto [first, end] = valueRange(row);
    QVariantList values;
    for (size_t place = first; place < end; ++place) {
        const Value& value = m_values[place];
        switch (value.kind) {
        case Kind::Null:
            values.append(QVariant());
            break;
        case Kind::Integer:
            values.append(value.integer);
            break;
        case Kind::Real:
            values.append(value.real);
            break;
        case Kind::Text:
            values.append(QString::fromUtf8(m_text.data() + value.integer, value.length));
            break;
        }
    }
    return values;
}

void RowTape::exec(qsizetype row, db::Statement& statement) const
{
    const auto [first, end] = valueRange(row);
    const int count = static_cast<int>(end - first);
    // Checked before anything is bound, so a row of the wrong width throws without touching the
    // statement's values.
    requireValueCount(statement, count);
    try {
        for (int place = 0; place < count; ++place) {
            const Value& value = m_values[first + static_cast<size_t>(place)];
            switch (value.kind) {
            case Kind::Null:
                statement.bindNull(place);
                break;
            case Kind::Integer:
                statement.bindInt64(place, value.integer);
                break;
            case Kind::Real:
                statement.bindDouble(place, value.real);
                break;
            case Kind::Text:
                // Bound where it lies in m_text, so the tape must not take more text until the
                // statement has finished.
                statement.bindUtf8InPlace(place, QByteArrayView(m_text.data() + value.integer, value.length));
                break;
            }
        }
        statement.exec();
    } catch (...) {
        // The statement is finished on failure as well as on success, before the error goes on to
        // the caller.
        statement.finish();
        throw;
    }
    statement.finish();
}

} // namespace tarbek::import
