#pragma once

#include "history/history_report.h"
#include "history/report_figures.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace tarbek::history {

// One figure of the report's summary: its name in the JSON shape and in the
// summary's CSV file (a code-like key beside the caption the text shows),
// and its value.
struct SummaryField {
    QString key;     // races_without_results
    QString caption; // 成績なしで除外したレース
    QVariant value;  // a number, or a text for the filter's choices
};

// The report as rows of texts, as the command line prints it and the CSV
// export writes it: the table by rank, the table of formations, and the
// summary lines (days and races counted, races left out for want of results)
// with the same figures one by one.
struct ReportTable {
    QStringList groupHeader;
    QList<QStringList> groupRows;
    QStringList formationHeader;
    QList<QStringList> formationRows;
    QStringList summary;
    QList<SummaryField> summaryFields;
};

// One table of the report as a file of its own: a header row, then rows of
// as many fields.
struct CsvTable {
    QStringList header;
    QList<QStringList> rows;
};

// The tables the report writes, each to a file of its own: by rank, the
// formations, the cumulative profit per race day, and the summary.
enum class ReportPart { Ranks, Formations, Profit, Summary };
struct ReportPartInfo {
    ReportPart part;
    QString name; // for `report --table` and the file's name: ranks, formations, profit, summary
};
const QList<ReportPartInfo>& reportParts();

CsvTable ranksTable(const ReportTable& table);
CsvTable formationsTable(const ReportTable& table);
// 項目 (the key), 名称 (the caption), 値.
CsvTable summaryTable(const ReportTable& table);
// The profit of every line of the report, one row per line and race day with
// results, in the long form that a pivot or a plot reads: 日付 (YYYY-MM-DD),
// 券種, 順位 (empty for a formation), 購入額, 払戻額, 収支 and 累積収支 (yen).
// Its lines: 単勝 and 複勝 of each rank of the report, then the four
// formations.
CsvTable profitTable(const ReportData& data, const Report& report);
// The lines of the profit table.
QList<ProfitLine> reportProfitLines(const Report& report);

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

// The CSV file of the window's "CSV出力": the three parts separated by an
// empty line, CRLF line ends.
QByteArray reportCsv(const ReportTable& table, CsvEncoding encoding);

// One table as a CSV file: one header, CRLF line ends, UTF-8 with a byte
// order mark (which Excel needs to read it as UTF-8) or CP932, where the
// look-alikes of 〜 and − are written as CP932 has them.
QByteArray csvFile(const CsvTable& table, CsvEncoding encoding);

} // namespace tarbek::history
