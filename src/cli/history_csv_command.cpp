/*
 * Writes the stored history as CSV to standard output, optionally limited to a range of dates.
 * Options are checked first, then the history is caught up, and only after that is it read, so
 * that days still pending can be part of the output.
 */
#include "cli/command.h"
#include "cli/option_values.h"
#include "cli/output_file.h"

#include "db/database.h"
#include "history/history_csv.h"
#include "history/history_store.h"

#include <QDate>
#include <QFileInfo>

namespace tarbek::cli {

int runHistoryCsv(CommandContext& context)
{
    QStringList arguments = context.arguments();
    const bool cp932 = arguments.removeAll(QStringLiteral("--cp932")) > 0;
    QString from;
    QString to;
    // Reads option and value in pairs, which works only because --cp932 was removed before. A
    // missing value arrives as an empty string and goes through the same date check.
    for (qsizetype i = 0; i < arguments.size(); i += 2) {
        const QString option = arguments.at(i);
        const QString value = arguments.value(i + 1);
        if (option != u"--from" && option != u"--to")
            return usageError(context, QString::fromUtf16(u"不明なオプションです: ") + option);
        if (!isDate(value))
            return usageError(context, option + QString::fromUtf16(u" の値が正しくありません: ") + value,
                              QString::fromUtf16(u"日付は YYYYMMDD で指定します"));
        (option == u"--from" ? from : to) = value;
    }
    // The result is ignored: warnings go to standard error and the export continues with what is
    // stored.
    catchUpBeforeReading(context);
    app::AppState& state = context.openState();
    QString csv;
    if (QFileInfo::exists(state.folders.historyPath())) {
        db::Database history;
        history::openHistory(history, state.folders.historyPath());
        csv = history::historyCsv(history, from, to);
    } else {
        // Without a history file the output is the header row alone, and the command still
        // succeeds.
        csv = history::historyCsvHeader();
    }
    // The bytes go out as encoded; a stream without a device (a test's)
    // takes the text.
    writeStandardOutput(context.out(), history::encodedCsv(csv, cp932), csv);
    return kExitDone;
}

} // namespace tarbek::cli
