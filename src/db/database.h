#pragma once

#include "db/statement.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <memory>
#include <stdexcept>

namespace tarbek::db {

// An error of the database engine or of the database file. The core throws it;
// the program's edge (window, command line) turns it into a message.
class DbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file was held by another connection (another program, or the window
// beside a command) for longer than the connection waits. Its message names
// the file, in words a user reads, without the statement; the edge may add
// which program holds it.
class DatabaseBusy : public DbError {
public:
    explicit DatabaseBusy(const QString& path);
    QString path() const { return m_path; }

private:
    QString m_path;
};

class Snapshot;
class Table;

// Column and table names are matched the way the race database has always
// matched them: without regard to case, and with full-width digits and letters
// equal to their ASCII forms, so that 加算１ and 加算1 name one column.
QString normalizedName(const QString& name);

// The one shared connection to the race database. Qt's driver opens the file;
// statements then run on the engine's own interface (see Statement). Every
// statement binds its values as parameters; statements are prepared once per
// connection and reused.
class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    enum class Access { ReadWrite, ReadOnly };

    // Opens the file, read-write unless asked otherwise; the previous
    // connection, if any, is closed. Both refuse (DbError) while a
    // transaction of this connection is open: closing would roll back work
    // the caller still counts on, and the caller's later writes would land
    // outside any transaction.
    void open(const QString& path, Access access = Access::ReadWrite);
    void close();
    bool isOpen() const;
    QString path() const { return m_path; }

    // Runs a DELETE, UPDATE or INSERT statement with its values bound in order.
    void execute(const QString& sql, const QVariantList& values = {});
    // The same with each value bound to the parameter of its name (":date");
    // see bindNamedAndExec.
    void executeNamed(const QString& sql, const NamedValues& values);
    // Runs one of the action queries stored with the schema, by its name.
    void executeStoredAction(const QString& name);
    // A read-only, fully read result of a SELECT.
    Snapshot query(const QString& sql, const QVariantList& values = {});
    Snapshot queryNamed(const QString& sql, const NamedValues& values);
    // A direct, indexed view of one table for seek, add and edit.
    Table openTable(const QString& tableName);

    // Groups work that must be stored whole or not at all: commits on
    // commit(), rolls back when left without it. Transactions nest: an inner
    // one is a savepoint of the outer, and nothing is stored before the
    // outermost commits. The outermost one waits for, then holds, the write
    // lock of the file. Throws DbError.
    class Transaction {
    public:
        explicit Transaction(Database& database);
        ~Transaction();
        void commit();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        QString savepointName() const;

        Database& m_database;
        int m_depth;
        bool m_active = true;
    };

    // True while a transaction of this connection is open, as the engine
    // itself tells it.
    bool inTransaction() const;

    // A statement prepared on this connection, kept for reuse by its text;
    // the reference stays valid until the connection closes.
    Statement& prepared(const QString& sql);

    // Names of all tables and views.
    QStringList tableNames() const;

private:
    void refuseInTransaction(const char* what) const;
    void closeConnection();

    QString m_connectionName;
    QString m_path;
    QSqlDatabase m_connection;
    sqlite3* m_handle = nullptr; // the engine's handle of m_connection
    QHash<QString, std::shared_ptr<Statement>> m_statements;
    int m_transactionDepth = 0;
};

} // namespace tarbek::db
