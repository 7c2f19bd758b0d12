#include "db/table.h"

#include "db/database.h"
#include "db/snapshot.h"

namespace tarbek::db {

namespace {

QString quoted(const QString& identifier)
{
    QString escaped = identifier;
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

} // namespace

Table::Table(Database& database, const QString& tableName) : m_database(database)
{
    // Resolve the table name without regard to case, as the schema has it.
    const QStringList tables = database.tableNames();
    const QString wanted = normalizedName(tableName);
    for (const QString& candidate : tables) {
        if (normalizedName(candidate) == wanted) {
            m_name = candidate;
            break;
        }
    }
    if (m_name.isEmpty())
        throw DbError(QStringLiteral("テーブルがありません: %1").arg(tableName).toStdString());
    const Snapshot info = database.query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {m_name});
    for (qsizetype row = 0; row < info.rowCount(); ++row) {
        const QString column = info.value(row, QStringLiteral("name")).toString();
        m_columns.append(column);
        m_columnByNormalized.insert(normalizedName(column), column);
    }
}

QString Table::canonicalColumn(const QString& column) const
{
    const auto found = m_columnByNormalized.constFind(normalizedName(column));
    if (found == m_columnByNormalized.constEnd())
        throw DbError(QStringLiteral("列がありません: %1.%2").arg(m_name, column).toStdString());
    return found.value();
}

bool Table::hasColumn(const QString& column) const
{
    return m_columnByNormalized.contains(normalizedName(column));
}

void Table::setIndex(const QString& indexName)
{
    // Index names in the schema are "<table>.<index>", since SQLite keeps index
    // names unique per database while every table has its own "PKEY".
    const QString wanted = normalizedName(m_name + u'.' + indexName);
    const Snapshot indexes = m_database.query(QStringLiteral("SELECT name FROM pragma_index_list(?)"), {m_name});
    QString found;
    for (qsizetype row = 0; row < indexes.rowCount(); ++row) {
        const QString name = indexes.value(row, QStringLiteral("name")).toString();
        if (normalizedName(name) == wanted)
            found = name;
    }
    if (found.isEmpty())
        throw DbError(QStringLiteral("インデックスがありません: %1.%2").arg(m_name, indexName).toStdString());
    const Snapshot info =
        m_database.query(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {found});
    m_indexName = found;
    m_indexColumns.clear();
    QStringList conditions;
    for (qsizetype row = 0; row < info.rowCount(); ++row) {
        const QString column = info.value(row, QStringLiteral("name")).toString();
        m_indexColumns.append(column);
        conditions.append(quoted(column) + QStringLiteral(" = ?"));
    }
    QStringList selected{QStringLiteral("rowid")};
    for (const QString& column : std::as_const(m_columns))
        selected.append(quoted(column));
    m_seekSql = QStringLiteral("SELECT %1 FROM %2 INDEXED BY %3 WHERE %4 LIMIT 1")
                    .arg(selected.join(u','), quoted(m_name), quoted(m_indexName), conditions.join(QStringLiteral(" AND ")));
}

bool Table::seek(const QVariantList& keyValues)
{
    if (m_seekSql.isEmpty())
        throw DbError(QStringLiteral("インデックスが選ばれていません: %1").arg(m_name).toStdString());
    if (keyValues.size() != m_indexColumns.size())
        throw DbError(QStringLiteral("キーの数が違います: %1").arg(m_name).toStdString());
    m_mode = Mode::None;
    QSqlQuery& statement = m_database.prepared(m_seekSql);
    bindAndExec(statement, keyValues);
    m_hasCurrent = statement.next();
    m_currentValues.clear();
    if (m_hasCurrent) {
        m_currentRowId = statement.value(0).toLongLong();
        for (int i = 0; i < m_columns.size(); ++i)
            m_currentValues.append(statement.value(i + 1));
    }
    statement.finish();
    return m_hasCurrent;
}

QVariant Table::value(const QString& column) const
{
    if (!m_hasCurrent)
        throw DbError(QStringLiteral("現在の行がありません: %1").arg(m_name).toStdString());
    return m_currentValues.at(m_columns.indexOf(canonicalColumn(column)));
}

void Table::addNew()
{
    m_mode = Mode::Adding;
    m_pendingColumns.clear();
    m_pendingValues.clear();
}

void Table::edit()
{
    if (!m_hasCurrent)
        throw DbError(QStringLiteral("編集する行がありません: %1").arg(m_name).toStdString());
    m_mode = Mode::Editing;
    m_pendingColumns.clear();
    m_pendingValues.clear();
}

void Table::set(const QString& column, const QVariant& value)
{
    if (m_mode == Mode::None)
        throw DbError(QStringLiteral("AddNew か Edit の前に値は設定できません: %1").arg(m_name).toStdString());
    const QString canonical = canonicalColumn(column);
    const qsizetype existing = m_pendingColumns.indexOf(canonical);
    if (existing >= 0) {
        m_pendingValues[existing] = value;
    } else {
        m_pendingColumns.append(canonical);
        m_pendingValues.append(value);
    }
}

void Table::update()
{
    if (m_mode == Mode::None)
        throw DbError(QStringLiteral("AddNew か Edit がありません: %1").arg(m_name).toStdString());
    QStringList names;
    for (const QString& column : std::as_const(m_pendingColumns))
        names.append(quoted(column));
    if (m_mode == Mode::Adding) {
        const QString sql = m_pendingColumns.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(m_name))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quoted(m_name), names.join(u','), QStringList(names.size(), QStringLiteral("?")).join(u','));
        m_database.execute(sql, m_pendingValues);
    } else if (!m_pendingColumns.isEmpty()) {
        QStringList assignments;
        for (const QString& name : std::as_const(names))
            assignments.append(name + QStringLiteral(" = ?"));
        QVariantList values = m_pendingValues;
        values.append(m_currentRowId);
        m_database.execute(
            QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(quoted(m_name), assignments.join(u',')), values);
    }
    m_mode = Mode::None;
    m_pendingColumns.clear();
    m_pendingValues.clear();
    m_hasCurrent = false;
}

} // namespace tarbek::db
