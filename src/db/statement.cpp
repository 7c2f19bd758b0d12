/*
 * Compiles one SQL text on a borrowed SQLite connection, binds values to its parameters, runs it
 * and reads its rows column by column. A run goes bind, exec(), next() for each row, then
 * finish(); three flags record whether the statement has been stepped, stands on a row, or holds a
 * first row not yet handed out. Binding after a run resets the statement first, so it can be
 * reused without an explicit finish(). The two free functions at the end do a whole binding pass,
 * by position or by name, and check that the values fit before running. Failures become DbError,
 * or DatabaseBusy when a lock is the cause.
 */
#include "db/statement.h"

#include "common/japan_time.h"
#include "db/database.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <sqlite3.h>

namespace tarbek::db {

namespace {

// Whether a value is stored as NULL, as Qt's driver decides it: a null
// variant, or an empty value of a type that has a null form.
bool isNullValue(const QVariant& value)
{
    // In Qt 6 this does not ask the contained value, so a variant holding a null QString passes
    // here and is caught by the switch. An empty but non-null string is not NULL and is stored as
    // empty text.
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(value.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(value.constData())->isNull();
    case QMetaType::QDate:
        return static_cast<const QDate*>(value.constData())->isNull();
    case QMetaType::QTime:
        return static_cast<const QTime*>(value.constData())->isNull();
    case QMetaType::QDateTime:
        return static_cast<const QDateTime*>(value.constData())->isNull();
    default:
        return false;
    }
}

// Preparing a statement reads the schema and so may meet a writer's lock as
// well as running one: either way the user is told that the file is in use,
// not the statement.
void throwIfBusy(sqlite3* connection)
{
    // The low byte is the primary result code; extended codes add detail above it.
    // SQLITE_BUSY_SNAPSHOT, 517, masks to 5, which is SQLITE_BUSY.
    const int code = sqlite3_errcode(connection) & 0xff;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
        // An in-memory or temporary database has no file name, and SQLite may then return a null
        // pointer.
        const char* file = sqlite3_db_filename(connection, "main");
        throw DatabaseBusy(QString::fromUtf8(file != nullptr ? file : ""));
    }
}

} // namespace

Statement::Statement(sqlite3* connection, const QString& sql) : m_connection(connection), m_sql(sql)
{
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(m_connection, text.constData(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT,
                           &m_statement, &tail) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_connection));
        // The destructor does not run when a constructor throws, so each failing path here
        // finalizes by hand. The message was copied beforehand, while the connection still held
        // this error.
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        throwIfBusy(m_connection);
        throw DbError(QStringLiteral("SQL の準備に失敗しました (%1): %2").arg(sql, message).toStdString());
    }
    // SQLite compiles only the first statement and points tail at what follows it: "SELECT 1;
    // SELECT 2" leaves " SELECT 2", which would otherwise be silently dropped.
    if (tail != nullptr && !QByteArrayView(tail).trimmed().isEmpty()) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        throw DbError(QStringLiteral("SQL の準備に失敗しました (%1): 文は一つずつ実行します").arg(sql).toStdString());
    }
    // Text that is empty or holds only comments compiles without an error but yields no statement.
    if (m_statement == nullptr)
        throw DbError(QStringLiteral("SQL の準備に失敗しました (%1): 文がありません").arg(sql).toStdString());
    // Sized once and not resized afterwards, one slot for each parameter, so bindText() has a
    // place to keep the bytes SQLite points at.
    m_boundText.resize(static_cast<size_t>(sqlite3_bind_parameter_count(m_statement)));
}

Statement::~Statement()
{
    sqlite3_finalize(m_statement);
}

// Reads the error from the connection, so it must be called before another SQLite call on that
// connection replaces it. A lock error leaves through throwIfBusy() as DatabaseBusy.
void Statement::fail(const char* what) const
{
    throwIfBusy(m_connection);
    throw DbError(QStringLiteral("%1 (%2): %3")
                      .arg(QString::fromUtf8(what), m_sql, QString::fromUtf8(sqlite3_errmsg(m_connection)))
                      .toStdString());
}

