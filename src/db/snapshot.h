#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tarbek::db {

// A read-only result held in memory: read row by row with atEnd/moveNext or by
// index. Columns are found by name without regard to case.
class Snapshot {
public:
    Snapshot() = default;
    Snapshot(QStringList columns, QList<QVariantList> rows);

    bool atEnd() const { return m_current >= m_rows.size(); }
    void moveNext() { ++m_current; }
    void moveFirst() { m_current = 0; }
    qsizetype rowCount() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }

    // Value of the current row; an unknown column is an error.
    QVariant value(const QString& column) const;
    QVariant value(qsizetype row, const QString& column) const;
    bool hasColumn(const QString& column) const;
    int columnIndex(const QString& column) const;
    const QStringList& columns() const { return m_columns; }
    const QVariantList& row(qsizetype index) const { return m_rows.at(index); }

private:
    QStringList m_columns;
    QHash<QString, int> m_columnIndex;
    QList<QVariantList> m_rows;
    qsizetype m_current = 0;
};

} // namespace tarbek::db
