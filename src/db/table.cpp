/*
 * Reads and writes the rows of one table through a current row and a set of pending values.
 * setIndex() comes before seek(), which keeps only the rowid of the row it finds; value() loads
 * the row from that rowid. A write starts with addNew() or, on a found row, edit(), collects
 * values with set(), and goes to the database in update(). m_mode and m_hasCurrent enforce this
 * order, and a call out of turn throws DbError. SQL texts for writing are kept for each list of
 * columns and reused.
 */
#include "db/table.h"

#include "db/database.h"
#include "db/snapshot.h"

namespace tarbek::db {

namespace {

QString quoted(const QString& identifier)
{
    // A quote inside a name is doubled, as SQL requires: a"b becomes "a""b".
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
        // This number also places the column in m_quotedColumns, m_pendingSlot and, through the
        // column list of m_rowSql, m_currentValues, so all of them must keep the same order.
        m_columnByNormalized.insert(normalizedName(column), static_cast<int>(m_columns.size()));
        m_columns.append(column);
        m_quotedColumns.append(quoted(column));
    }
    m_pendingSlot.assign(static_cast<size_t>(m_columns.size()), -1);
}

int Table::columnIndex(const QString& column) const
{
    const auto known = m_columnBySpelling.constFind(column);
    if (known != m_columnBySpelling.constEnd())
        return known.value();
    const auto found = m_columnByNormalized.constFind(normalizedName(column));
    if (found == m_columnByNormalized.constEnd())
        throw DbError(QStringLiteral("列がありません: %1.%2").arg(m_name, column).toStdString());
    // Only spellings that were found are remembered, so a repeated one skips the normalizing; an
    // unknown one throws each time.
    m_columnBySpelling.insert(column, found.value());
    return found.value();
}

bool Table::hasColumn(const QString& column) const
{
    return m_columnBySpelling.contains(column) || m_columnByNormalized.contains(normalizedName(column));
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
    // Nothing in the table object changes before this point, so an index name that is not found
    // leaves the earlier choice in force.
    m_indexName = found;
    m_indexColumns.clear();
    QStringList conditions;
    // The columns come in key order, and seek() takes its values in that order: an index on a and
    // b gives "a" = ? AND "b" = ?. A NULL key value matches no row, since = is never true for
    // NULL.
    for (qsizetype row = 0; row < info.rowCount(); ++row) {
        const QString column = info.value(row, QStringLiteral("name")).toString();
        m_indexColumns.append(column);
        conditions.append(quoted(column) + QStringLiteral(" = ?"));
    }
    // A seek only finds the row: most seeks of a reader find nothing, and the
    // driver describes every column of a result each time it runs one.
    m_seekSql = QStringLiteral("SELECT rowid FROM %1 INDEXED BY %2 WHERE %3 LIMIT 1")
                    .arg(quoted(m_name), quoted(m_indexName), conditions.join(QStringLiteral(" AND ")));
    m_rowSql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(m_quotedColumns.join(u','), quoted(m_name));
}

bool Table::seek(const QVariantList& keyValues)
{
    if (m_seekSql.isEmpty())
        throw DbError(QStringLiteral("インデックスが選ばれていません: %1").arg(m_name).toStdString());
    if (keyValues.size() != m_indexColumns.size())
        throw DbError(QStringLiteral("キーの数が違います: %1").arg(m_name).toStdString());
    // A seek abandons an addNew() or edit() that has not reached update().
    m_mode = Mode::None;
    Statement& statement = m_database.prepared(m_seekSql);
    bindAndExec(statement, keyValues);
    m_hasCurrent = statement.next();
    // Without this, value() would go on returning the columns of the row found before.
    m_currentValues.clear();
    if (m_hasCurrent)
        m_currentRowId = statement.value(0).toLongLong();
    statement.finish();
    return m_hasCurrent;
}

QVariant Table::value(const QString& column) const
{
    // Values given to set() are not seen here: during an edit this still returns what the row held
    // when it was loaded.
    if (!m_hasCurrent)
        throw DbError(QStringLiteral("現在の行がありません: %1").arg(m_name).toStdString());
    // The row's values are read when first asked for.
    if (m_currentValues.isEmpty()) {
        Statement& statement = m_database.prepared(m_rowSql);
        bindAndExec(statement, {m_currentRowId});
        // The row may have been deleted since the seek found its rowid.
        if (!statement.next())
            throw DbError(QStringLiteral("現在の行がありません: %1").arg(m_name).toStdString());
        for (int i = 0; i < m_columns.size(); ++i)
            m_currentValues.append(statement.value(i));
        statement.finish();
    }
    return m_currentValues.at(columnIndex(column));
}

void Table::addNew()
{
    // The current row stays, so value() can still read a found row while a new one is being filled
    // in from it.
    m_mode = Mode::Adding;
    clearPending();
}

void Table::edit()
{
    if (!m_hasCurrent)
        throw DbError(QStringLiteral("編集する行がありません: %1").arg(m_name).toStdString());
    m_mode = Mode::Editing;
    clearPending();
}

void Table::clearPending()
{
    // Only the slots in use are put back to -1, so this must come before the list of pending
    // columns is emptied.
    for (int column : m_pendingColumns)
        m_pendingSlot[static_cast<size_t>(column)] = -1;
    m_pendingColumns.clear();
    m_pendingValues.clear();
}

void Table::set(const QString& column, const QVariant& value)
{
    if (m_mode == Mode::None)
        throw DbError(QStringLiteral("AddNew か Edit の前に値は設定できません: %1").arg(m_name).toStdString());
    setAt(columnIndex(column), value);
}

void Table::set(const char* staticColumn, const QVariant& value)
{
    if (m_mode == Mode::None)
        throw DbError(QStringLiteral("AddNew か Edit の前に値は設定できません: %1").arg(m_name).toStdString());
    auto found = m_columnByStaticName.constFind(staticColumn);
    // The conversion to QString and the lookup by name are needed only the first time a static
    // name is used.
    if (found == m_columnByStaticName.constEnd())
        found = m_columnByStaticName.insert(staticColumn, columnIndex(QString::fromUtf8(staticColumn)));
    setAt(found.value(), value);
}

void Table::setAt(int index, const QVariant& value)
{
    // The slot is the column's place among the pending values, or -1. Setting column 3, then 1,
    // then 3 again gives the columns {3, 1}, with the last value replacing the first, so a
    // statement names each column once.
    int& slot = m_pendingSlot[static_cast<size_t>(index)];
    if (slot >= 0) {
        m_pendingValues[slot] = value;
    } else {
        slot = static_cast<int>(m_pendingColumns.size());
        m_pendingColumns.push_back(index);
        m_pendingValues.append(value);
    }
}

namespace {

QByteArray columnsKey(const std::vector<int>& columns)
{
    // The order of the columns is part of the key: {1, 3} and {3, 1} get separate statements, as
    // they must, because the values are bound in the order they were first set.
    return QByteArray(reinterpret_cast<const char*>(columns.data()),
                      static_cast<qsizetype>(columns.size() * sizeof(int)));
}

} // namespace

const QString& Table::insertStatement()
{
    QString& sql = m_insertStatements[columnsKey(m_pendingColumns)];
    if (sql.isEmpty()) {
        // SQL has no INSERT with an empty column list, so a row without values takes this form.
        if (m_pendingColumns.empty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(m_name));
        } else {
            QStringList names;
            for (int column : m_pendingColumns)
                names.append(m_quotedColumns.at(column));
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quoted(m_name), names.join(u','), QStringList(names.size(), QStringLiteral("?")).join(u','));
        }
    }
    return sql;
}

const QString& Table::updateStatement()
{
    QString& sql = m_updateStatements[columnsKey(m_pendingColumns)];
    if (sql.isEmpty()) {
        QStringList assignments;
        for (int column : m_pendingColumns)
            assignments.append(m_quotedColumns.at(column) + QStringLiteral(" = ?"));
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(quoted(m_name), assignments.join(u','));
    }
    return sql;
}

void Table::update()
{
    if (m_mode == Mode::None)
        throw DbError(QStringLiteral("AddNew か Edit がありません: %1").arg(m_name).toStdString());
    // An addNew() without values still inserts a row of defaults, while an edit() without values
    // runs no statement.
    if (m_mode == Mode::Adding) {
        m_database.execute(insertStatement(), m_pendingValues);
    } else if (!m_pendingColumns.empty()) {
        // The rowid fills the last "?" of the UPDATE, after the values for the assignments.
        m_pendingValues.append(m_currentRowId);
        m_database.execute(updateStatement(), m_pendingValues);
    }
    m_mode = Mode::None;
    clearPending();
    // An inserted row does not become the current one, and an edited row stops being it; a new
    // seek() must find the row before value() or edit().
    m_hasCurrent = false;
}

} // namespace tarbek::db