void Statement::bind(int index, const QVariant& value)
{
    if (isNullValue(value)) {
        bindNull(index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        bindInt64(index, value.toLongLong());
        return;
    case QMetaType::Double:
        bindDouble(index, value.toDouble());
        return;
    case QMetaType::QString:
        bindText(index, *static_cast<const QString*>(value.constData()));
        return;
    case QMetaType::QByteArray: {
        const QByteArray& bytes = *static_cast<const QByteArray*>(value.constData());
        readyToBind();
        // SQLITE_TRANSIENT makes SQLite copy the bytes now, because the caller's variant may be
        // gone before the statement runs.
        if (sqlite3_bind_blob64(m_statement, index + 1, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                                SQLITE_TRANSIENT) != SQLITE_OK)
            fail("SQL の値を設定できません");
        return;
    }
    case QMetaType::QDateTime:
        // A stored moment is on Japan's clock with its offset, as every stamp
        // of the program, so that it reads the same on a computer of any zone.
        bindText(index, common::inJapan(value.toDateTime()).toString(Qt::ISODateWithMs));
        return;
    default:
        // A QDate arrives here too and is stored as ISO text, such as 2024-05-01.
        bindText(index, value.toString());
        return;
    }
}

void Statement::bindInt64(int index, qint64 value)
{
    readyToBind();
    if (sqlite3_bind_int64(m_statement, index + 1, value) != SQLITE_OK)
        fail("SQL の値を設定できません");
}

void Statement::bindDouble(int index, double value)
{
    readyToBind();
    if (sqlite3_bind_double(m_statement, index + 1, value) != SQLITE_OK)
        fail("SQL の値を設定できません");
}

void Statement::bindText(int index, QStringView text)
{
    readyToBind();
    // Checked here because the index selects a slot in m_boundText before SQLite could reject it;
    // the other binders leave the range check to SQLite.
    if (index < 0 || static_cast<size_t>(index) >= m_boundText.size())
        throw DbError(QStringLiteral("SQL の値の位置がありません (%1): %2").arg(m_sql).arg(index).toStdString());
    QByteArray& utf8 = m_boundText[static_cast<size_t>(index)];
    utf8 = text.toUtf8();
    // SQLITE_STATIC makes SQLite keep only the pointer. The slot owns the bytes, so they must stay
    // unchanged until the parameter is bound again or cleared.
    if (sqlite3_bind_text64(m_statement, index + 1, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                            SQLITE_STATIC, SQLITE_UTF8) != SQLITE_OK)
        fail("SQL の値を設定できません");
}

void Statement::bindUtf8InPlace(int index, QByteArrayView utf8)
{
    readyToBind();
    // A null pointer would bind NULL.
    const char* bytes = utf8.isEmpty() ? "" : utf8.data();
    if (sqlite3_bind_text64(m_statement, index + 1, bytes, static_cast<sqlite3_uint64>(utf8.size()), SQLITE_STATIC,
                            SQLITE_UTF8) != SQLITE_OK)
        fail("SQL の値を設定できません");
}

void Statement::bindNull(int index)
{
    readyToBind();
    if (sqlite3_bind_null(m_statement, index + 1) != SQLITE_OK)
        fail("SQL の値を設定できません");
}

void Statement::readyToBind()
{
    // SQLite takes no values once a run has started, until it is reset; the
    // reset keeps the values bound so far.
    if (m_ran)
        reset();
}

void Statement::reset()
{
    sqlite3_reset(m_statement);
    m_ran = false;
    m_onRow = false;
    m_firstRowPending = false;
}

bool Statement::step()
{
    // Set before the step, so that a run that fails is also reset before the next bind or exec().
    m_ran = true;
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW) {
        m_onRow = true;
        return true;
    }
    m_onRow = false;
    if (result == SQLITE_DONE)
        return false;
    // The reset returns the step's own error, with its message in place.
    sqlite3_reset(m_statement);
    fail("SQL の実行に失敗しました");
}

// The first step happens here, so an INSERT takes effect without next(). For a SELECT of two rows,
// exec() steps to row one, the first next() hands it out without stepping, the second steps to row
// two, and the third steps to the end and returns false.
void Statement::exec()
{
    if (m_ran)
        reset();
    m_firstRowPending = step();
}

bool Statement::next()
{
    if (m_firstRowPending) {
        m_firstRowPending = false;
        return true;
    }
    // After the last row SQLite would start the statement over if stepped again; this check keeps
    // further calls returning false.
    if (!m_onRow)
        return false;
    return step();
}

void Statement::finish()
{
    reset();
    // A reset alone keeps the bindings. Clearing them drops SQLite's pointers into text given to
    // bindUtf8InPlace(), whose owner may then release it.
    sqlite3_clear_bindings(m_statement);
}

int Statement::parameterCount() const
{
    return static_cast<int>(m_boundText.size());
}

int Statement::parameterIndex(const QString& name) const
{
    // SQLite counts parameters from 1 and returns 0 for an unknown name, so the subtraction gives
    // -1 for that case.
    return sqlite3_bind_parameter_index(m_statement, name.toUtf8().constData()) - 1;
}

