#pragma once

#include "import/record_layout.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <span>
#include <vector>

namespace tarbek::db {
class Statement;
}

namespace tarbek::import {

// The text of an insert into the table naming the columns, one parameter
// each, in their order; names are quoted.
QString insertSql(const QString& table, const QStringList& columns);

// Throws DbError unless the statement takes `count` values.
void requireValueCount(const db::Statement& statement, int count);

// The CP932 bytes a text field stores: those of its place, trimmed of
// half-width blanks when the place says so.
QByteArrayView storedTextBytes(QByteArrayView record, const FieldPlace& place);

// Binds the values of one row to an insert, in the order of its parameters,
// straight from a record's bytes: a text field is decoded into UTF-8 and a
// number field read as a number, with no QString or QVariant in between. A
// field stores the same value fieldValue gives for it.
class RowBinder {
public:
    explicit RowBinder(db::Statement& statement);
    // A row left unfinished (by an error) leaves no value bound to the
    // blocks, which go with it.
    ~RowBinder();
    RowBinder(const RowBinder&) = delete;
    RowBinder& operator=(const RowBinder&) = delete;

    void field(QByteArrayView record, const FieldPlace& place);
    // Every field the format has, in layout order.
    void fields(std::span<const FieldSpec> layout, RecordFormat format, QByteArrayView record);
    void number(qint64 value);
    void real(double value);
    // A null string is NULL, as Qt binds it; an empty one is empty text.
    void text(const QString& text);
    void value(const QVariant& value);

    // Runs the insert with the values bound so far, then clears them for the
    // next row; throws DbError unless every parameter has a value.
    void exec();

private:
    int nextIndex();
    // Room for `size` bytes of decoded text that stays in place until exec().
    char* textRoom(qsizetype size);

    db::Statement& m_statement;
    int m_next = 0;
    // The decoded text of the row's fields, bound where it lies. A block is
    // never moved while the row is bound, so a row that outgrows one takes
    // another; the blocks are reused row after row.
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::vector<qsizetype> m_blockSizes;
    size_t m_block = 0;
    qsizetype m_used = 0; // of the current block
};

} // namespace tarbek::import
