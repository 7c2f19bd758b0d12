#pragma once

#include "history/history_report.h"
#include "history/report_figures.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <optional>

namespace tarbek::history {

// The report as rows of texts, as the command line prints it and the CSV
// export writes it: the table by rank, the table of formations, and the
// summary lines (days and races counted, races left out for want of results).
struct ReportTable {
    QStringList groupHeader;
    QList<QStringList> groupRows;
    QStringList formationHeader;
    QList<QStringList> formationRows;
    QStringList summary;
};

// filter is only described in the summary. The figures are plain numbers
// unless the screen's style is asked for.
ReportTable reportTable(const Report& report, const ReportFilter& filter, FigureStyle style = FigureStyle::Plain);

// The table as aligned lines for a terminal (full-width characters count
// two columns).
QStringList reportTextLines(const ReportTable& table);

enum class CsvEncoding { Utf8WithBom, Cp932 };

// "utf8" or "cp932" (the setting's and the command line's names), without
// regard to case; nothing for another name.
std::optional<CsvEncoding> csvEncodingNamed(const QString& name);

// The CSV file: the three parts separated by an empty line, CRLF line ends.
QByteArray reportCsv(const ReportTable& table, CsvEncoding encoding);

} // namespace tarbek::history
