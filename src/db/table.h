#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace tarbek::db {

class Database;

// A direct view of one table through one of its named key indexes: seek "="
// on the key values, then read, edit or add a row. A seek is one indexed
// lookup; values are always bound.
class Table {
public:
    Table(Database& database, const QString& tableName);

    const QString& name() const { return m_name; }
    // Chooses the key index by its name ("PrimaryKey", "PKEY", "PKey"; any case).
    void setIndex(const QString& indexName);
    const QStringList& indexColumns() const { return m_indexColumns; }

    // Looks up the row whose key columns equal the values, in index order.
    // Returns true when a row was found; it becomes the current row.
    bool seek(const QVariantList& keyValues);
    bool noMatch() const { return !m_hasCurrent; }

    // A column of the current row. The row's values are read from the table
    // when first asked for after the seek.
    QVariant value(const QString& column) const;

    // Starts a new row (AddNew) or an edit of the current row (Edit); set()
    // stores column values and update() writes them.
    void addNew();
    void edit();
    void set(const QString& column, const QVariant& value);
    // The same for a column named by static text, as record layouts name
    // them: the name is looked up once, then found by its address.
    void set(const char* staticColumn, const QVariant& value);
    void update();

    const QStringList& columns() const { return m_columns; }
    bool hasColumn(const QString& column) const;

private:
    enum class Mode { None, Adding, Editing };

    // The position of a column in m_columns, by any spelling of its name.
    int columnIndex(const QString& column) const;
    void setAt(int column, const QVariant& value);
    void clearPending();
    const QString& insertStatement();
    const QString& updateStatement();

    Database& m_database;
    QString m_name;
    QStringList m_columns;       // as declared in the schema
    QStringList m_quotedColumns; // the same, quoted for statements
    QHash<QString, int> m_columnByNormalized;
    // Spellings met so far: a reader names the same columns record after
    // record, and normalising a name costs more than the lookup.
    mutable QHash<QString, int> m_columnBySpelling;
    QHash<const char*, int> m_columnByStaticName;
    QString m_indexName;
    QStringList m_indexColumns;
    QString m_seekSql;
    QString m_rowSql;

    bool m_hasCurrent = false;
    qint64 m_currentRowId = -1;
    mutable QVariantList m_currentValues; // in m_columns order, read on first use
    Mode m_mode = Mode::None;
    std::vector<int> m_pendingColumns; // column positions, in the order set
    QVariantList m_pendingValues;
    std::vector<int> m_pendingSlot; // per column: its place in m_pendingColumns, or -1
    // Statements by the columns they write: rows of the same columns build
    // their statement text once.
    QHash<QByteArray, QString> m_insertStatements;
    QHash<QByteArray, QString> m_updateStatements;
};

} // namespace tarbek::db