bool Statement::parameterIsNamed(int index, const QString& name) const
{
    const char* written = sqlite3_bind_parameter_name(m_statement, index + 1);
    // Compares without converting the written name from UTF-8. A name outside ASCII that misses
    // here is still found by parameterIndex(), which searches in UTF-8.
    return written != nullptr && !name.isEmpty() && name == QLatin1StringView(written);
}

QString Statement::parameterName(int index) const
{
    return QString::fromUtf8(sqlite3_bind_parameter_name(m_statement, index + 1));
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_statement, column));
}

// Walks the columns from the left on each call, so the first of two equal names wins.
int Statement::columnIndex(QStringView name) const
{
    for (int column = 0; column < columnCount(); ++column) {
        if (name.compare(QString::fromUtf8(sqlite3_column_name(m_statement, column)), Qt::CaseInsensitive) == 0)
            return column;
    }
    throw DbError(QStringLiteral("SQL の結果に列がありません (%1): %2").arg(m_sql, name).toStdString());
}

// SQLite leaves the column type undefined once a value has been converted, so ask this before
// reading the column as another type.
bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

QVariant Statement::value(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(m_statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_statement, column));
    case SQLITE_TEXT:
        return QVariant(text(column));
    case SQLITE_BLOB: {
        const void* bytes = sqlite3_column_blob(m_statement, column);
        return QVariant(QByteArray(static_cast<const char*>(bytes), sqlite3_column_bytes(m_statement, column)));
    }
    default:
        // A null variant of type QString, which bind() turns back into NULL.
        return QVariant(QMetaType::fromType<QString>());
    }
}

// A NULL column reads as 0 here, and as 0.0 from real(); isNull() tells it apart from a stored
// zero.
qint64 Statement::int64(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

QString Statement::text(int column) const
{
    const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    if (utf8 == nullptr)
        return {};
    // Asked after sqlite3_column_text(), so that the size counts the UTF-8 bytes of the converted
    // text.
    const int size = sqlite3_column_bytes(m_statement, column);
    // Empty text is an empty string, never a null one, which would be bound
    // back as NULL.
    if (size == 0)
        return QStringLiteral("");
    return QString::fromUtf8(utf8, size);
}

void bindAndExec(Statement& statement, const QVariantList& values)
{
    // Clears the values of an earlier run, so that none of them can carry over into this one.
    statement.finish();
    if (values.size() != statement.parameterCount())
        throw DbError(QStringLiteral("SQL の値の数が違います (%1): %2 個に %3 個")
                          .arg(statement.sql())
                          .arg(statement.parameterCount())
                          .arg(values.size())
                          .toStdString());
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i, values.at(i));
    statement.exec();
}

void bindNamedAndExec(Statement& statement, const NamedValues& values)
{
    statement.finish();
    // Clears the values bound so far before throwing, so a refused call leaves the statement empty
    // and not run.
    const auto refuse = [&statement](const char* what, const QString& name) {
        statement.finish();
        throw DbError(QStringLiteral("%1 (%2): %3").arg(QString::fromUtf8(what), statement.sql(), name).toStdString());
    };
    std::vector<bool> bound(static_cast<size_t>(statement.parameterCount()), false);
    int next = 0;
    for (const NamedValue& value : values) {
        // Values given in the order of the SQL's parameters, as most are, are
        // found at their place without a search.
        const int index = statement.parameterIsNamed(next, value.name)
                              ? next
                              : (value.name.isEmpty() ? -1 : statement.parameterIndex(value.name));
        // The next value is expected at the following parameter. With :from and :to given in
        // reverse, :to is searched and found at 1, next becomes 2, past the last, and :from is
        // searched and found at 0.
        next = index + 1;
        if (index < 0)
            refuse("SQL にこの名前の値はありません", value.name);
        if (bound[static_cast<size_t>(index)])
            refuse("SQL の値が二度与えられました", value.name);
        bound[static_cast<size_t>(index)] = true;
        statement.bind(index, value.value);
    }
    // SQLite would run a parameter without a value as NULL, so each must have been bound. A plain
    // "?" has no name to match and ends up here, reported by position: index 0 as "?1".
    for (int index = 0; index < statement.parameterCount(); ++index) {
        if (!bound[static_cast<size_t>(index)]) {
            const QString name = statement.parameterName(index);
            refuse("SQL の値がありません", name.isEmpty() ? QStringLiteral("?%1").arg(index + 1) : name);
        }
    }
    statement.exec();
}

} // namespace tarbek::db
