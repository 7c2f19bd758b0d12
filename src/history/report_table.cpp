/*
 * Lays a computed report out as text and CSV. reportTable comes first: it formats the rows in the
 * chosen style and keeps the summary twice, as sentences to read and as typed fields for machines.
 * The text output and the CSV of ranks, formations and summary are then made from that ReportTable
 * alone, while the profit table goes back to the report data, one series per line. All CSV rows
 * pass through the same quoting, and the encoding is applied last, to the finished text.
 */
#include "history/report_table.h"

#include "codes/race_classes.h"
#include "common/cp932.h"
#include "history/report_captions.h"

#include <QDate>
#include <QLocale>

#include <algorithm>

namespace tarbek::history {

namespace {

// Names the filter's choices in one line, joined by two spaces. A choice not made is left out,
// except the period, which is always stated.
QString describeFilter(const ReportFilter& filter)
{
    QStringList parts;
    const auto date = [](const QString& ymd) {
        // 20240601 becomes 2024/06/01. Text of another length passes unchanged, so an empty bound
        // leaves its side of the ～ open.
        return ymd.size() == 8 ? ymd.left(4) + u'/' + ymd.mid(4, 2) + u'/' + ymd.mid(6, 2) : ymd;
    };
    if (filter.from.isEmpty() && filter.to.isEmpty())
        parts.append(QString::fromUtf16(u"期間: 全期間"));
    else
        parts.append(QString::fromUtf16(u"期間: ") + date(filter.from) + QString::fromUtf16(u"～") + date(filter.to));
    if (!filter.venue.isEmpty())
        parts.append(QString::fromUtf16(u"場所: ") + filter.venue);
    if (!filter.surface.isEmpty())
        parts.append(QString::fromUtf16(u"芝ダ: ") + filter.surface);
    if (filter.distance != DistanceBand::Any)
        parts.append(QString::fromUtf16(u"距離: ") + distanceBandCaption(filter.distance));
    if (!filter.classCode.isEmpty())
        parts.append(QString::fromUtf16(u"条件: ") + codes::raceClassName(filter.classCode));
    if (filter.oddsPattern != 0)
        parts.append(QString::fromUtf16(u"パターン: ") + oddsPatternCaption(filter.oddsPattern));
    // One bound is enough to show the range, and a bound of 0 is written as nothing: a minimum of
    // 2 with no maximum reads "2.0～".
    if (filter.oddsMin > 0 || filter.oddsMax > 0) {
        const auto odds = [](double value) { return value > 0 ? QString::number(value, 'f', 1) : QString(); };
        parts.append(QString::fromUtf16(u"単勝オッズ: ") + odds(filter.oddsMin) + QString::fromUtf16(u"～") +
                     odds(filter.oddsMax));
    }
    return parts.join(QStringLiteral("  "));
}

// Counts columns of a fixed-width display, not characters: code units from U+1100 up take two,
// except the half-width katakana U+FF61 to U+FF9F, which take one. "1着" is 1 + 2 = 3 columns wide.
int displayWidth(const QString& text)
{
    int width = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool halfWidthKana = u >= 0xFF61 && u <= 0xFF9F;
        width += (u >= 0x1100 && !halfWidthKana) ? 2 : 1;
    }
    return width;
}

// Pads the cells so that the columns line up. The header is measured together with the rows, and
// it sets the number of columns: cells beyond its length are neither measured nor written.
QStringList alignedRows(const QStringList& header, const QList<QStringList>& rows)
{
    QList<QStringList> all{header};
    all.append(rows);
    QList<int> widths(header.size(), 0);
    for (const QStringList& row : all) {
        for (qsizetype i = 0; i < row.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], displayWidth(row.at(i)));
    }
    QStringList lines;
    for (const QStringList& row : all) {
        QString line;
        for (qsizetype i = 0; i < row.size() && i < widths.size(); ++i) {
            // The column's width is the maximum over the same cells, so the count is never
            // negative. Under 頭数 (4 columns) the figure "87" gets two spaces of padding after the
            // two that separate columns.
            const QString padding(widths[i] - displayWidth(row.at(i)), u' ');
            // The first column reads left to right; figures line up on the right.
            line += i == 0 ? row.at(i) + padding : QStringLiteral("  ") + padding + row.at(i);
        }
        lines.append(line);
    }
    return lines;
}

