#include "db/snapshot.h"

#include "db/database.h"

namespace tarbek::db {

Snapshot::Snapshot(QStringList columns, QList<QVariantList> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows))
{
    for (int i = 0; i < m_columns.size(); ++i) {
        // The first of two equal names wins, as SELECT * over a join reads it.
        const QString key = normalizedName(m_columns.at(i));
        if (!m_columnIndex.contains(key))
            m_columnIndex.insert(key, i);
    }
}

int Snapshot::columnIndex(const QString& column) const
{
    // A name found as it is written is its own normal form: the keys are
    // normal forms, and a normal form stays itself. A row read by name then
    // costs a lookup, not a normalisation per column.
    const auto written = m_columnIndex.constFind(column);
    if (written != m_columnIndex.constEnd())
        return *written;
    return m_columnIndex.value(normalizedName(column), -1);
}

bool Snapshot::hasColumn(const QString& column) const
{
    return columnIndex(column) >= 0;
}

QVariant Snapshot::value(const QString& column) const
{
    return value(m_current, column);
}

QVariant Snapshot::value(qsizetype row, const QString& column) const
{
    const int index = columnIndex(column);
    if (index < 0)
        throw DbError(QStringLiteral("列がありません: %1").arg(column).toStdString());
    // This also stops a read at the cursor once moveNext() has passed the last row, or on an empty
    // result, where m_current 0 already equals the row count.
    if (row < 0 || row >= m_rows.size())
        throw DbError(QStringLiteral("現在の行がありません (列 %1)").arg(column).toStdString());
    return m_rows.at(row).at(index);
}

} // namespace tarbek::db
