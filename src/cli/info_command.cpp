#include "cli/command.h"

#include "db/snapshot.h"

namespace tarbek::cli {

int runInfo(CommandContext& context)
{
    if (!context.arguments().isEmpty()) {
        context.err() << "usage: tarbek-cli [--folder DIR] info\n";
        return 2;
    }
    app::AppState& state = context.openState();
    db::Database& database = state.database;
    const db::Snapshot meeting = database.query(QStringLiteral("SELECT kaisaibi FROM T_kaisaibiM ORDER BY seq"));
    const QString date = meeting.isEmpty() ? QString() : meeting.value(QStringLiteral("kaisaibi")).toString();

    QTextStream& out = context.out();
    out << "data folder: " << state.folders.appFolder() << "\n";
    out << "archives: " << state.folders.dataFolder() << "\n";
    out << "work folder: " << state.folders.workFolder() << "\n";
    out << "database: " << state.folders.dbPath() << "\n";
    out << "history: " << state.folders.historyPath() << "\n";
    out << "help: " << state.folders.helpIndex() << "\n";
    out << "meeting date: " << (date.isEmpty() ? QStringLiteral("(none)") : date) << "\n";
    out << "tables:\n";
    QStringList tables = database.tableNames();
    tables.removeIf([](const QString& name) { return name.startsWith(QLatin1String("sqlite_")); });
    tables.sort();
    for (const QString& table : std::as_const(tables)) {
        const db::Snapshot count = database.query(QStringLiteral("SELECT count(*) AS cnt FROM \"%1\"")
                                                      .arg(QString(table).replace(u'"', QStringLiteral("\"\""))));
        out << "  " << table << "\t" << count.value(QStringLiteral("Cnt")).toLongLong() << "\n";
    }
    return 0;
}

} // namespace tarbek::cli