// A field is quoted only when it holds a comma, a quote or a line feed; others stay bare.
QString csvField(const QString& text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n'))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer ones are added, otherwise the outer pair would be
    // doubled too: a"b becomes "a""b".
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// One line of a CSV table, its fields quoted as they need and ended by CR LF.
QString csvRow(const QStringList& row)
{
    QStringList fields;
    for (const QString& field : row)
        fields.append(csvField(field));
    return fields.join(u',') + QStringLiteral("\r\n");
}

// An empty QVariant stands for a choice not made: it turns into null in JSON and into an empty
// cell in the summary CSV.
QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// 0 means no bound in the filter, so it must not appear as a real limit of 0.
QVariant oddsOrNull(double odds)
{
    return odds > 0 ? QVariant(odds) : QVariant();
}

// The summary's figures one by one, the filter's choices first; the counts
// that the text shows only for some groupings and filters are given always.
QList<SummaryField> summaryFields(const Report& report, const ReportFilter& filter)
{
    // Machines get ISO dates, 20240601 as 2024-06-01, unlike the slashes of the text summary. A
    // bound that is not eight characters long counts as not chosen.
    const auto date = [](const QString& ymd) {
        return ymd.size() == 8 ? QVariant(QDate::fromString(ymd, QStringLiteral("yyyyMMdd")).toString(Qt::ISODate))
                               : QVariant();
    };
    const auto field = [](const char* key, const char16_t* caption, const QVariant& value) {
        return SummaryField{QString::fromLatin1(key), QString::fromUtf16(caption), value};
    };
    // This order is the row order of the summary CSV. The keys are what JSON and CSV readers look
    // fields up by, so renaming one breaks them, while a caption is only for people.
    return {
        field("from", u"期間の初日", date(filter.from)),
        field("to", u"期間の最終日", date(filter.to)),
        field("venue", u"場所", textOrNull(filter.venue)),
        field("surface", u"芝ダ", textOrNull(filter.surface)),
        field("distance", u"距離",
              filter.distance == DistanceBand::Any ? QVariant() : QVariant(distanceBandCaption(filter.distance))),
        field("class_code", u"条件コード", textOrNull(filter.classCode)),
        field("class_name", u"条件",
              filter.classCode.isEmpty() ? QVariant() : QVariant(codes::raceClassName(filter.classCode))),
        field("odds_pattern", u"パターン", filter.oddsPattern != 0 ? QVariant(filter.oddsPattern) : QVariant()),
        field("odds_min", u"単勝オッズの下限", oddsOrNull(filter.oddsMin)),
        field("odds_max", u"単勝オッズの上限", oddsOrNull(filter.oddsMax)),
        field("grouping", u"集計", groupingCaption(report.grouping)),
        field("days", u"開催日数", report.days),
        field("races", u"レース数", report.races),
        field("newcomer_races_without_index", u"指数がなく除外した新馬戦", report.newcomerRacesWithoutIndex),
        field("races_without_results", u"成績なしで除外したレース", report.racesWithoutResults),
        field("scratched_runners", u"取消（返還）の頭数", report.scratchedRunners),
        field("days_without_scratch_info", u"取消不明の日", report.daysWithoutScratchInfo),
        field("races_without_win", u"単勝の発売なしで除外したレース", report.racesWithoutWin),
        field("races_without_place", u"複勝の発売なしで除外したレース", report.racesWithoutPlace),
        field("races_without_live_odds", u"単勝オッズがないレース", report.racesWithoutLiveOdds),
        field("runners_without_win_prob", u"勝率がない馬", report.runnersWithoutWinProb),
        field("runners_without_odds", u"勝率があってオッズがない馬", report.runnersWithoutOdds),
        field("runners_by_live_odds", u"単勝オッズで判定した馬", report.runnersByLiveOdds),
        field("runners_by_forecast_odds", u"予想オッズで判定した馬", report.runnersByForecastOdds),
    };
}

QString csvText(const CsvTable& table)
{
    QString text;
    const auto appendRow = [&text](const QStringList& row) { text += csvRow(row); };
    appendRow(table.header);
    for (const QStringList& row : table.rows)
        appendRow(row);
    return text;
}

// Doubles are written with the fewest digits that still read back as the same number, so an odds
// bound of 2.5 stays "2.5" and loses nothing to rounding.
QString summaryValueText(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return value.toString();
}

} // namespace

const QList<ReportPartInfo>& reportParts()
{
    // Built once and kept for the life of the program, so the returned reference stays valid.
    static const QList<ReportPartInfo> parts = {
        {ReportPart::Ranks, QStringLiteral("ranks")},
        {ReportPart::Formations, QStringLiteral("formations")},
        {ReportPart::Profit, QStringLiteral("profit")},
        {ReportPart::Summary, QStringLiteral("summary")},
    };
    return parts;
}

// The cells are taken as reportTable formatted them. For a CSV that a spreadsheet can calculate
// with, the table must have been made with FigureStyle::Plain; the screen style would bring
// separators and units along.
CsvTable ranksTable(const ReportTable& table)
{
    return {table.groupHeader, table.groupRows};
}

CsvTable formationsTable(const ReportTable& table)
{
    return {table.formationHeader, table.formationRows};
}

