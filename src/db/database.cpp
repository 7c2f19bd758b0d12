#include "db/database.h"

#include "db/snapshot.h"
#include "db/table.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>

#include <sqlite3.h>

namespace tarbek::db {

namespace {

// The engine's own handle of a Qt connection to SQLite.
sqlite3* handleOf(const QSqlDatabase& connection)
{
    const QVariant handle = connection.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

QString nextConnectionName()
{
    static QAtomicInteger<int> counter;
    return QStringLiteral("tarbek-%1").arg(counter.fetchAndAddRelaxed(1));
}

[[noreturn]] void throwSqlError(const QString& what, const QSqlError& error)
{
    throw DbError(QStringLiteral("%1: %2").arg(what, error.text()).toStdString());
}

// How long a statement waits for a lock held by another connection.
constexpr int kBusyTimeoutMs = 5000;

// SQLite keeps memory statistics by default, under a lock taken around every
// allocation of the engine, some hundreds of thousands in an import; nothing
// here reads them. They can only be turned off before the engine starts, so
// this runs before the first connection of the process opens (it changes
// nothing once the engine has started).
void leaveOutMemoryStatistics()
{
    static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)configured;
}

} // namespace

QString normalizedName(const QString& name)
{
    return name.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

Database::Database() : m_connectionName(nextConnectionName()) {}

DatabaseBusy::DatabaseBusy(const QString& path)
    : DbError(QString::fromUtf16(u"データベース %1 をほかのプログラムが使用中で、%2 秒待っても使えませんでした。")
                  .arg(path)
                  .arg(kBusyTimeoutMs / 1000)
                  .toStdString()),
      m_path(path)
{
}

Database::~Database()
{
    // An open transaction is rolled back by the engine as the connection ends.
    closeConnection();
}

void Database::refuseInTransaction(const char* what) const
{
    if (inTransaction())
        throw DbError(QStringLiteral("トランザクションの途中でデータベースを%1ことはできません: %2")
                          .arg(QString::fromUtf8(what), m_path)
                          .toStdString());
}

bool Database::inTransaction() const
{
    return isOpen() && sqlite3_get_autocommit(m_handle) == 0;
}

void Database::open(const QString& path, Access access)
{
    leaveOutMemoryStatistics();
    refuseInTransaction("開き直す");
    closeConnection();
    // SQLite would create a missing file; a missing database is an error here.
    // Checked before the connection is registered, so that a failed open leaves
    // no connection behind under this object's name.
    if (!QFileInfo::exists(path))
        throw DbError(QStringLiteral("データベースがありません: %1").arg(path).toStdString());
    {
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        connection.setDatabaseName(path);
        if (access == Access::ReadOnly)
            connection.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!connection.open()) {
            const QSqlError error = connection.lastError();
            connection = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            throwSqlError(QStringLiteral("データベースを開けません: %1").arg(path), error);
        }
        m_handle = handleOf(connection);
        if (m_handle == nullptr) {
            connection.close();
            connection = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            throw DbError(
                QStringLiteral("データベースを開けません: %1 (SQLite の接続がありません)").arg(path).toStdString());
        }
        m_connection = connection;
    }
    m_path = path;
    try {
        // Another process (the desktop beside a tarbek-cli run) may hold the
        // file for a moment: wait for it instead of failing.
        execute(QStringLiteral("PRAGMA busy_timeout = %1").arg(kBusyTimeoutMs));
        execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
        // Fails early with a clear error when the file is not an SQLite database.
        query(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const DatabaseBusy&) {
        // A file in use is no broken file: said as such.
        closeConnection();
        throw;
    } catch (const DbError& error) {
        closeConnection();
        throw DbError(QStringLiteral("データベースを開けません: %1 (%2)")
                          .arg(path, QString::fromUtf8(error.what()))
                          .toStdString());
    }
}

void Database::close()
{
    refuseInTransaction("閉じる");
    closeConnection();
}

void Database::closeConnection()
{
    // Every statement is finalised before the engine closes the connection.
    m_statements.clear();
    m_handle = nullptr;
    m_transactionDepth = 0;
    if (m_connection.isValid()) {
        m_connection.close();
        m_connection = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    m_path.clear();
}

bool Database::isOpen() const
{
    return m_handle != nullptr && m_connection.isValid() && m_connection.isOpen();
}

Statement& Database::prepared(const QString& sql)
{
    if (!isOpen())
        throw DbError("データベースが開かれていません");
    auto found = m_statements.find(sql);
    if (found != m_statements.end()) {
        found.value()->finish();
        return *found.value();
    }
    auto statement = std::make_shared<Statement>(m_handle, sql);
    m_statements.insert(sql, statement);
    return *statement;
}

void Database::execute(const QString& sql, const QVariantList& values)
{
    Statement& statement = prepared(sql);
    bindAndExec(statement, values);
    statement.finish();
}

void Database::executeStoredAction(const QString& name)
{
    Snapshot stored = query(QStringLiteral("SELECT sql FROM tarbek_stored_queries WHERE name = ?"), {name});
    if (stored.isEmpty())
        throw DbError(QStringLiteral("保存クエリがありません: %1").arg(name).toStdString());
    // An action query may hold several statements separated by ";".
    const QStringList statements = stored.value(QStringLiteral("sql")).toString().split(u';', Qt::SkipEmptyParts);
    for (const QString& statement : statements) {
        if (!statement.trimmed().isEmpty())
            execute(statement.trimmed());
    }
}

void Database::executeNamed(const QString& sql, const NamedValues& values)
{
    Statement& statement = prepared(sql);
    bindNamedAndExec(statement, values);
    statement.finish();
}

namespace {

// The rows of a statement that has run, read whole; the statement is done.
Snapshot snapshotOf(Statement& statement)
{
    const int columnCount = statement.columnCount();
    QStringList columns;
    columns.reserve(columnCount);
    for (int i = 0; i < columnCount; ++i)
        columns.append(statement.columnName(i));
    QList<QVariantList> rows;
    while (statement.next()) {
        QVariantList row;
        row.reserve(columnCount);
        for (int i = 0; i < columnCount; ++i)
            row.append(statement.value(i));
        rows.append(std::move(row));
    }
    statement.finish();
    return Snapshot(std::move(columns), std::move(rows));
}

} // namespace

Snapshot Database::query(const QString& sql, const QVariantList& values)
{
    Statement& statement = prepared(sql);
    bindAndExec(statement, values);
    return snapshotOf(statement);
}

Snapshot Database::queryNamed(const QString& sql, const NamedValues& values)
{
    Statement& statement = prepared(sql);
    bindNamedAndExec(statement, values);
    return snapshotOf(statement);
}

Table Database::openTable(const QString& tableName)
{
    return Table(*this, tableName);
}

QStringList Database::tableNames() const
{
    return m_connection.tables(QSql::AllTables);
}

Database::Transaction::Transaction(Database& database) : m_database(database), m_depth(database.m_transactionDepth + 1)
{
    // The outermost transaction takes the write lock at once: a deferred one
    // that reads first could not wait for another writer without deadlock,
    // and SQLite would fail it at once with "database is locked". Inner ones
    // are savepoints, so a reader that groups its own writes can also run
    // inside the one transaction of a whole import.
    m_database.execute(m_depth == 1 ? QStringLiteral("BEGIN IMMEDIATE")
                                    : QStringLiteral("SAVEPOINT ") + savepointName());
    m_database.m_transactionDepth = m_depth;
}

QString Database::Transaction::savepointName() const
{
    return QStringLiteral("tarbek_%1").arg(m_depth);
}

Database::Transaction::~Transaction()
{
    if (!m_active)
        return;
    m_database.m_transactionDepth = m_depth - 1;
    if (!m_database.isOpen())
        return;
    try {
        if (m_depth == 1) {
            m_database.execute(QStringLiteral("ROLLBACK"));
        } else {
            m_database.execute(QStringLiteral("ROLLBACK TO ") + savepointName());
            m_database.execute(QStringLiteral("RELEASE ") + savepointName());
        }
    } catch (const DbError&) {
        // Nothing more can be done while unwinding; the engine has rolled back.
    }
}

void Database::Transaction::commit()
{
    if (!m_active)
        return;
    m_database.execute(m_depth == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + savepointName());
    m_active = false;
    m_database.m_transactionDepth = m_depth - 1;
}

} // namespace tarbek::db
