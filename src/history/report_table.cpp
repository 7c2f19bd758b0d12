/*
 * Lays a finished report out as rows of text in reportTable, then renders those rows either as
 * aligned terminal lines or as CSV bytes. The figures become text in the first step, in the style
 * asked for, so the two renderers handle nothing but strings. Cells belong to their headings by
 * position alone. The summary mixes the filter's description with the report's own counts, some of
 * which appear only for the grouping or filter they concern.
 */
#include "history/report_table.h"

#include "codes/race_classes.h"
#include "common/cp932.h"
#include "history/report_captions.h"

#include <algorithm>

namespace tarbek::history {

namespace {

// The period is named in every case, each other choice only when it is set, so a report without a
// filter reads just 期間: 全期間.
QString describeFilter(const ReportFilter& filter)
{
    QStringList parts;
    const auto date = [](const QString& ymd) {
        // Eight characters are cut as YYYYMMDD into YYYY/MM/DD. Any other text passes unchanged,
        // so the missing end of an open period stays blank beside the ～.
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
    if (filter.oddsMin > 0 || filter.oddsMax > 0) {
        // A bound of zero or less counts as not set and leaves its side blank: a minimum of 2
        // without a maximum reads 2.0～.
        const auto odds = [](double value) { return value > 0 ? QString::number(value, 'f', 1) : QString(); };
        parts.append(QString::fromUtf16(u"単勝オッズ: ") + odds(filter.oddsMin) + QString::fromUtf16(u"～") +
                     odds(filter.oddsMax));
    }
    return parts.join(QStringLiteral("  "));
}

// Counts terminal columns: a UTF-16 unit from U+1100 up takes two, except the half-width kana
// U+FF61 to U+FF9F, which take one. 1着 is therefore three columns wide.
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

// Works in two passes: the first finds the widest cell of each column, header included, the second
// pads to it. The header sets the number of columns; cells past it are left out, and a shorter row
// ends early.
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
            // Cannot be negative, since the same cells were measured in the first pass. In a
            // column six wide, 1着 gets three spaces.
            const QString padding(widths[i] - displayWidth(row.at(i)), u' ');
            // The first column reads left to right; figures line up on the right.
            line += i == 0 ? row.at(i) + padding : QStringLiteral("  ") + padding + row.at(i);
        }
        lines.append(line);
    }
    return lines;
}

// Quotes a field only where a comma, a quote or a line feed would break up the row, and doubles
// the quotes inside it. A count of 1,234 is thus wrapped in quotes, while 1234 goes out as it is.
QString csvField(const QString& text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n'))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

ReportTable reportTable(const Report& report, const ReportFilter& filter, FigureStyle style)
{
    ReportTable table;
    // These ten headings and the ten cells of each row below pair up by position. A column added
    // to one must be added to the other at the same place, or the figures stand under the wrong
    // headings.
    table.groupHeader = {groupingCaption(report.grouping),  QString::fromUtf16(u"頭数"),
                         QString::fromUtf16(u"1着"),        QString::fromUtf16(u"2着"),
                         QString::fromUtf16(u"3着"),        QString::fromUtf16(u"勝率"),
                         QString::fromUtf16(u"連対率"),     QString::fromUtf16(u"複勝率"),
                         QString::fromUtf16(u"単勝回収率"), QString::fromUtf16(u"複勝回収率")};
    // The style is bound once here, so the figures of both tables and of the summary cannot differ
    // in style.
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
    // The same pairing by position holds for these eight columns; cost and payback are the two
    // that take the form for money.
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
    // Assigns the first three lines, which every report has. The later lines are appended, so
    // their order in the code is their order on the page.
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
    // From here on a line appears only where its count bears on the report: what was left out for
    // want of a figure is told under the grouping that ranks by that figure.
    if (report.grouping == Grouping::LiveOddsRank)
        table.summary.append(
            QString::fromUtf16(u"単勝オッズがなく除外したレース: %1").arg(count(report.racesWithoutLiveOdds)));
    if (report.grouping == Grouping::WinProbabilityRank)
        table.summary.append(
            QString::fromUtf16(u"勝率がなく除外した馬: %1頭").arg(count(report.runnersWithoutWinProb)));
    // An expected value needs both a win rate and odds, so the two gaps are counted apart.
    if (report.grouping == Grouping::ExpectedValue)
        table.summary.append(QString::fromUtf16(u"期待値がなく除外した馬: 勝率なし %1頭  オッズなし %2頭")
                                 .arg(count(report.runnersWithoutWinProb), count(report.runnersWithoutOdds)));
    // The same test as in describeFilter, so this line appears exactly when the filter's own line
    // names an odds range.
    if (filter.oddsMin > 0 || filter.oddsMax > 0)
        table.summary.append(QString::fromUtf16(u"オッズの判定: 単勝オッズ %1頭  予想オッズ %2頭")
                                 .arg(count(report.runnersByLiveOdds), count(report.runnersByForecastOdds)));
    return table;
}

QStringList reportTextLines(const ReportTable& table)
{
    QStringList lines = table.summary;
    lines.append(QString());
    lines.append(alignedRows(table.groupHeader, table.groupRows));
    lines.append(QString());
    lines.append(alignedRows(table.formationHeader, table.formationRows));
    return lines;
}

// The name is trimmed and lowercased before it is compared, so Shift_JIS in capitals or with
// spaces around it still gives Cp932. An unknown or empty name gives no value, and the caller
// decides what follows.
std::optional<CsvEncoding> csvEncodingNamed(const QString& name)
{
    const QString lower = name.trimmed().toLower();
    if (lower == u"utf8" || lower == u"utf-8")
        return CsvEncoding::Utf8WithBom;
    if (lower == u"cp932" || lower == u"sjis" || lower == u"shift_jis")
        return CsvEncoding::Cp932;
    return std::nullopt;
}

// Builds the whole file as one QString and encodes it once at the end, so the rows are the same in
// either encoding.
QByteArray reportCsv(const ReportTable& table, CsvEncoding encoding)
{
    QString text;
    const auto appendRow = [&text](const QStringList& row) {
        QStringList fields;
        for (const QString& field : row)
            fields.append(csvField(field));
        text += fields.join(u',') + QStringLiteral("\r\n");
    };
    appendRow(table.groupHeader);
    for (const QStringList& row : table.groupRows)
        appendRow(row);
    text += QStringLiteral("\r\n");
    appendRow(table.formationHeader);
    for (const QStringList& row : table.formationRows)
        appendRow(row);
    text += QStringLiteral("\r\n");
    // Each summary line goes out as a row of one field. It passes through csvField too, so a line
    // holding a count like 1,234 is quoted whole and does not spill into a second column.
    for (const QString& line : table.summary)
        appendRow({line});
    if (encoding == CsvEncoding::Cp932)
        return common::encodeCp932(text);
    // These three bytes are the UTF-8 byte order mark, by which spreadsheet programs recognise the
    // encoding. toUtf8 does not write it, so it is put in front by hand.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace tarbek::history
