#include "history/history_csv.h"

#include "common/cp932.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "history/date_bound.h"
#include "history/forecast_store.h"

#include <QStringList>

#include <stdexcept>

namespace tarbek::history {

namespace {

QString field(const QString& text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString decimal(const QVariant& value, int digits)
{
    if (value.isNull())
        return {};
    return QString::number(value.toDouble(), 'f', digits);
}

QString percent(const QVariant& probability)
{
    return probability.isNull() ? QString() : QString::number(probability.toDouble() * 100, 'f', 1);
}

} // namespace

QString historyCsvHeader()
{
    return QString::fromUtf16(
        u"日付,レースコード,場所,R,馬番,馬名,予想単勝,単勝オッズ,総合率,勝率,複勝率,期待値,着順\r\n");
}

QString historyCsv(db::Database& history, const QString& from, const QString& to)
{
    const db::Snapshot rows = history.query(
        QStringLiteral("SELECT r.ymd, r.racecd, r.venue, r.race_no, u.umaban, u.horse_name, u.forecast_odds,"
                       " u.live_odds, u.total_rate, u.win_prob, u.place_prob, s.first, s.second, s.third,"
                       " u.market_odds FROM hist_races AS r JOIN hist_runners AS u ON u.race_id = r.race_id"
                       " LEFT JOIN hist_results AS s ON s.race_id = r.race_id"
                       " WHERE (? = '' OR r.ymd >= ?) AND (? = '' OR r.ymd <= ?)"
                       " ORDER BY r.ymd, r.racecd, u.umaban"),
        {dateBound(from), dateBound(from), dateBound(to), dateBound(to)});
    QString csv = historyCsvHeader();
    for (qsizetype i = 0; i < rows.rowCount(); ++i) {
        const QVariantList& row = rows.row(i);
        const int horse = row.at(4).toInt();
        const QVariant live = row.at(7).toDouble() > 0 ? row.at(7) : QVariant();
        // 期待値: 勝率 × the odds it went by (the last live odds before post
        // time, else the forecast), per 100 円.
        const QVariant odds = row.at(14).toDouble() > 0 ? row.at(14) : row.at(6);
        QString expected;
        if (!row.at(9).isNull() && odds.toDouble() > 0)
            expected = QString::number(row.at(9).toDouble() * odds.toDouble() * 100, 'f', 1);
        const int place = finishingPlace(row.at(11), row.at(12), row.at(13), horse);
        const QStringList fields{row.at(0).toString(),
                                 row.at(1).toString(),
                                 field(row.at(2).toString()),
                                 row.at(3).toString(),
                                 QString::number(horse),
                                 field(row.at(5).toString()),
                                 decimal(row.at(6), 1),
                                 decimal(live, 1),
                                 decimal(row.at(8), 2),
                                 percent(row.at(9)),
                                 percent(row.at(10)),
                                 expected,
                                 place > 0 ? QString::number(place) : QString()};
        csv += fields.join(u',') + QStringLiteral("\r\n");
    }
    return csv;
}

QByteArray encodedCsv(const QString& csv, bool cp932)
{
    if (!cp932)
        return csv.toUtf8();
    bool unmappable = false;
    QByteArray bytes = common::encodeCp932(csv, &unmappable);
    if (unmappable) {
        throw std::runtime_error(
            QString::fromUtf16(u"CP932 で書けない文字があります。UTF-8 で書き出してください").toStdString());
    }
    return bytes;
}

} // namespace tarbek::history
