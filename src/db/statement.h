#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tarbek::db {

// One prepared statement of a connection, driven through SQLite's own
// interface: each value is bound in place and each column read as it is, with
// no rewriting of placeholders, no QVariant copies and no per-row result
// description in between. A statement is reused: exec() resets it before it
// runs again.
//
// Values convert as Qt's SQLite driver converts them, so that rows stored
// through either read the same: a null QVariant, a null QString or
// QByteArray, and an invalid date are NULL; bool and int are integers; a
// date and time is ISO 8601 text; other types are their text. A NULL column
// reads back as a null QString variant.
class Statement {
public:
    // Prepares one SQL statement on the connection; throws DbError when the
    // text does not compile or holds more than one statement.
    Statement(sqlite3* connection, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    const QString& sql() const { return m_sql; }

    // Binds the values in order (1-based in SQL, 0-based here).
    void bind(int index, const QVariant& value);
    void bindInt64(int index, qint64 value);
    void bindDouble(int index, double value);
    void bindText(int index, QStringView text);
    // Text already in UTF-8, read where it lies: the bytes must stay as they
    // are until the statement has run and finish() has cleared its values.
    // Empty text is empty, not NULL.
    void bindUtf8InPlace(int index, QByteArrayView utf8);
    void bindNull(int index);

    // Runs the statement with the values bound; a SELECT stands on its first
    // row, which next() then gives. Throws DbError.
    void exec();
    // Moves to the next row; false after the last. Throws DbError.
    bool next();
    // Ends the run and releases its locks; the bound values are cleared.
    void finish();

    int parameterCount() const;
    // The position (0-based) of the parameter written as `name` in the SQL
    // (":from"), or -1 when there is none; a name written twice is one
    // parameter.
    int parameterIndex(const QString& name) const;
    // The name of the parameter at `index` as the SQL writes it; empty for a
    // "?".
    QString parameterName(int index) const;
    // Whether the parameter at `index` is written as `name`; false past the
    // last.
    bool parameterIsNamed(int index, const QString& name) const;
    int columnCount() const;
    QString columnName(int column) const;
    // The position of the result's column that the SELECT names `name`
    // (without regard to ASCII case). Throws DbError when there is none, so
    // that a misspelt name fails at once instead of reading another column.
    int columnIndex(QStringView name) const;
    bool isNull(int column) const;
    QVariant value(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;
    QString text(int column) const;

private:
    [[noreturn]] void fail(const char* what) const;
    void readyToBind();
    void reset();
    bool step();

    sqlite3* m_connection = nullptr;
    sqlite3_stmt* m_statement = nullptr;
    QString m_sql;
    // The UTF-8 text of bound strings, kept until the next run so that SQLite
    // reads it without a copy of its own.
    std::vector<QByteArray> m_boundText;
    bool m_ran = false; // stepped since the last reset
    bool m_firstRowPending = false;
    bool m_onRow = false;
};

// Executes a statement with the given values bound in order.
void bindAndExec(Statement& statement, const QVariantList& values);

// A value for the parameter of its name, as the SQL writes it (":from"). A
// statement whose value is tested in two places names it once, and a long
// list of values says what each one is.
struct NamedValue {
    QString name;
    QVariant value;
};
using NamedValues = QList<NamedValue>;

// Executes a statement with each value bound to the parameter of its name.
// Every parameter must be named and given a value exactly once; otherwise
// nothing runs and DbError names the parameter.
void bindNamedAndExec(Statement& statement, const NamedValues& values);

} // namespace tarbek::db