// Works from the typed fields, so its values do not depend on the style the table was made with.
CsvTable summaryTable(const ReportTable& table)
{
    CsvTable csv{{QString::fromUtf16(u"項目"), QString::fromUtf16(u"名称"), QString::fromUtf16(u"値")}, {}};
    for (const SummaryField& field : table.summaryFields)
        csv.rows.append({field.key, field.caption, summaryValueText(field.value)});
    return csv;
}

// Lists the win lines of all ranks, then the place lines of all ranks, then the formations. A
// report with 3 ranks and 4 formations gives 3 + 3 + 4 = 10 lines.
QList<ProfitLine> reportProfitLines(const Report& report)
{
    QList<ProfitLine> lines;
    for (const ProfitLine::Bet bet : {ProfitLine::Bet::Win, ProfitLine::Bet::Place}) {
        for (const GroupLine& group : report.groups)
            lines.append(ProfitLine{.bet = bet, .grouping = report.grouping, .rank = group.rank});
    }
    for (const FormationLine& formation : report.formations)
        lines.append(ProfitLine{.bet = ProfitLine::Bet::Formation, .formation = formation.formation});
    return lines;
}

// Writes one row per line and point, so the bet and rank repeat on each row and the series follow
// one another in the order of reportProfitLines.
CsvTable profitTable(const ReportData& data, const Report& report)
{
    CsvTable csv{{QString::fromUtf16(u"日付"), QString::fromUtf16(u"券種"), QString::fromUtf16(u"順位"),
                  QString::fromUtf16(u"購入額"), QString::fromUtf16(u"払戻額"), QString::fromUtf16(u"収支"),
                  QString::fromUtf16(u"累積収支")},
                 {}};
    for (const ProfitLine& line : reportProfitLines(report)) {
        const QString bet = line.bet == ProfitLine::Bet::Win     ? QString::fromUtf16(u"単勝")
                            : line.bet == ProfitLine::Bet::Place ? QString::fromUtf16(u"複勝")
                                                                 : formationCaption(line.formation);
        // A formation is not tied to a rank, so its cell stays empty.
        const QString rank =
            line.bet == ProfitLine::Bet::Formation ? QString() : rankCaption(report.grouping, line.rank);
        for (const ProfitPoint& point : cumulativeProfit(data, line)) {
            // The profit column is the point's own: a cost of 300 and a payback of 240 give -60.
            // The running total beside it comes ready from cumulativeProfit.
            csv.rows.append({point.date.toString(Qt::ISODate), bet, rank, QString::number(point.cost),
                             QString::number(point.payback), QString::number(point.payback - point.cost),
                             QString::number(point.cumulativeProfit)});
        }
    }
    return csv;
}

