/*
 * Prints where the installation keeps its data, which race day is loaded and how many rows each
 * table holds. Opening the state comes first and creates what is needed, so the command also
 * serves to set up a new folder. The table names are read from the database itself, so a new table
 * shows up here without a change to this code.
 */
#include "cli/command.h"

#include "db/snapshot.h"

namespace tarbek::cli {

int runInfo(CommandContext& context)
{
    if (!context.arguments().isEmpty())
        return usageError(context);
    app::AppState& state = context.openState();
    db::Database& database = state.database;
    // The first row by seq supplies the date. An empty table leaves it empty, and the output then
    // says that there is none.
    const db::Snapshot meeting = database.query(QStringLiteral("SELECT kaisaibi FROM T_kaisaibiM ORDER BY seq"));
    const QString date = meeting.isEmpty() ? QString() : meeting.value(QStringLiteral("kaisaibi")).toString();

    QTextStream& out = context.out();
    out << QString::fromUtf16(u"データフォルダ: ") << state.folders.appFolder() << "\n";
    out << QString::fromUtf16(u"競馬道データ: ") << state.folders.dataFolder() << "\n";
    out << QString::fromUtf16(u"作業フォルダ: ") << state.folders.workFolder() << "\n";
    out << QString::fromUtf16(u"データベース: ") << state.folders.dbPath() << "\n";
    out << QString::fromUtf16(u"履歴: ") << state.folders.historyPath() << "\n";
    out << QString::fromUtf16(u"ヘルプ: ") << state.folders.helpIndex() << "\n";
    out << QString::fromUtf16(u"開催日: ") << (date.isEmpty() ? QString::fromUtf16(u"（なし）") : date) << "\n";
    out << QString::fromUtf16(u"テーブルの件数:") << "\n";
    QStringList tables = database.tableNames();
    // SQLite reserves the prefix sqlite_ for its internal tables.
    tables.removeIf([](const QString& name) { return name.startsWith(QLatin1String("sqlite_")); });
    tables.sort();
    for (const QString& table : std::as_const(tables)) {
        // A name cannot be bound as a parameter, so it is quoted as an identifier with inner
        // quotes doubled: a"b becomes "a""b".
        const db::Snapshot count = database.query(QStringLiteral("SELECT count(*) AS cnt FROM \"%1\"")
                                                      .arg(QString(table).replace(u'"', QStringLiteral("\"\""))));
        out << "  " << table << "\t" << count.value(QStringLiteral("Cnt")).toLongLong() << "\n";
    }
    return 0;
}

} // namespace tarbek::cli
