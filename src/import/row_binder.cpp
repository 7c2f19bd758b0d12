/*
 * Builds insert statements and binds the values of one row at a time to a prepared statement.
 * Values take the parameters in the order of the calls, and exec checks their count, runs the
 * statement and makes the binder ready for the next row. Record text is converted to UTF-8 in
 * blocks owned by the binder and bound in place, so those bytes must not move or change until the
 * row has run.
 */
#include "import/row_binder.h"

#include "common/cp932.h"
#include "db/database.h"
#include "db/statement.h"

#include <algorithm>

namespace tarbek::import {

namespace {

QString quoted(const QString& identifier)
{
    return u'"' + identifier + u'"';
}

} // namespace

QString insertSql(const QString& table, const QStringList& columns)
{
    QStringList names;
    for (const QString& column : columns)
        names.append(quoted(column));
    // Columns a and b of table T give INSERT INTO "T" ("a","b") VALUES (?,?).
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(quoted(table), names.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u','));
}

QByteArrayView storedTextBytes(QByteArrayView record, const FieldPlace& place)
{
    QByteArrayView bytes = fieldBytes(record, place.start, place.length);
    // A half-width blank is the byte 0x20 on its own, never part of a
    // two-byte character (whose second byte is 0x40 or above), so trimming
    // the bytes trims the text.
    if (place.conversion == Conversion::Trimmed) {
        while (!bytes.isEmpty() && bytes.front() == ' ')
            bytes = bytes.sliced(1);
        while (!bytes.isEmpty() && bytes.back() == ' ')
            bytes.chop(1);
    }
    return bytes;
}

RowBinder::RowBinder(db::Statement& statement) : m_statement(statement) {}

RowBinder::~RowBinder()
{
    // A row begun but not run still has values bound to the blocks, so they are released before
    // the blocks are freed.
    if (m_next != 0)
        m_statement.finish();
}

int RowBinder::nextIndex()
{
    // With three parameters, the fourth value throws before anything is bound for it.
    if (m_next >= m_statement.parameterCount())
        throw db::DbError(QStringLiteral("SQL の値が多すぎます (%1): %2 個")
                              .arg(m_statement.sql())
                              .arg(m_statement.parameterCount())
                              .toStdString());
    return m_next++;
}

void RowBinder::field(QByteArrayView record, const FieldPlace& place)
{
    switch (place.conversion) {
    case Conversion::Absent:
        // An absent field still uses up a parameter here, whereas fields() passes over it; the
        // statement's column list must match the call used.
        m_statement.bindNull(nextIndex());
        return;
    case Conversion::Number:
        m_statement.bindInt64(nextIndex(), fieldNumber(record, place.start, place.length));
        return;
    case Conversion::Text:
    case Conversion::Trimmed:
        break;
    }
    const QByteArrayView bytes = storedTextBytes(record, place);
    // Room is taken for the longest possible result, but m_used then grows only by the bytes
    // written, so the next text follows directly.
    char* const text = textRoom(common::cp932Utf8Bound(bytes.size()));
    const char* const end = common::writeCp932AsUtf8(bytes, text);
    m_used += end - text;
    m_statement.bindUtf8InPlace(nextIndex(), QByteArrayView(text, end - text));
}

char* RowBinder::textRoom(qsizetype size)
{
    // A record of a few kilobytes decodes into one or two blocks.
    constexpr qsizetype kBlockSize = 8 * 1024;
    // With 8000 bytes used of 8192, a text needing 300 moves on to the next block, leaving the
    // rest unused until the next row.
    while (m_block < m_blocks.size() && m_used + size > m_blockSizes[m_block]) {
        ++m_block;
        m_used = 0;
    }
    if (m_block == m_blocks.size()) {
        // A text larger than the usual block gets a block of its own size. Adding a block leaves
        // the earlier ones in place, so texts already bound stay valid.
        const qsizetype blockSize = std::max(kBlockSize, size);
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(static_cast<size_t>(blockSize)));
        m_blockSizes.push_back(blockSize);
        m_used = 0;
    }
    return m_blocks[m_block].get() + m_used;
}

void RowBinder::fields(std::span<const FieldSpec> layout, RecordFormat format, QByteArrayView record)
{
    for (const FieldSpec& column : layout) {
        const FieldPlace& place = column.in(format);
        if (place.conversion != Conversion::Absent)
            field(record, place);
    }
}

void RowBinder::number(qint64 value)
{
    m_statement.bindInt64(nextIndex(), value);
}

void RowBinder::real(double value)
{
    m_statement.bindDouble(nextIndex(), value);
}

void RowBinder::text(const QString& text)
{
    // A null string is stored as Null, an empty but non-null one as text.
    if (text.isNull())
        m_statement.bindNull(nextIndex());
    else
        m_statement.bindText(nextIndex(), text);
}

void RowBinder::value(const QVariant& value)
{
    m_statement.bind(nextIndex(), value);
}

void requireValueCount(const db::Statement& statement, int count)
{
    if (count != statement.parameterCount())
        throw db::DbError(QStringLiteral("SQL の値の数が違います (%1): %2 個に %3 個")
                              .arg(statement.sql())
                              .arg(statement.parameterCount())
                              .arg(count)
                              .toStdString());
}

void RowBinder::exec()
{
    // Too many values already fail in nextIndex, so this catches a row that is too short before it
    // runs.
    requireValueCount(m_statement, m_next);
    // If this throws, m_next stays above 0 for a row with values, and the destructor releases
    // them.
    m_statement.exec();
    // No value is left bound to the blocks, which the next row overwrites.
    m_statement.finish();
    // The blocks themselves are kept, so later rows reuse their memory.
    m_next = 0;
    m_block = 0;
    m_used = 0;
}

} // namespace tarbek::import