QByteArray csvFile(const CsvTable& table, CsvEncoding encoding)
{
    const QString text = csvText(table);
    if (encoding == CsvEncoding::Cp932)
        return common::encodeCp932(common::withCp932Lookalikes(text));
    // The three bytes are the UTF-8 byte order mark, by which spreadsheet programs recognise the
    // encoding.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// The style reaches the rows and the sentences of the summary, but not summaryFields, which keep
// numbers as numbers. Headers and rows are matched by position alone, so a column added to one
// needs its partner at the same place in the other.
ReportTable reportTable(const Report& report, const ReportFilter& filter, FigureStyle style)
{
    ReportTable table;
    table.groupHeader = {groupingCaption(report.grouping),  QString::fromUtf16(u"頭数"),
                         QString::fromUtf16(u"1着"),        QString::fromUtf16(u"2着"),
                         QString::fromUtf16(u"3着"),        QString::fromUtf16(u"勝率"),
                         QString::fromUtf16(u"連対率"),     QString::fromUtf16(u"複勝率"),
                         QString::fromUtf16(u"単勝回収率"), QString::fromUtf16(u"複勝回収率")};
    const auto count = [style](qint64 value) { return countText(value, style); };
    const auto rate = [style](double value) { return rateText(value, style); };
    const auto yen = [style](qint64 value) { return yenText(value, style); };
    for (const GroupLine& line : report.groups) {
        table.groupRows.append({rankCaption(report.grouping, line.rank), count(line.runners), count(line.wins),
                                count(line.seconds), count(line.thirds), rate(line.winRate()), rate(line.topTwoRate()),
                                rate(line.topThreeRate()), rate(line.winRecovery()), rate(line.placeRecovery())});
    }
    table.formationHeader = {QString::fromUtf16(u"買い目"), QString::fromUtf16(u"レース数"),
                             QString::fromUtf16(u"点数"),   QString::fromUtf16(u"購入額"),
                             QString::fromUtf16(u"払戻額"), QString::fromUtf16(u"的中"),
                             QString::fromUtf16(u"的中率"), QString::fromUtf16(u"回収率")};
    for (const FormationLine& line : report.formations) {
        table.formationRows.append({formationCaption(line.formation), count(line.races), count(line.tickets),
                                    yen(line.cost()), yen(line.payback), count(line.hits), rate(line.hitRate()),
                                    rate(line.recovery())});
    }
    // Beside the races counted: the 新馬 races that no line holds, which the
    // runners of the ranks would otherwise seem to miss.
    const QString newcomers = report.newcomerRacesWithoutIndex > 0
                                  ? QString::fromUtf16(u"（新馬戦 %1 レースは指数がないため除外）")
                                        .arg(count(report.newcomerRacesWithoutIndex))
                                  : QString();
    // Passing both counts to one arg() call fills %1 and %2 in a single pass, so inserted text is
    // not searched for further markers.
    table.summary = {describeFilter(filter),
                     QString::fromUtf16(u"開催日数: %1  レース数: %2").arg(count(report.days), count(report.races)) +
                         newcomers,
                     QString::fromUtf16(u"成績なしで除外したレース: %1").arg(count(report.racesWithoutResults))};
    // What a bettor's ledger would ask: refunds, kinds not sold, and which
    // odds decided.
    table.summary.append(QString::fromUtf16(u"取消（返還）: %1頭  取消不明の日: %2")
                             .arg(count(report.scratchedRunners), count(report.daysWithoutScratchInfo)));
    table.summary.append(QString::fromUtf16(u"発売なしで除外したレース: 単勝 %1  複勝 %2")
                             .arg(count(report.racesWithoutWin), count(report.racesWithoutPlace)));
    // From here on a sentence is added only where its count matters: runners or races missing from
    // a grouping that needs live odds, a win probability or an expected value.
    if (report.grouping == Grouping::LiveOddsRank)
        table.summary.append(
            QString::fromUtf16(u"単勝オッズがなく除外したレース: %1").arg(count(report.racesWithoutLiveOdds)));
    if (report.grouping == Grouping::WinProbabilityRank)
        table.summary.append(
            QString::fromUtf16(u"勝率がなく除外した馬: %1頭").arg(count(report.runnersWithoutWinProb)));
    if (report.grouping == Grouping::ExpectedValue)
        table.summary.append(QString::fromUtf16(u"期待値がなく除外した馬: 勝率なし %1頭  オッズなし %2頭")
                                 .arg(count(report.runnersWithoutWinProb), count(report.runnersWithoutOdds)));
    // Which odds decided is of interest only when the filter sets an odds bound, the same
    // condition under which describeFilter names the range.
    if (filter.oddsMin > 0 || filter.oddsMax > 0)
        table.summary.append(QString::fromUtf16(u"オッズの判定: 単勝オッズ %1頭  予想オッズ %2頭")
                                 .arg(count(report.runnersByLiveOdds), count(report.runnersByForecastOdds)));
    table.summaryFields = summaryFields(report, filter);
    return table;
}

// The summary, the ranks and the formations follow one another with an empty line between. The two
// tables are aligned separately, so their columns need not match.
QStringList reportTextLines(const ReportTable& table)
{
    QStringList lines = table.summary;
    lines.append(QString());
    lines.append(alignedRows(table.groupHeader, table.groupRows));
    lines.append(QString());
    lines.append(alignedRows(table.formationHeader, table.formationRows));
    return lines;
}

std::optional<CsvEncoding> csvEncodingNamed(const QString& name)
{
    // Case and surrounding blanks do not matter, so " UTF-8 " is accepted. An unknown name gives
    // nullopt instead of a default, leaving it to the caller to reject it.
    const QString lower = name.trimmed().toLower();
    if (lower == u"utf8" || lower == u"utf-8")
        return CsvEncoding::Utf8WithBom;
    if (lower == u"cp932" || lower == u"sjis" || lower == u"shift_jis")
        return CsvEncoding::Cp932;
    return std::nullopt;
}

// Puts ranks, formations and summary into one file, set apart by empty lines. The sections differ
// in their number of columns (10, 8 and 1), so a reader must split at the empty lines.
QByteArray reportCsv(const ReportTable& table, CsvEncoding encoding)
{
    QString text;
    const auto appendRow = [&text](const QStringList& row) { text += csvRow(row); };
    appendRow(table.groupHeader);
    for (const QStringList& row : table.groupRows)
        appendRow(row);
    text += QStringLiteral("\r\n");
    appendRow(table.formationHeader);
    for (const QStringList& row : table.formationRows)
        appendRow(row);
    text += QStringLiteral("\r\n");
    // Each sentence becomes a row of one field; a comma in it, as in a count of 1,234, makes
    // csvField quote it, so it stays one cell.
    for (const QString& line : table.summary)
        appendRow({line});
    if (encoding == CsvEncoding::Cp932)
        return common::encodeCp932(text);
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace tarbek::history
