#pragma once

#include "db/database.h"
#include "display/grid_data.h"

#include <QStringList>
#include <QVariant>

#include <string>
#include <utility>
#include <vector>

namespace tarbek::test {

// Column name and value of one row to insert; the order is kept.
using Fields = std::vector<std::pair<const char*, QVariant>>;

// INSERT INTO table (columns) VALUES (?, …) with the values bound.
inline void insertRow(db::Database& database, const QString& table, const Fields& fields)
{
    QStringList columns;
    QStringList marks;
    QVariantList values;
    for (const auto& [column, value] : fields) {
        columns << QStringLiteral("\"%1\"").arg(QString::fromUtf8(column));
        marks << QStringLiteral("?");
        values << value;
    }
    database.execute(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                         .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                     values);
}

// A cell's text as UTF-8, so that failures print readably.
inline std::string text(const display::GridData& grid, int column, int row)
{
    return grid.cell(column, row).text.toStdString();
}

inline std::string background(const display::GridData& grid, int column, int row)
{
    return grid.cell(column, row).background.name().toStdString();
}

inline std::string foreground(const display::GridData& grid, int column, int row)
{
    return grid.cell(column, row).foreground.name().toStdString();
}

// Texts of one column, rows from..to.
inline std::vector<std::string> columnTexts(const display::GridData& grid, int column, int fromRow, int toRow)
{
    std::vector<std::string> texts;
    for (int row = fromRow; row <= toRow; ++row)
        texts.push_back(text(grid, column, row));
    return texts;
}

} // namespace tarbek::test
