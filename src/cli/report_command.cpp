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

// The groupings' names come from the report's own list, so that a new
// grouping is offered here too.
QString reportUsage()
{
    QStringList names;
    for (const history::GroupingInfo& info : history::groupings())
        names.append(info.commandName);
    return QStringLiteral(
               "usage: tarbek-cli [--folder DIR] report [--from yyyymmdd] [--to yyyymmdd] [--by %1]\n"
               "       [--venue NAME] [--surface 芝|ダ] [--distance sprint|mile|middle|long] [--class CODE]\n"
               "       [--pattern 1|3|4] [--odds-min ODDS] [--odds-max ODDS] [--csv FILE] [--encoding utf8|cp932]\n"
               "  --odds-min/--odds-max: 単勝オッズ (the last live odds where known, else the forecast)\n")
        .arg(names.join(u'|'));
}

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
    if (name == u"middle")
        return history::DistanceBand::Intermediate;
    if (name == u"long")
        return history::DistanceBand::Long;
    return std::nullopt;
}

bool isDate(const QString& text)
{
    return text.size() == 8 && QDate::fromString(text, QStringLiteral("yyyyMMdd")).isValid();
}

} // namespace

int runReport(CommandContext& context)
{
    const QStringList& arguments = context.arguments();
    history::ReportFilter filter;
    history::Grouping grouping = history::Grouping::TotalRateRank;
    QString csvPath;
    QString encodingName;
    for (qsizetype i = 0; i < arguments.size(); i += 2) {
        const QString option = arguments.at(i);
        if (i + 1 >= arguments.size()) {
            context.err() << reportUsage();
            return 2;
        }
        const QString value = arguments.at(i + 1);
        bool valid = true;
        if (option == u"--from") {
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
            valid = history::csvEncodingNamed(value).has_value();
        } else {
            valid = false;
        }
        if (!valid) {
            context.err() << "tarbek-cli: bad value for " << option << ": " << value << "\n" << reportUsage();
            return 2;
        }
    }

    catchUpBeforeReading(context);
    app::AppState& state = context.openState();
    db::Database historyDb;
    history::openHistory(historyDb, state.folders.historyPath());
    const history::Report report = history::runReport(historyDb, filter, grouping);
    const history::ReportTable table = history::reportTable(report, filter);
    for (const QString& line : history::reportTextLines(table))
        context.out() << line << "\n";

    if (!csvPath.isEmpty()) {
        if (encodingName.isEmpty())
            encodingName = app::UserSettings().reportCsvEncoding();
        const history::CsvEncoding encoding =
            history::csvEncodingNamed(encodingName).value_or(history::CsvEncoding::Utf8WithBom);
        const QByteArray csv = history::reportCsv(table, encoding);
        QSaveFile file(csvPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.commit()) {
            context.err() << "tarbek-cli: cannot write " << csvPath << ": " << file.errorString() << "\n";
            return 1;
        }
        context.err() << "CSV: " << csvPath << "\n";
    }
    return 0;
}

} // namespace tarbek::cli
