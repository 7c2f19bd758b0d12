/*
 * Builds the history report for a filter and a grouping and delivers it as text, JSON, CSV tables
 * or a profit chart. The command line is parsed and checked first, as far as that is possible
 * without the history. Then the history is opened, the venue and class are checked against it, and
 * the data passes through three stages: filtered data, report, and table. The outputs all draw on
 * these stages. At most one output may go to standard output, and the readable text is printed
 * only when none of the others claims it.
 */
#include "cli/chart_renderers.h"
#include "cli/command.h"
#include "cli/option_values.h"
#include "cli/output_file.h"

#include "app/settings.h"
#include "codes/race_classes.h"
#include "db/database.h"
#include "history/history_report.h"
#include "history/history_store.h"
#include "history/profit_chart.h"
#include "history/report_captions.h"
#include "history/report_json.h"
#include "history/report_table.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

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

std::optional<history::Grouping> groupingNamed(const QString& name)
{
    // The comparison is exact, case included. No match gives nullopt, which the option loop treats
    // as a bad value.
    for (const history::GroupingInfo& info : history::groupings()) {
        if (info.commandName == name)
            return info.grouping;
    }
    return std::nullopt;
}

QStringList partNames()
{
    QStringList names;
    for (const history::ReportPartInfo& info : history::reportParts())
        names.append(info.name);
    return names;
}

std::optional<history::ReportPart> partNamed(const QString& name)
{
    for (const history::ReportPartInfo& info : history::reportParts()) {
        if (info.name == name)
            return info.part;
    }
    return std::nullopt;
}

// report.csv gives report-ranks.csv, report-formations.csv, …; a name
// without a suffix takes .csv.
QString partPath(const QString& path, const QString& part)
{
    const QFileInfo info(path);
    // Only what follows the last dot is the suffix: report.v2.txt with the part ranks becomes
    // report.v2-ranks.txt, in the same folder.
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("csv") : info.suffix();
    const QString stem = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    return QDir(info.path()).filePath(stem + u'-' + part + u'.' + suffix);
}

history::CsvTable partTable(history::ReportPart part, const history::ReportTable& table,
                            const history::ReportData& data, const history::Report& report)
{
    // There is no default branch, so a compiler with switch warnings on points out a part added to
    // the enum but not handled here. Profit is the one part made from the data and the report; the
    // others need just the finished table.
    switch (part) {
    case history::ReportPart::Ranks:
        return history::ranksTable(table);
    case history::ReportPart::Formations:
        return history::formationsTable(table);
    case history::ReportPart::Profit:
        return history::profitTable(data, report);
    case history::ReportPart::Summary:
        return history::summaryTable(table);
    }
    return {};
}

// The chart of `report --plot`: 単勝 and 複勝 of the grouping's first rank,
// the lines the window draws first.
QList<history::ProfitLine> plottedLines(history::Grouping grouping)
{
    return {history::ProfitLine{.bet = history::ProfitLine::Bet::Win, .grouping = grouping, .rank = 1},
            history::ProfitLine{.bet = history::ProfitLine::Bet::Place, .grouping = grouping, .rank = 1}};
}

// The JRA's venues, and any other name the history holds.
QStringList validVenues(const history::HistoryOverview& overview)
{
    // The fixed names come first, so a venue is accepted even when the history holds no race there
    // yet. The contains() test keeps a venue that is in both sources from being listed twice.
    QStringList venues;
    for (const char16_t* name :
         {u"札幌", u"函館", u"福島", u"新潟", u"東京", u"中山", u"中京", u"京都", u"阪神", u"小倉"})
        venues.append(QString::fromUtf16(name));
    for (const QString& venue : overview.venues) {
        if (!venues.contains(venue))
            venues.append(venue);
    }
    return history::sortedVenues(venues);
}

