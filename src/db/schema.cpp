#include "db/schema.h"

#include "db/database.h"
#include "db/database_file.h"
#include "db/schema_version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace tarbek::db {

namespace {

// The largest rollback journal left beside the race database between writes.
// A day's import journals somewhat less than the day's own pages; a
// compaction journals the whole file and is cut back to this afterwards.
constexpr qint64 kKeptJournalBytes = qint64(32) << 20;

QString readResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("スキーマを読めません: %1").arg(path).toStdString());
    return QString::fromUtf8(file.readAll());
}

// Splits the schema text into statements: a statement ends with ";" at the end
// of a line; lines starting with "--" are comments.
QStringList schemaStatements(const QString& text)
{
    QStringList statements;
    QString current;
    const QStringList lines = text.split(u'\n');
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QStringLiteral("--")))
            continue;
        current += line + u'\n';
        if (trimmed.endsWith(u';')) {
            statements.append(current.trimmed());
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        statements.append(current.trimmed());
    return statements;
}

// Loads a shipped lookup table: UTF-8, a header row of column names, values
// separated by commas (the shipped files hold no commas inside values).
void loadLookupTable(Database& database, const QString& table, const QString& resource)
{
    QString text = readResource(resource);
    // A byte order mark would become part of the first column name.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return;
    const QStringList columns = lines.first().trimmed().split(u',');
    QStringList quotedColumns;
    for (const QString& column : columns)
        quotedColumns.append(u'"' + column.trimmed() + u'"');
    const QString sql =
        QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
            .arg(table, quotedColumns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u','));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // A blank last line of a file saved with CR LF ends in a lone "\r".
        if (lines.at(i).trimmed().isEmpty())
            continue;
        const QStringList fields = lines.at(i).trimmed().split(u',');
        if (fields.size() != columns.size())
            throw DbError(QStringLiteral("%1 の %2 行目の列数が違います").arg(resource).arg(i + 1).toStdString());
        QVariantList values;
        for (const QString& field : fields)
            values.append(field.trimmed());
        database.execute(sql, values);
    }
}

} // namespace

void createRaceDatabase(const QString& path)
{
    createDatabaseFile(
        path,
        [](Database& database) {
            for (const QString& statement : schemaStatements(readResource(QStringLiteral(":/schema/schema.sql"))))
                database.execute(statement);
            loadLookupTable(database, QStringLiteral("T_指数"), QStringLiteral(":/schema/lookup/T_指数.csv"));
            loadLookupTable(database, QStringLiteral("spread25"), QStringLiteral(":/schema/lookup/spread25.csv"));
            database.execute(QStringLiteral("PRAGMA user_version = %1").arg(raceSchemaHistory().currentVersion));
        },
        QStringLiteral("データベースを作成できません"));
}

void keepJournalBetweenWrites(Database& database)
{
    // The rollback journal is kept between transactions, its header zeroed at
    // each commit, instead of being deleted and created again: an import
    // writes the previous day's pages into it, and writing them over the
    // blocks of a file that is already there, without deleting it at the
    // commit, is a visible part of an import's time. A zeroed header is never
    // rolled back, so a commit stays a commit; a kill before it leaves a
    // journal SQLite rolls back as always.
    database.execute(QStringLiteral("PRAGMA journal_mode = PERSIST"));
    // PRAGMA takes no bound value; the size is a number of our own.
    database.execute(QStringLiteral("PRAGMA journal_size_limit = %1").arg(kKeptJournalBytes));
}

void releaseKeptJournal(Database& database)
{
    if (!database.isOpen() || database.inTransaction())
        return;
    // Leaving PERSIST for DELETE deletes the journal, under the engine's own
    // locks.
    database.execute(QStringLiteral("PRAGMA journal_mode = DELETE"));
}

void openRaceDatabase(Database& database, const QString& path)
{
    if (!QFileInfo::exists(path))
        createRaceDatabase(path);
    database.open(path);
    try {
        keepJournalBetweenWrites(database);
        upgradeSchema(database, raceSchemaHistory());
    } catch (...) {
        database.close();
        throw;
    }
}

} // namespace tarbek::db
