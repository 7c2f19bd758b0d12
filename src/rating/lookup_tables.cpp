/*
 * Exports a fixed set of lookup tables as UTF-8 CSV and loads such CSV back, replacing a table's
 * whole content. Both directions are driven by kTables, whose rules give column order, value
 * kinds, ranges and unique keys. Loading checks encoding, CSV structure, header and then record
 * after record, and stops at the first problem with its line number. Only when all rows have
 * passed are the old ones deleted and the new ones inserted, in one transaction, so a refused file
 * leaves the table untouched. An unknown table name throws db::DbError when exporting or loading.
 */
#include "rating/lookup_tables.h"

#include "db/database.h"
#include "db/snapshot.h"

#include <QHash>
#include <QLocale>
#include <QStringDecoder>

#include <cmath>
#include <span>

namespace tarbek::rating {

namespace {

enum class ColumnKind { Text, Whole, Real };

// The default limits 0 and -1 form an empty range and so switch the check off. Limits are looked
// at for Whole columns only.
struct ColumnRule {
    const char16_t* name;
    ColumnKind kind;
    int minimum = 0; // a range is checked when minimum <= maximum
    int maximum = -1;
};

// The order of columns is at once that of the SELECT, the INSERT and the CSV file. The spans own
// nothing; they refer to the constant arrays below.
struct TableRule {
    const char16_t* name;
    std::span<const ColumnRule> columns;
    // The columns of the table's unique index, when it has one: two rows
    // with the same values there cannot both be stored.
    std::span<const int> uniqueKey = {};
};

constexpr ColumnRule kRateColumns[] = {
    {u"識別", ColumnKind::Text},
    {u"oddsptn", ColumnKind::Whole},
    {u"順位", ColumnKind::Whole},
    {u"率", ColumnKind::Real},
};

constexpr ColumnRule kJockeyColumns[] = {
    {u"無視", ColumnKind::Whole},   {u"区分", ColumnKind::Whole},         {u"場所", ColumnKind::Text},
    {u"BKISYCD", ColumnKind::Text}, {u"万馬券３連複", ColumnKind::Whole},
};

constexpr ColumnRule kUserMarkColumns[] = {
    {u"区分", ColumnKind::Whole, 1, 4},   {u"CODE", ColumnKind::Text},      {u"名前", ColumnKind::Text},
    {u"ランク", ColumnKind::Whole, 1, 4}, {u"ポイント", ColumnKind::Whole},
};

// Positions in kRateColumns, here 識別, oddsptn and 順位; reordering that array means changing these
// too.
constexpr int kRateKey[] = {0, 1, 2};

constexpr TableRule kTables[] = {
    {u"T_指数", kRateColumns, kRateKey},
    {u"S1_騎手sub", kJockeyColumns},
    {u"MY_data", kUserMarkColumns},
};

const TableRule* findTable(const QString& name)
{
    // Both sides go through normalizedName, so they are compared in the same form. The result
    // points into kTables, or is null for a name not listed there.
    const QString wanted = db::normalizedName(name);
    for (const TableRule& table : kTables) {
        if (db::normalizedName(QString::fromUtf16(table.name)) == wanted)
            return &table;
    }
    return nullptr;
}

// Does not double a quote inside the name, so it suits only names without one, like those in
// kTables.
QString quotedName(const char16_t* name)
{
    return u'"' + QString::fromUtf16(name) + u'"';
}

QString columnList(const TableRule& table)
{
    QStringList names;
    for (const ColumnRule& column : table.columns)
        names << quotedName(column.name);
    return names.join(QStringLiteral(", "));
}

QString csvField(const QString& text)
{
    // A field is quoted only when it holds a separator, a quote or a line break character: a"b
    // becomes "a""b".
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    return u'"' + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

QString fieldText(const QVariant& value)
{
    if (value.isNull())
        return QString();
    // Writes the fewest digits that read back as the same double, so 0.1 stays 0.1 and a reload
    // loses no precision.
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return value.toString();
}

// One record of the file and the line it starts on.
struct CsvRecord {
    int line = 0;
    QStringList fields;
};

struct CsvParse {
    QList<CsvRecord> records;
    // 0 means the text was split without a problem; line numbers start at 1.
    int badLine = 0;
    QString reason;
};

// Splits CSV text into records. Line breaks may be LF or CRLF; a line break
// inside quotes belongs to the field. Empty lines are skipped.
CsvParse parseCsv(const QString& text)
{
    CsvParse parse;
    int line = 1;
    qsizetype i = 0;
    while (i < text.size()) {
        // Tested only at the start of a record, so a line break at the end of the text adds no
        // blank record. A line holding just a space still becomes a record with one field.
        if (text.at(i) == u'\n' || (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')) {
            i += text.at(i) == u'\r' ? 2 : 1;
            ++line;
            continue;
        }
        CsvRecord record;
        record.line = line;
        QString field;
        bool quoted = false;
        bool fieldWasQuoted = false;
        for (;;) {
            if (i >= text.size()) {
                if (quoted) {
                    // An unclosed quote swallows the rest of the text, so the line where the
                    // record began is the useful one to report.
                    parse.badLine = record.line;
                    parse.reason = QStringLiteral("a quoted field is not closed");
                    return parse;
                }
                // The end of the text also ends the last field, so the final line needs no line
                // break; "a," gives two fields, the second empty.
                record.fields << field;
                break;
            }
            const QChar c = text.at(i);
            if (quoted) {
                if (c == u'"') {
                    if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    quoted = false;
                    ++i;
                    continue;
                }
                // Breaks inside quotes are counted as well, or later records would report line
                // numbers that are too low.
                if (c == u'\n')
                    ++line;
                field += c;
                ++i;
                continue;
            }
            // A quote opens quoting only as the first character of a field; in ab"c it is kept as
            // ordinary text.
            if (c == u'"' && field.isEmpty() && !fieldWasQuoted) {
                quoted = true;
                fieldWasQuoted = true;
                ++i;
                continue;
            }
            if (c == u',') {
                record.fields << field;
                field.clear();
                fieldWasQuoted = false;
                ++i;
                continue;
            }
            if (c == u'\n' || (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')) {
                record.fields << field;
                i += c == u'\r' ? 2 : 1;
                ++line;
                break;
            }
            field += c;
            ++i;
        }
        parse.records.append(record);
    }
    return parse;
}

// The first line of the bytes that is not UTF-8 text, 0 when all are.
int firstLineNotUtf8(const QByteArray& bytes)
{
    // The byte for a line feed never occurs within a multi-byte UTF-8 character, so the bytes can
    // be split before decoding, and a fresh decoder for each line pins an error to that line.
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        // The conversion to QString is what runs the decoder, so it has to come before hasError is
        // asked.
        const QString text = decoder.decode(lines.at(n));
        if (decoder.hasError())
            return static_cast<int>(n + 1);
    }
    return 0;
}

// Converts one field into value and returns nothing, or returns the problem as text and leaves
// value unset.
std::optional<QString> checkField(const ColumnRule& column, const QString& field, QVariant& value)
{
    const QString name = QString::fromUtf16(column.name);
    const QString trimmed = field.trimmed();
    switch (column.kind) {
    case ColumnKind::Text:
        // Text is stored with its surrounding blanks; only numbers are read from the trimmed form.
        value = field;
        return std::nullopt;
    case ColumnKind::Whole: {
        bool ok = false;
        // An empty field fails here, so a number column cannot be left blank.
        const qlonglong number = trimmed.toLongLong(&ok);
        if (!ok)
            return QStringLiteral("%1 is not a whole number: \"%2\"").arg(name, field);
        // For 区分 of MY_data, 1 <= 4 turns the check on and a 5 is refused.
        if (column.minimum <= column.maximum && (number < column.minimum || number > column.maximum))
            return QStringLiteral("%1 must be %2 to %3: %4")
                .arg(name)
                .arg(column.minimum)
                .arg(column.maximum)
                .arg(number);
        value = number;
        return std::nullopt;
    }
    case ColumnKind::Real: {
        bool ok = false;
        const double number = trimmed.toDouble(&ok);
        if (!ok || !std::isfinite(number))
            return QStringLiteral("%1 is not a number: \"%2\"").arg(name, field);
        value = number;
        return std::nullopt;
    }
    }
    return std::nullopt;
}

} // namespace

QStringList maintainedLookupTables()
{
    QStringList names;
    for (const TableRule& table : kTables)
        names << QString::fromUtf16(table.name);
    return names;
}

QString maintainedLookupTable(const QString& name)
{
    const TableRule* table = findTable(name);
    // Gives the spelling used in kTables, whatever form was asked for, and an empty string for a
    // table not maintained here.
    return table ? QString::fromUtf16(table->name) : QString();
}

QByteArray exportLookupTable(db::Database& database, const QString& tableName)
{
    const TableRule* table = findTable(tableName);
    if (!table)
        throw db::DbError(QStringLiteral("not a lookup table: %1").arg(tableName).toStdString());
    QString csv;
    QStringList header;
    for (const ColumnRule& column : table->columns)
        header << csvField(QString::fromUtf16(column.name));
    csv += header.join(u',') + u'\n';

    // Loading inserts rows in file order, so ordering by rowid gives them back in that order.
    const db::Snapshot rows = database.query(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columnList(*table), quotedName(table->name)));
    for (qsizetype r = 0; r < rows.rowCount(); ++r) {
        QStringList fields;
        for (const QVariant& value : rows.row(r))
            fields << csvField(fieldText(value));
        csv += fields.join(u',') + u'\n';
    }
    return csv.toUtf8();
}

LookupLoad loadLookupTable(db::Database& database, const QString& tableName, const QByteArray& bytes)
{
    const TableRule* table = findTable(tableName);
    if (!table)
        throw db::DbError(QStringLiteral("not a lookup table: %1").arg(tableName).toStdString());

    LookupLoad result;
    // Fills the shared result and returns a copy, which lets a failed check leave the function in
    // one statement.
    auto refuse = [&result](int line, const QString& reason) {
        result.rows = 0;
        result.badLine = line;
        result.reason = reason;
        return result;
    };

    // Must precede fromUtf8, which replaces invalid bytes without reporting them.
    if (const int line = firstLineNotUtf8(bytes))
        return refuse(line, QStringLiteral("not UTF-8 text"));
    QString text = QString::fromUtf8(bytes);
    // A byte order mark left in place would become part of the first header name and spoil the
    // comparison below.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const CsvParse parse = parseCsv(text);
    if (parse.badLine)
        return refuse(parse.badLine, parse.reason);
    if (parse.records.isEmpty())
        return refuse(1, QStringLiteral("the header row is missing"));

    const qsizetype columnCount = table->columns.size();
    QStringList expectedHeader;
    for (const ColumnRule& column : table->columns)
        expectedHeader << QString::fromUtf16(column.name);
    const CsvRecord& header = parse.records.first();
    bool headerMatches = header.fields.size() == columnCount;
    // Starts from the result of the count check, so a header that is too short is never indexed
    // past its end.
    for (qsizetype c = 0; headerMatches && c < columnCount; ++c)
        headerMatches = db::normalizedName(header.fields.at(c).trimmed()) == db::normalizedName(expectedHeader.at(c));
    if (!headerMatches)
        return refuse(header.line, QStringLiteral("the header row must be %1").arg(expectedHeader.join(u',')));

    QList<QVariantList> rows;
    QHash<QStringList, int> keyLines;
    for (qsizetype r = 1; r < parse.records.size(); ++r) {
        const CsvRecord& record = parse.records.at(r);
        // Has to pass before the fields are read by column position below.
        if (record.fields.size() != columnCount) {
            return refuse(record.line,
                          QStringLiteral("expected %1 columns, found %2").arg(columnCount).arg(record.fields.size()));
        }
        QVariantList values;
        for (qsizetype c = 0; c < columnCount; ++c) {
            QVariant value;
            if (const auto problem = checkField(table->columns[c], record.fields.at(c), value))
                return refuse(record.line, *problem);
            values << value;
        }
        // Finding duplicates here names both lines, which a failing INSERT could not do.
        if (!table->uniqueKey.empty()) {
            QStringList key;
            QStringList keyNames;
            for (const int c : table->uniqueKey) {
                // Built from converted values, so "1" and "01" in oddsptn count as the same key.
                key << values.at(c).toString();
                keyNames << QString::fromUtf16(table->columns[c].name);
            }
            // value gives 0 for a key not seen yet, which no real line can have.
            if (const int first = keyLines.value(key); first != 0)
                return refuse(record.line,
                              QStringLiteral("the same %1 as line %2").arg(keyNames.join(u',')).arg(first));
            keyLines.insert(key, record.line);
        }
        rows.append(values);
    }

    QStringList placeholders;
    for (qsizetype c = 0; c < columnCount; ++c)
        placeholders << QStringLiteral("?");
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(quotedName(table->name), columnList(*table), placeholders.join(QStringLiteral(", ")));
    // A file with only the header row gets this far and empties the table. It returns 0 rows like
    // a refused file, but the latter carries a badLine of at least 1.
    db::Database::Transaction writes(database);
    database.execute(QStringLiteral("DELETE FROM %1").arg(quotedName(table->name)));
    for (const QVariantList& values : rows)
        database.execute(insert, values);
    writes.commit();
    result.rows = static_cast<int>(rows.size());
    return result;
}

} // namespace tarbek::rating
