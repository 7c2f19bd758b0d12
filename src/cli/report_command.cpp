/*
 * Builds a report from the history database, filtered and grouped by command line options, prints
 * it as text and can also save it as CSV. The options are read as name and value pairs into a
 * ReportFilter, and the first bad one ends the command before any database is opened. The report
 * is then turned into one ReportTable, from which both the text lines and the CSV are made, so the
 * two show the same figures.
 */
#include "cli/command.h"

#include "app/settings.h"
#include "db/database.h"
#include "history/history_report.h"
#include "history/history_store.h"
#include "history/report_captions.h"
#include "history/report_table.h"

#include <QDate>
#include <QSaveFile>

#include <optional>

namespace tarbek::cli {

namespace {

// The usage line comes from the command table; the hint names the
// groupings from the report's own list, so that a new grouping is offered
// here too.
int reportUsage(CommandContext& context, const QString& problem)
{
    QStringList names;
    for (const history::GroupingInfo& info : history::groupings())
        names.append(info.commandName);
    return usageError(context, problem,
                      QString::fromUtf16(u"--by: %1　--odds-min/--odds-max: 単勝オッズ（取得したオッズがあれば"
                                         u"最後の値、なければ予想オッズ）")
                          .arg(names.join(u'|')));
}

// The name must match exactly, including upper and lower case; no match gives nothing, which the
// caller reports as a bad value.
std::optional<history::Grouping> groupingNamed(const QString& name)
{
    for (const history::GroupingInfo& info : history::groupings()) {
        if (info.commandName == name)
            return info.grouping;
    }
    return std::nullopt;
}

std::optional<history::DistanceBand> bandNamed(const QString& name)
{
    if (name == u"sprint")
        return history::DistanceBand::Sprint;
    if (name == u"mile")
        return history::DistanceBand::Mile;
    // The word typed by the user differs from the enumerator here: "middle" selects Intermediate.
    if (name == u"middle")
        return history::DistanceBand::Intermediate;
    if (name == u"long")
        return history::DistanceBand::Long;
    return std::nullopt;
}

bool isDate(const QString& text)
{
    // Both the length and the calendar are checked: 20240230 has eight digits but is refused, as
    // February has no 30th.
    return text.size() == 8 && QDate::fromString(text, QStringLiteral("yyyyMMdd")).isValid();
}

} // namespace

int runReport(CommandContext& context)
{
    const QStringList& arguments = context.arguments();
    history::ReportFilter filter;
    // This grouping stands when --by is not given.
    history::Grouping grouping = history::Grouping::TotalRateRank;
    QString csvPath;
    QString encodingName;
    // Steps over a name and its value together. With "--from 20240101 --by", i reaches 2 and no
    // value follows, so the missing value is reported. An option given twice keeps its last value.
    for (qsizetype i = 0; i < arguments.size(); i += 2) {
        const QString option = arguments.at(i);
        if (i + 1 >= arguments.size())
            return reportUsage(context, option.startsWith(u"--")
                                            ? QString::fromUtf16(u"%1 の値がありません").arg(option)
                                            : QString::fromUtf16(u"不明な引数です: %1").arg(option));
        const QString value = arguments.at(i + 1);
        bool valid = true;
        bool known = true;
        if (option == u"--from") {
            // Values are stored before they are judged, here and below; a bad one does no harm
            // because the command returns before the filter is used.
            filter.from = value;
            valid = isDate(value);
        } else if (option == u"--to") {
            filter.to = value;
            valid = isDate(value);
        } else if (option == u"--by") {
            const auto named = groupingNamed(value);
            valid = named.has_value();
            grouping = named.value_or(grouping);
        } else if (option == u"--venue") {
            // Any text is accepted for the venue, as for --class below; neither is checked against
            // known values.
            filter.venue = value;
        } else if (option == u"--surface") {
            filter.surface = value;
            valid = value == u"芝" || value == u"ダ";
        } else if (option == u"--distance") {
            const auto band = bandNamed(value);
            valid = band.has_value();
            filter.distance = band.value_or(filter.distance);
        } else if (option == u"--class") {
            filter.classCode = value;
        } else if (option == u"--pattern") {
            // Text that is not a number becomes 0, which is not among the accepted patterns and so
            // is refused too.
            filter.oddsPattern = value.toInt();
            valid = filter.oddsPattern == 1 || filter.oddsPattern == 3 || filter.oddsPattern == 4;
        } else if (option == u"--odds-min" || option == u"--odds-max") {
            const double odds = value.toDouble(&valid);
            valid = valid && odds > 0;
            (option == u"--odds-min" ? filter.oddsMin : filter.oddsMax) = odds;
        } else if (option == u"--csv") {
            csvPath = value;
        } else if (option == u"--encoding") {
            encodingName = value;
            // Checked even without --csv, so a misspelt encoding is reported before the report is
            // run.
            valid = history::csvEncodingNamed(value).has_value();
        } else {
            valid = false;
            known = false;
        }
        // Picks one of three messages: "foo bar" is an unknown argument, "--foo bar" an unknown
        // option, and "--pattern 2" a known option with a bad value.
        if (!valid) {
            if (!option.startsWith(u"--"))
                return reportUsage(context, QString::fromUtf16(u"不明な引数です: %1").arg(option));
            if (!known)
                return reportUsage(context, QString::fromUtf16(u"不明なオプションです: %1").arg(option));
            return reportUsage(context, QString::fromUtf16(u"%1 の値が正しくありません: %2").arg(option, value));
        }
    }

    // Placed after the option loop, so a typing mistake costs no catching up, and before the
    // history is opened for reading.
    catchUpBeforeReading(context);
    app::AppState& state = context.openState();
    db::Database historyDb;
    history::openHistory(historyDb, state.folders.historyPath());
    const history::Report report = history::runReport(historyDb, filter, grouping);
    const history::ReportTable table = history::reportTable(report, filter);
    for (const QString& line : history::reportTextLines(table))
        context.out() << line << "\n";

    if (!csvPath.isEmpty()) {
        // The user's setting applies only when --encoding was not given. A name from the settings
        // has not been checked, so an unknown one falls back to UTF-8 with a byte order mark.
        if (encodingName.isEmpty())
            encodingName = app::UserSettings().reportCsvEncoding();
        const history::CsvEncoding encoding =
            history::csvEncodingNamed(encodingName).value_or(history::CsvEncoding::Utf8WithBom);
        const QByteArray csv = history::reportCsv(table, encoding);
        QSaveFile file(csvPath);
        // The text report is already on standard output by now, so a failure here changes the exit
        // status but not what was printed.
        if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.commit()) {
            context.err() << "tarbek-cli: "
                          << QString::fromUtf16(u"%1 に書き込めません: %2").arg(csvPath, file.errorString()) << "\n";
            return kExitFailed;
        }
        // Goes to standard error, so that redirected output holds nothing but the report.
        context.err() << "CSV: " << csvPath << "\n";
    }
    return 0;
}

} // namespace tarbek::cli