// The classes the JRA runs now, and any other code the history holds.
QStringList validClasses(const history::HistoryOverview& overview)
{
    // Built like the venues: a fixed base, then the codes found in the history without duplicates,
    // then sorted for the error text.
    QStringList classes{QStringLiteral("00001"), QStringLiteral("00002"), QStringLiteral("00003"),
                        QStringLiteral("00004"), QStringLiteral("05000"), QStringLiteral("10000"),
                        QStringLiteral("16000")};
    for (const QString& code : overview.classCodes) {
        if (!classes.contains(code))
            classes.append(code);
    }
    return history::sortedRaceClasses(classes);
}

// A venue or class that no race can have would give an empty table that
// reads like a result: it is a usage error that lists the valid choices. A
// class may be named as the report names it (未勝利, 1勝クラス).
int checkChoices(CommandContext& context, history::ReportFilter& filter, const history::HistoryOverview& overview)
{
    // An empty venue means no filter on it, so there is nothing to check. The same holds for the
    // class below.
    if (!filter.venue.isEmpty()) {
        const QStringList venues = validVenues(overview);
        if (!venues.contains(filter.venue))
            return usageError(context, QString::fromUtf16(u"--venue の値が正しくありません: %1").arg(filter.venue),
                              QString::fromUtf16(u"--venue: %1").arg(venues.join(u' ')));
    }
    if (!filter.classCode.isEmpty()) {
        const QStringList classes = validClasses(overview);
        // A class given by name is replaced in the filter by its code, because the check below
        // compares codes. A value that is already a code normally matches no name and stays as it
        // is. Should two codes share a name, the first one in sorted order wins, since the filter
        // then holds a code and no longer the name.
        for (const QString& code : classes) {
            if (codes::raceClassName(code) == filter.classCode)
                filter.classCode = code;
        }
        if (!classes.contains(filter.classCode)) {
            // Each choice is shown as code(name), so the user can see both forms that are
            // accepted.
            QStringList choices;
            for (const QString& code : classes)
                choices.append(code + u'(' + codes::raceClassName(code) + u')');
            return usageError(context, QString::fromUtf16(u"--class の値が正しくありません: %1").arg(filter.classCode),
                              QString::fromUtf16(u"--class: %1").arg(choices.join(u' ')));
        }
    }
    // kExitDone means here that the choices are fine and the caller goes on; it does not end the
    // command.
    return kExitDone;
}

} // namespace

