#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarbek::db {
class Database;
}

namespace tarbek::rating {

// The lookup tables the user maintains outside the program: T_指数,
// S1_騎手sub and MY_data. They are exchanged as UTF-8 CSV files with a header
// row of the column names; fields holding a comma, a quote or a line break
// are quoted, with quotes doubled.
QStringList maintainedLookupTables();

// The table's name as the database spells it, matched without regard to case;
// empty when it is not one of the maintained tables.
QString maintainedLookupTable(const QString& name);

// The whole table as CSV, rows in their stored order.
QByteArray exportLookupTable(db::Database& database, const QString& table);

struct LookupLoad {
    int rows = 0;
    int badLine = 0; // the first bad line of the file, 0 when it loaded
    QString reason;  // why that line was refused
    bool ok() const { return badLine == 0; }
};

// Checks every row (column count, numbers where numbers belong, the kind and
// the rank of MY_data 1–4) and then replaces the table's rows in one
// transaction; a file with a bad line changes nothing.
LookupLoad loadLookupTable(db::Database& database, const QString& table, const QByteArray& csv);

} // namespace tarbek::rating
