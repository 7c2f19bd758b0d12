#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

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

    QVariant value(const QString& column) const;

    // Starts a new row (AddNew) or an edit of the current row (Edit); set()
    // stores column values and update() writes them.
    void addNew();
    void edit();
    void set(const QString& column, const QVariant& value);
    void update();

    const QStringList& columns() const { return m_columns; }
    bool hasColumn(const QString& column) const;

private:
    enum class Mode { None, Adding, Editing };

    QString canonicalColumn(const QString& column) const;

    Database& m_database;
    QString m_name;
    QStringList m_columns;                     // as declared in the schema
    QHash<QString, QString> m_columnByNormalized;
    QString m_indexName;
    QStringList m_indexColumns;
    QString m_seekSql;

    bool m_hasCurrent = false;
    qint64 m_currentRowId = -1;
    QVariantList m_currentValues;              // in m_columns order
    Mode m_mode = Mode::None;
    QStringList m_pendingColumns;
    QVariantList m_pendingValues;
};

} // namespace tarbek::db