int runReport(CommandContext& context)
{
    QStringList arguments = context.arguments();
    // This flag has no value, so it must be gone before the loop below, which reads the rest as
    // pairs of option and value.
    const bool json = arguments.removeAll(QStringLiteral("--json")) > 0;
    history::ReportFilter filter;
    history::Grouping grouping = history::Grouping::TotalRateRank;
    QString csvPath;
    QString encodingName;
    QString plotPath;
    std::optional<history::ReportPart> part;
    // i stands on an option and i + 1 on its value. An option given twice keeps its last value.
    for (qsizetype i = 0; i < arguments.size(); i += 2) {
        const QString option = arguments.at(i);
        // An odd number of words leaves the last one without a partner: with three words, i is 2
        // and there is no index 3. A word starting with -- lacks its value, and another word is a
        // stray argument.
        if (i + 1 >= arguments.size())
            return reportUsage(context, option.startsWith(u"--")
                                            ? QString::fromUtf16(u"%1 の値がありません").arg(option)
                                            : QString::fromUtf16(u"不明な引数です: %1").arg(option));
        const QString value = arguments.at(i + 1);
        // known separates an option that does not exist from one with a bad value, so that the
        // message below can tell them apart.
        bool valid = true;
        bool known = true;
        if (option == u"--from") {
            filter.from = value;
            valid = isDate(value);
        } else if (option == u"--to") {
            filter.to = value;
            valid = isDate(value);
        } else if (option == u"--by") {
            const auto named = groupingNamed(value);
            valid = named.has_value();
            // For a bad name the old grouping stays, but it is not used: valid is false and the
            // command ends below.
            grouping = named.value_or(grouping);
        } else if (option == u"--venue") {
            // Not checked here, because the accepted venues depend on the history, which is not
            // open yet. checkChoices does it later, for the class too.
            filter.venue = value;
        } else if (option == u"--surface") {
            filter.surface = value;
            valid = value == u"芝" || value == u"ダ";
        } else if (option == u"--distance") {
            const auto band = distanceBandNamed(value);
            valid = band.has_value();
            filter.distance = band.value_or(filter.distance);
        } else if (option == u"--class") {
            filter.classCode = value;
        } else if (option == u"--pattern") {
            // toInt() gives 0 for text that is no number, and 0 is not among the accepted values,
            // so no separate conversion flag is needed.
            filter.oddsPattern = value.toInt();
            valid = filter.oddsPattern == 1 || filter.oddsPattern == 3 || filter.oddsPattern == 4;
        } else if (option == u"--odds-min" || option == u"--odds-max") {
            const double odds = value.toDouble(&valid);
            valid = valid && odds > 0;
            (option == u"--odds-min" ? filter.oddsMin : filter.oddsMax) = odds;
        } else if (option == u"--csv") {
            csvPath = value;
        } else if (option == u"--table") {
            part = partNamed(value);
            valid = part.has_value();
        } else if (option == u"--plot") {
            plotPath = value;
        } else if (option == u"--encoding") {
            encodingName = value;
            // Only the name is kept. It stays empty when the option is absent, which later selects
            // the user's setting.
            valid = history::csvEncodingNamed(value).has_value();
        } else {
            valid = false;
            known = false;
        }
        if (!valid) {
            if (!option.startsWith(u"--"))
                return reportUsage(context, QString::fromUtf16(u"不明な引数です: %1").arg(option));
            if (!known)
                return reportUsage(context, QString::fromUtf16(u"不明なオプションです: %1").arg(option));
            // The general usage text lists the groupings, which would not help here, so this
            // option gets the list of parts as its hint.
            if (option == u"--table")
                return usageError(context, QString::fromUtf16(u"--table の値が正しくありません: %1").arg(value),
                                  QString::fromUtf16(u"--table: %1").arg(partNames().join(u'|')));
            return reportUsage(context, QString::fromUtf16(u"%1 の値が正しくありません: %2").arg(option, value));
        }
    }
    // Both values have passed isDate, so they are eight digits with the year first and comparing
    // them as text orders them by day: 20240131 comes before 20240201. The same day on both sides
    // is allowed.
    if (!filter.from.isEmpty() && !filter.to.isEmpty() && filter.from > filter.to)
        return usageError(
            context,
            QString::fromUtf16(u"期間が逆です: --from %1 は --to %2 より後の日です").arg(filter.from, filter.to),
            QString::fromUtf16(u"--from には --to と同じ日か前の日を指定します"));
    if (part && csvPath.isEmpty())
        return usageError(context, QString::fromUtf16(u"--table は --csv と一緒に指定します"));
    // Standard output holds one thing: the text, the JSON, one table or the
    // chart.
    const int onStandardOutput =
        (json ? 1 : 0) + (isStandardOutput(csvPath) ? 1 : 0) + (isStandardOutput(plotPath) ? 1 : 0);
    // For example, --json with --plot - counts 2 and is refused, while --csv - alone counts 1. A
    // count of 0 means the outputs, if any, go to named files and the text report may be printed.
    if (onStandardOutput > 1)
        return usageError(context, QString::fromUtf16(u"標準出力（-）に書き出せるのは --json・--csv・--plot の"
                                                      u"どれか一つです"));
    // Without --table each part gets a file name derived from the path, and "-" is no name to
    // derive from.
    if (isStandardOutput(csvPath) && !part)
        return usageError(context, QString::fromUtf16(u"--csv - には --table で表を一つ選んでください"),
                          QString::fromUtf16(u"--table: %1").arg(partNames().join(u'|')));
    // The renderer can be absent. Testing it here ends the command before any history is read or
    // CSV written, and lets the call further down rely on it.
    if (!plotPath.isEmpty() && !chartRenderers().profit) {
        context.err() << "tarbek-cli: "
                      << QString::fromUtf16(u"この tarbek-cli はグラフを書き出せません（画面なしの版です）") << "\n";
        return kExitFailed;
    }

    // The checks that need no history are done by now, so a mistyped command line ends without
    // opening anything.
    catchUpBeforeReading(context);
    app::AppState& state = context.openState();
    db::Database historyDb;
    history::openHistory(historyDb, state.folders.historyPath());
    const history::HistoryOverview overview = history::historyOverview(historyDb);
    // Has to run before the data is loaded, since it may turn a class name in the filter into the
    // code.
    if (const int status = checkChoices(context, filter, overview); status != kExitDone)
        return status;
    // The raw data is kept beside the report because the profit table and the chart are computed
    // from it.
    const history::ReportData data = history::loadReportData(historyDb, filter);
    const history::Report report = history::buildReport(data, grouping);
    const history::ReportTable table = history::reportTable(report, filter);
    QStringList written;

    if (!csvPath.isEmpty()) {
        // The option goes before the user's setting. If the setting holds a name that is not
        // known, UTF-8 with a byte order mark is used.
        if (encodingName.isEmpty())
            encodingName = app::UserSettings().reportCsvEncoding();
        const history::CsvEncoding encoding =
            history::csvEncodingNamed(encodingName).value_or(history::CsvEncoding::Utf8WithBom);
        for (const history::ReportPartInfo& info : history::reportParts()) {
            // With --table only the chosen part passes, and it goes to the path exactly as given.
            // Otherwise each part is written under its own derived name.
            if (part && *part != info.part)
                continue;
            const history::CsvTable csv = partTable(info.part, table, data, report);
            const QString path = part ? csvPath : partPath(csvPath, info.name);
            // Standard output is a stream, not a file to open in Excel: no
            // byte order mark.
            QByteArray bytes = history::csvFile(csv, encoding);
            // The UTF-8 byte order mark is three bytes long. The encoding is tested as well,
            // because in the other encodings these bytes would be part of the table.
            if (isStandardOutput(path) && encoding == history::CsvEncoding::Utf8WithBom)
                bytes.remove(0, 3);
            // A failed write throws, and nothing here catches it: it leaves runReport, and files
            // written earlier in the loop stay.
            writeOutputFile(context.out(), path, bytes, QString::fromUtf8(bytes));
            written.append(path);
        }
    }
    if (!plotPath.isEmpty()) {
        const history::ProfitChart chart = history::profitChart(data, plottedLines(grouping));
        // CSV files asked for in the same run have already been written at this point and remain,
        // though the command reports failure.
        if (chart.isEmpty()) {
            context.err() << "tarbek-cli: "
                          << QString::fromUtf16(u"グラフにする成績のあるレースがありません（%1）").arg(plotPath)
                          << "\n";
            return kExitFailed;
        }
        // The image format is derived from the plot path. An image has no text form, hence the
        // empty text in the call below.
        const QByteArray image = chartRenderers().profit(chart, chartFormatOf(plotPath));
        writeOutputFile(context.out(), plotPath, image, QString());
        written.append(plotPath);
    }

    // With --json the list of written files is not printed, as it would break the JSON on standard
    // output. When a table or the chart went there, neither branch runs and the stream holds just
    // those bytes.
    if (json) {
        context.out() << QJsonDocument(history::reportJson(report, table)).toJson(QJsonDocument::Indented);
    } else if (onStandardOutput == 0) {
        for (const QString& line : history::reportTextLines(table))
            context.out() << line << "\n";
        for (const QString& path : written)
            context.out() << QString::fromUtf16(u"書き出しました: ") << path << "\n";
    }
    return kExitDone;
}

} // namespace tarbek::cli
