#pragma once

#include "import/record_layout.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

namespace tarbek::db {
class Statement;
}

namespace tarbek::import {

// Rows for inserts, their values taken from records' bytes as RowBinder takes
// them, but kept to be bound later, possibly on another thread: a reader can
// decode its file on one thread while the connection's thread only binds and
// runs the inserts. Each row names its insert by a number of the caller's.
class RowTape {
public:
    void beginRow(int statement);
    void field(QByteArrayView record, const FieldPlace& place);
    void number(qint64 value);
    void real(double value);
    // A null string is NULL, as Qt binds it; an empty one is empty text.
    void text(const QString& text);

    qsizetype rowCount() const { return static_cast<qsizetype>(m_rows.size()); }
    int statementOf(qsizetype row) const { return m_rows[static_cast<size_t>(row)].statement; }

    // The values of the row as a statement would get them (NULL as a null
    // QVariant), for checking what a reader decoded without a database.
    QVariantList values(qsizetype row) const;

    // Binds the values of the row to the statement and runs it; throws
    // DbError unless the row has one value for each parameter. No value is
    // left bound to the tape afterwards, whatever the outcome.
    void exec(qsizetype row, db::Statement& statement) const;

private:
    std::pair<size_t, size_t> valueRange(qsizetype row) const;

    enum class Kind : quint8 { Null, Integer, Real, Text };
    struct Value {
        Kind kind = Kind::Null;
        qint64 integer = 0; // the number, or where the text starts in m_text
        double real = 0;
        qsizetype length = 0; // of the text
    };
    struct Row {
        int statement = 0;
        size_t firstValue = 0;
    };
    void appendText(QByteArrayView utf8);

    std::vector<Value> m_values;
    std::vector<char> m_text; // the decoded texts of every row, UTF-8
    std::vector<Row> m_rows;
};

} // namespace tarbek::import
