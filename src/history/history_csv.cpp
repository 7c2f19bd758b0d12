/*
 * Turns the stored runners of the history into CSV text, and that text into the bytes of a file.
 * One table pairs column names with functions that write a value, and both the header and the rows
 * walk it, so the two keep the same columns in the same order. historyCsv runs one query, wraps
 * each result row in a RunnerRow and joins the fields the table gives; a null value becomes an
 * empty field. encodedCsv is a separate, later step, and the one that throws when CP932 cannot
 * hold a character.
 */
#include "history/history_csv.h"

#include "codes/race_classes.h"
#include "common/cp932.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "history/date_bound.h"
#include "history/forecast_store.h"

#include <QDate>
#include <QList>
#include <QLocale>

#include <functional>
#include <stdexcept>

namespace tarbek::history {

namespace {

// Quotes a text when it holds a comma, a quote or a line break, and doubles the quotes inside it:
// A "B", C becomes "A ""B"", C". Other texts pass unchanged. The number forms below skip this,
// since QString::number writes a point and no grouping whatever the locale.
QString field(const QString& text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// Fixed decimals, 12.34 with one digit giving 12.3. Null gives an empty field, so that a missing
// figure is not read as 0.
QString decimal(const QVariant& value, int digits)
{
    if (value.isNull())
        return {};
    return QString::number(value.toDouble(), 'f', digits);
}

// The shortest text that reads back as the same double.
QString exact(const QVariant& value)
{
    return value.isNull() ? QString() : QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
}

// Goes through a 64-bit integer; a stored 0 is written as 0 and just null leaves the field empty.
QString whole(const QVariant& value)
{
    return value.isNull() ? QString() : QString::number(value.toLongLong());
}

// From a probability of 0 to 1 to percent with one decimal: 0.1234 gives 12.3.
QString percent(const QVariant& probability)
{
    return probability.isNull() ? QString() : QString::number(probability.toDouble() * 100, 'f', 1);
}

// One runner as the query gives it, read by column name.
class RunnerRow {
public:
    RunnerRow(const db::Snapshot& rows, qsizetype row) : m_rows(rows), m_row(row) {}
    QVariant operator[](const char* column) const { return m_rows.value(m_row, QLatin1String(column)); }
    QString text(const char* column) const { return (*this)[column].toString(); }

private:
    // Borrowed, not copied: the snapshot must outlive the row.
    const db::Snapshot& m_rows;
    qsizetype m_row;
};

// 期待値: 勝率 × the odds it went by (the last live odds before post time,
// else the forecast), per 100 円.
QVariant oddsWentBy(const RunnerRow& row)
{
    // A null market_odds reads as 0 here, so it falls back to the forecast odds just as a stored 0
    // does. The result may itself be null or 0, which callers test before multiplying.
    return row["market_odds"].toDouble() > 0 ? row["market_odds"] : row["forecast_odds"];
}

// A column's heading and the function that writes its field. The name is kept as a bare pointer,
// so it has to be a string literal or something else that lives as long as the table.
struct CsvColumn {
    const char* name;
    std::function<QString(const RunnerRow&)> value;
};

// A stored column written as the history holds it.
CsvColumn stored(const char* name, QString (*form)(const QVariant&))
{
    // The name serves twice, as the heading and as the query's column to read, so it must be a
    // name that kRunnersQuery returns.
    return {name, [name, form](const RunnerRow& row) { return form(row[name]); }};
}

// Goes through field, since stored names and codes may hold characters that need quoting.
QString plainText(const QVariant& value)
{
    return field(value.toString());
}

// The table is built at the first call and shared afterwards. Its order is the order of the file,
// so a new column belongs after the first thirteen, which scripts read in their old form.
const QList<CsvColumn>& columns()
{
    static const QList<CsvColumn> table = {
        // The columns of the first version, in their form.
        {"日付", [](const RunnerRow& row) { return row.text("ymd"); }},
        {"レースコード", [](const RunnerRow& row) { return row.text("racecd"); }},
        {"場所", [](const RunnerRow& row) { return field(row.text("venue")); }},
        {"R", [](const RunnerRow& row) { return row.text("race_no"); }},
        {"馬番", [](const RunnerRow& row) { return row.text("umaban"); }},
        {"馬名", [](const RunnerRow& row) { return field(row.text("horse_name")); }},
        {"予想単勝", [](const RunnerRow& row) { return decimal(row["forecast_odds"], 1); }},
        {"単勝オッズ",
         [](const RunnerRow& row) {
             // Odds of 0 are left empty here, while the live_odds column further down writes the
             // stored 0 as it is.
             return row["live_odds"].toDouble() > 0 ? decimal(row["live_odds"], 1) : QString();
         }},
        {"総合率", [](const RunnerRow& row) { return decimal(row["total_rate"], 2); }},
        {"勝率", [](const RunnerRow& row) { return percent(row["win_prob"]); }},
        {"複勝率", [](const RunnerRow& row) { return percent(row["place_prob"]); }},
        {"期待値",
         [](const RunnerRow& row) {
             const double odds = oddsWentBy(row).toDouble();
             // Without a 勝率 or usable odds there is no 期待値, and the field stays empty instead of
             // showing 0.
             if (row["win_prob"].isNull() || odds <= 0)
                 return QString();
             // A 勝率 of 0.25 at odds of 5.0 gives 125.0, the percentage; expected_value writes the
             // same product as 1.25.
             return QString::number(row["win_prob"].toDouble() * odds * 100, 'f', 1);
         }},
        {"着順",
         [](const RunnerRow& row) {
             const int place = finishingPlace(row["first"], row["second"], row["third"], row["umaban"].toInt());
             // finishingPlace gives 0 for an unplaced horse, which is written as an empty field.
             return place > 0 ? QString::number(place) : QString();
         }},
        // The race.
        {"date",
         [](const RunnerRow& row) {
             // 20240207 becomes 2024-02-07; a text that is no date makes an invalid QDate, whose
             // string is empty.
             return QDate::fromString(row.text("ymd"), QStringLiteral("yyyyMMdd")).toString(Qt::ISODate);
         }},
        {"race_key", [](const RunnerRow& row) { return raceKey(row.text("racecd")); }},
        stored("venue_code", plainText),
        stored("post_time", plainText),
        stored("surface", plainText),
        stored("distance", whole),
        stored("class_code", plainText),
        {"class_name",
         [](const RunnerRow& row) {
             // Looks a class name up just for a race that has a code.
             return row.text("class_code").isEmpty() ? QString() : field(codes::raceClassName(row.text("class_code")));
         }},
        stored("runner_count", whole),
        stored("odds_pattern", whole),
        stored("venue_races", whole),
        {"winners", [](const RunnerRow& row) { return field(row.text("first")); }},
        {"seconds", [](const RunnerRow& row) { return field(row.text("second")); }},
        {"thirds", [](const RunnerRow& row) { return field(row.text("third")); }},
        // The runner.
        stored("bracket", whole),
        stored("horse_code", plainText),
        stored("jockey_code", plainText),
        stored("jockey_name", plainText),
        stored("trainer_code", plainText),
        stored("trainer_name", plainText),
        stored("sire_code", plainText),
        stored("sire_name", plainText),
        stored("forecast_odds", exact),
        stored("live_odds", exact),
        stored("market_odds", exact),
        stored("base_index", exact),
        stored("total_rate", exact),
        stored("card_rank", whole),
        stored("rt_rank", whole),
        stored("ninki_rank", whole),
        stored("wp_rank", whole),
        stored("points1", whole),
        stored("points2", whole),
        stored("points3", whole),
        stored("points4", whole),
        stored("rating", exact),
        stored("best_speed", exact),
        stored("last_speed", exact),
        stored("mean_speed", exact),
        stored("speed_runs", whole),
        stored("win_prob", exact),
        stored("place_prob", exact),
        stored("index_prob", exact),
        {"expected_value",
         [](const RunnerRow& row) {
             const double odds = oddsWentBy(row).toDouble();
             if (row["win_prob"].isNull() || odds <= 0)
                 return QString();
             return exact(row["win_prob"].toDouble() * odds);
         }},
        stored("win_payout", whole),
        stored("place_payout", whole),
        stored("mark", plainText),
        stored("forecast_version", whole),
    };
    return table;
}

// A runner with its race, the race's placings, its 単勝 and 複勝 payouts
// (stored combinations of two digits), the user's 印 and its day.
const QString kRunnersQuery = QStringLiteral(
    "SELECT r.ymd, r.racecd, r.venue_code, r.venue, r.race_no, r.post_time, r.surface, r.distance, r.class_code,"
    " r.runner_count, r.odds_pattern, r.venue_races, s.first, s.second, s.third, u.*,"
    " (SELECT sum(p.payout) FROM hist_payouts AS p WHERE p.race_id = r.race_id AND p.bet = 1"
    " AND p.combination = printf('%02d', u.umaban)) AS win_payout,"
    " (SELECT sum(p.payout) FROM hist_payouts AS p WHERE p.race_id = r.race_id AND p.bet = 2"
    " AND p.combination = printf('%02d', u.umaban)) AS place_payout,"
    " m.mark, d.forecast_version"
    " FROM hist_races AS r JOIN hist_runners AS u ON u.race_id = r.race_id"
    " LEFT JOIN hist_results AS s ON s.race_id = r.race_id"
    " LEFT JOIN hist_marks AS m ON m.racecd = r.racecd AND m.umaban = u.umaban"
    " LEFT JOIN hist_days AS d ON d.ymd = r.ymd"
    " WHERE (? = '' OR r.ymd >= ?) AND (? = '' OR r.ymd <= ?)"
    " ORDER BY r.ymd, r.racecd, u.umaban");

} // namespace

QStringList historyCsvColumns()
{
    QStringList names;
    for (const CsvColumn& column : columns())
        names.append(QString::fromUtf8(column.name));
    return names;
}

QString historyCsvHeader()
{
    return historyCsvColumns().join(u',') + QStringLiteral("\r\n");
}

QString raceKey(const QString& raceCode)
{
    if (raceCode.size() != 12)
        return raceCode;
    return QStringList{raceCode.left(2), raceCode.mid(2, 4), raceCode.mid(6, 2), raceCode.mid(8, 2),
                       raceCode.mid(10, 2)}
        .join(u'-');
}

QString historyCsv(db::Database& history, const QString& from, const QString& to)
{
    // The placeholders are positional, so each bound is passed twice: once for the test that
    // switches it off when empty, once for the comparison. Results, marks and days are left-joined
    // and a sum over no payouts is null, so a runner lacking them keeps its line, with empty
    // fields.
    const db::Snapshot rows =
        history.query(kRunnersQuery, {dateBound(from), dateBound(from), dateBound(to), dateBound(to)});
    QString csv = historyCsvHeader();
    QStringList fields;
    for (qsizetype i = 0; i < rows.rowCount(); ++i) {
        const RunnerRow row(rows, i);
        fields.clear();
        for (const CsvColumn& column : columns())
            fields.append(column.value(row));
        csv += fields.join(u',') + QStringLiteral("\r\n");
    }
    return csv;
}

QByteArray encodedCsv(const QString& csv, bool cp932)
{
    if (!cp932)
        return csv.toUtf8();
    // Look-alikes are replaced before encoding; otherwise they would count as unmappable and stop
    // the export.
    const QString mapped = common::withCp932Lookalikes(csv);
    bool unmappable = false;
    QByteArray bytes = common::encodeCp932(mapped, &unmappable);
    if (!unmappable)
        return bytes;
    // Only now is the line looked for: a file without such a character pays
    // for one pass.
    const QStringList lines = mapped.split(QStringLiteral("\r\n"));
    // Rows end in CR LF, so splitting there makes index 0 the header and i + 1 the line number of
    // the message.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        for (qsizetype c = 0; c < line.size(); ++c) {
            bool bad = false;
            // A surrogate pair is tried as one character, because half of one cannot be encoded by
            // itself.
            common::encodeCp932(line.mid(c, line.at(c).isHighSurrogate() ? 2 : 1), &bad);
            if (!bad)
                continue;
            // A high surrogate at the end of a line has no partner to combine with and is reported
            // by its own value.
            const char32_t code = line.at(c).isHighSurrogate() && c + 1 < line.size()
                                      ? QChar::surrogateToUcs4(line.at(c), line.at(c + 1))
                                      : line.at(c).unicode();
            const QString character =
                line.at(c).isHighSurrogate() && c + 1 < line.size() ? line.mid(c, 2) : line.mid(c, 1);
            // The code point is padded to four hex digits, E9 giving U+00E9; longer ones such as
            // 1F600 stay whole.
            throw std::runtime_error(
                QString::fromUtf16(u"%1 行目の「%2」(U+%3) は CP932 で書けません。UTF-8 で書き出してください")
                    .arg(i + 1)
                    .arg(character)
                    .arg(QString::number(static_cast<uint>(code), 16).toUpper().rightJustified(4, u'0'))
                    .toStdString());
        }
    }
    // Reached when the text failed as a whole although no character failed by itself: incomplete
    // bytes are still not returned.
    throw std::runtime_error(
        QString::fromUtf16(u"CP932 で書けない文字があります。UTF-8 で書き出してください").toStdString());
}

} // namespace tarbek::history
