#include "history/history_writer.h"

#include "app/app_folders.h"
#include "codes/code_tables.h"
#include "common/clock.h"
#include "common/japan_time.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "forecast/race_figures.h"
#include "history/forecast_store.h"
#include "history/history_store.h"
#include "history/odds_snapshots.h"
#include "history/race_results.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace tarbek::history {

namespace {

QVariant nullable(const QVariant& value)
{
    return value.isNull() ? QVariant() : value;
}

QString trimmed(const QVariant& value)
{
    return value.toString().trimmed();
}

} // namespace

QStringList raceDbDays(db::Database& raceDb)
{
    const db::Snapshot days = raceDb.query(QStringLiteral(
        "SELECT DISTINCT printf('%04d%02d%02d', ne, ga, hi) AS ymd FROM W_DEN1 WHERE ne IS NOT NULL ORDER BY 1"));
    QStringList dates;
    for (qsizetype i = 0; i < days.rowCount(); ++i)
        dates.append(days.row(i).at(0).toString());
    return dates;
}

namespace {

// The last live odds the history holds for the runners of the given days, by
// race code and horse number: a day imported again has no live odds in the
// race database until the next download, and must not lose them.
QHash<QString, QVariant> keptLiveOdds(db::Database& history, const QStringList& dates)
{
    QHash<QString, QVariant> odds;
    for (const QString& date : dates) {
        const db::Snapshot rows =
            history.query(QStringLiteral("SELECT h.racecd, r.umaban, r.live_odds FROM hist_runners AS r"
                                         " JOIN hist_races AS h ON h.race_id = r.race_id"
                                         " WHERE h.ymd = ? AND r.live_odds IS NOT NULL"),
                          {date});
        for (qsizetype i = 0; i < rows.rowCount(); ++i) {
            const QVariantList& row = rows.row(i);
            odds.insert(row.at(0).toString() + u'\t' + QString::number(row.at(1).toInt()), row.at(2));
        }
    }
    return odds;
}

void deleteDays(db::Database& history, const QStringList& dates)
{
    for (const QString& date : dates) {
        const QVariantList key{date};
        history.execute(QStringLiteral("DELETE FROM hist_runners WHERE race_id IN "
                                       "(SELECT race_id FROM hist_races WHERE ymd = ?)"),
                        key);
        history.execute(QStringLiteral("DELETE FROM hist_payouts WHERE race_id IN "
                                       "(SELECT race_id FROM hist_races WHERE ymd = ?)"),
                        key);
        history.execute(QStringLiteral("DELETE FROM hist_results WHERE race_id IN "
                                       "(SELECT race_id FROM hist_races WHERE ymd = ?)"),
                        key);
        history.execute(QStringLiteral("DELETE FROM hist_races WHERE ymd = ?"), key);
        history.execute(QStringLiteral("DELETE FROM hist_days WHERE ymd = ?"), key);
    }
}

QString placesText(const QList<int>& numbers)
{
    QStringList texts;
    for (int number : numbers)
        texts.append(QString::number(number));
    return texts.join(u',');
}

// Replaces the results of the history's races of one date with those of
// K_seiseki; races without a K_seiseki row keep none.
void writeResultsOfDate(db::Database& history, db::Database& raceDb, const QString& date)
{
    const db::Snapshot races =
        history.query(QStringLiteral("SELECT race_id, venue, race_no FROM hist_races WHERE ymd = ?"), {date});
    if (races.isEmpty())
        return;
    QHash<QString, qint64> raceIds;
    for (qsizetype i = 0; i < races.rowCount(); ++i) {
        const QVariantList& race = races.row(i);
        raceIds.insert(race.at(1).toString() + u'\t' + QString::number(race.at(2).toInt()), race.at(0).toLongLong());
        history.execute(QStringLiteral("DELETE FROM hist_payouts WHERE race_id = ?"), {race.at(0)});
        history.execute(QStringLiteral("DELETE FROM hist_results WHERE race_id = ?"), {race.at(0)});
    }

    db::Snapshot rows = raceDb.query(QStringLiteral("SELECT * FROM K_seiseki WHERE ymd = ?"), {date});
    for (; !rows.atEnd(); rows.moveNext()) {
        const QString key = rows.value(QStringLiteral("basyo")).toString() + u'\t' +
                            QString::number(rows.value(QStringLiteral("rno")).toInt());
        const auto raceId = raceIds.constFind(key);
        if (raceId == raceIds.constEnd())
            continue;
        const QList<Payout> payouts = payoutsOfRow(rows);
        if (payouts.isEmpty())
            continue;
        const FinishingPlaces places = finishingPlaces(payouts);
        history.execute(QStringLiteral("INSERT INTO hist_results (race_id, first, second, third) VALUES (?, ?, ?, ?)"),
                        {*raceId, placesText(places.first), placesText(places.second), placesText(places.third)});
        for (const Payout& payout : payouts) {
            history.execute(
                QStringLiteral("INSERT INTO hist_payouts (race_id, bet, combination, payout) VALUES (?, ?, ?, ?)"),
                {*raceId, static_cast<int>(payout.bet), combinationText(payout), payout.yen});
        }
    }
}

// A figure the runner has, or NULL.
QVariant optionalFigure(const std::optional<double>& figure)
{
    return figure ? QVariant(*figure) : QVariant();
}

// RATING as the card holds it: a number, or NULL for a text that is none.
QVariant ratingOf(const QVariant& rating)
{
    bool ok = false;
    const double value = rating.toString().trimmed().toDouble(&ok);
    return ok ? QVariant(value) : QVariant();
}

// 発走 as the race card holds it ("15:40"), or NULL when it holds no time.
QVariant postTimeOf(const QVariant& hasou)
{
    const QTime time = QTime::fromString(hasou.toString().trimmed(), QStringLiteral("H:mm"));
    return time.isValid() ? QVariant(time.toString(QStringLiteral("HH:mm"))) : QVariant();
}

void writeRaces(db::Database& history, db::Database& raceDb, const QHash<QString, QVariant>& keptLive)
{
    const db::Snapshot races = raceDb.query(QStringLiteral(
        "SELECT r.RACECD, printf('%04d%02d%02d', r.ne, r.ga, r.hi) AS ymd, r.basyocd, r.basyo, r.SHIBADA, r.kyori,"
        " r.JYOKEN1, r.\"パターン\", r.HASOU,"
        " (SELECT count(*) FROM W_DEN2 AS d WHERE d.RACECD = r.RACECD) AS runners,"
        " (SELECT count(*) FROM W_DEN1 AS v WHERE substr(v.RACECD, 1, 10) = substr(r.RACECD, 1, 10)) AS venue_races"
        " FROM W_DEN1 AS r WHERE r.ne IS NOT NULL ORDER BY r.RACECD"));
    // The counts of runners and of the venue's races come after 発走 (HASOU).
    constexpr int kRunnersColumn = 9;
    QHash<QString, qint64> raceIds;
    for (qsizetype i = 0; i < races.rowCount(); ++i) {
        const QVariantList& race = races.row(i);
        const QString raceCode = trimmed(race.at(0));
        const QString surfaceCode = trimmed(race.at(4));
        const QString surface =
            surfaceCode.isEmpty() ? QString() : codes::GetCodeName(QStringLiteral("SIBADA"), surfaceCode);
        history.execute(QStringLiteral("INSERT INTO hist_races (racecd, ymd, venue_code, venue, race_no, surface,"
                                       " distance, class_code, runner_count, odds_pattern, venue_races, post_time)"
                                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {raceCode, race.at(1), trimmed(race.at(2)), trimmed(race.at(3)), raceCode.mid(10, 2).toInt(),
                         surface, nullable(race.at(5)), trimmed(race.at(6)), race.at(kRunnersColumn),
                         nullable(race.at(7)), race.at(kRunnersColumn + 1), postTimeOf(race.at(8))});
        raceIds.insert(raceCode, history.query(QStringLiteral("SELECT last_insert_rowid()")).row(0).at(0).toLongLong());
    }

    // The card's order: total rate, best first, then horse number (a race
    // without figures, a newcomer race, by horse number alone).
    const db::Snapshot runners = raceDb.query(QStringLiteral(
        "SELECT d.RACECD, d.umaban, d.WAKBAN, d.UMACD, d.KBAMEI, d.BKISYCD, d.BKISYU, d.BKYUSCD, d.BKYUSYA,"
        " u.SYUBOCD, u.Fname, f.odds AS forecast, l.odds AS live, d.\"基準指数\", d.\"総合率\", d.\"RT順位\","
        " d.\"人気順位\", d.\"WP順位\", d.\"加算1\", d.\"加算2\", d.\"加算3\", d.\"加算4\","
        " d.RATING, d.\"スピード指数\""
        " FROM W_DEN2 AS d"
        " LEFT JOIN W_DEN1 AS r ON r.RACECD = d.RACECD"
        " LEFT JOIN W_UMA AS u ON u.UMACD = d.UMACD"
        " LEFT JOIN K_odds AS f ON f.RACECD = d.RACECD AND f.umaban = d.umaban AND f.kaisu = 0"
        " LEFT JOIN K_odds AS l ON l.ymd = printf('%04d%02d%02d', r.ne, r.ga, r.hi) AND l.basyo = r.basyo"
        "  AND l.rno = CAST(substr(d.RACECD, 11, 2) AS INTEGER) AND l.umaban = d.umaban AND l.kaisu = 1"
        " ORDER BY d.RACECD, d.\"総合率\" DESC, d.umaban"));
    QString currentRace;
    int cardRank = 0;
    for (qsizetype i = 0; i < runners.rowCount(); ++i) {
        const QVariantList& runner = runners.row(i);
        const QString raceCode = trimmed(runner.at(0));
        const auto raceId = raceIds.constFind(raceCode);
        if (raceId == raceIds.constEnd())
            continue;
        if (raceCode != currentRace) {
            currentRace = raceCode;
            cardRank = 0;
        }
        ++cardRank;
        const forecast::SpeedFigures speed = forecast::speedFigures(runner.at(23).toString());
        QVariant live = nullable(runner.at(12));
        if (live.isNull())
            live = keptLive.value(raceCode + u'\t' + QString::number(runner.at(1).toInt()));
        history.execute(
            QStringLiteral(
                "INSERT OR REPLACE INTO hist_runners (race_id, umaban, bracket, horse_code, horse_name,"
                " jockey_code, jockey_name, trainer_code, trainer_name, sire_code, sire_name,"
                " forecast_odds, live_odds, base_index, total_rate, card_rank, rt_rank, ninki_rank,"
                " wp_rank, points1, points2, points3, points4, rating, best_speed, last_speed,"
                " mean_speed, speed_runs)"
                " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {*raceId,
             runner.at(1).toInt(),
             trimmed(runner.at(2)).toInt(),
             trimmed(runner.at(3)),
             trimmed(runner.at(4)),
             trimmed(runner.at(5)),
             trimmed(runner.at(6)),
             trimmed(runner.at(7)),
             trimmed(runner.at(8)),
             trimmed(runner.at(9)),
             trimmed(runner.at(10)),
             nullable(runner.at(11)),
             live,
             nullable(runner.at(13)),
             nullable(runner.at(14)),
             cardRank,
             nullable(runner.at(15)),
             nullable(runner.at(16)),
             nullable(runner.at(17)),
             runner.at(18).toInt(),
             runner.at(19).toInt(),
             runner.at(20).toInt(),
             runner.at(21).toInt(),
             ratingOf(runner.at(22)),
             optionalFigure(speed.best),
             optionalFigure(speed.last),
             optionalFigure(speed.mean),
             speed.runs});
    }
}

QString failureText(const char* what)
{
    return QString::fromUtf16(u"履歴（history.db）に書き込めませんでした。読込んだデータはそのまま使えます。\n") +
           QString::fromUtf8(what);
}

} // namespace

namespace {

// The results the history holds for a date, as one text to compare.
QString resultsOfDate(db::Database& history, const QString& date)
{
    const db::Snapshot rows = history.query(
        QStringLiteral("SELECT r.racecd, s.first, s.second, s.third FROM hist_races AS r"
                       " JOIN hist_results AS s ON s.race_id = r.race_id WHERE r.ymd = ? ORDER BY r.racecd"),
        {date});
    QStringList lines;
    for (qsizetype i = 0; i < rows.rowCount(); ++i) {
        QStringList fields;
        for (const QVariant& field : rows.row(i))
            fields.append(field.toString());
        lines.append(fields.join(u'/'));
    }
    return lines.join(u';');
}

// Results that changed are learnt from by the weeks after them: those are
// fitted again from the earliest change on.
void refitAfterChanges(db::Database& history, QStringList changedDates)
{
    if (changedDates.isEmpty())
        return;
    std::sort(changedDates.begin(), changedDates.end());
    refitWeeksAfter(history, changedDates.front());
}

void writeWholeDay(db::Database& history, db::Database& raceDb, const QDateTime& writtenAt, QStringList& changed)
{
    const QStringList dates = raceDbDays(raceDb);
    QHash<QString, QString> resultsBefore;
    for (const QString& date : dates)
        resultsBefore.insert(date, resultsOfDate(history, date));
    const QHash<QString, QVariant> keptLive = keptLiveOdds(history, dates);
    deleteDays(history, dates);
    writeRaces(history, raceDb, keptLive);
    const QString stamp = common::japanStamp(writtenAt);
    for (const QString& date : dates) {
        history.execute(QStringLiteral("INSERT INTO hist_days (ymd, written_at) VALUES (?, ?)"), {date, stamp});
        writeResultsOfDate(history, raceDb, date);
        if (resultsOfDate(history, date) != resultsBefore.value(date))
            changed.append(date);
    }
    refitAfterChanges(history, changed);
    // The day's own week learns only from the days before it, so its
    // forecast is the same whatever results the day itself has.
    for (const QString& date : dates)
        writeDayForecasts(history, date);
}

} // namespace

void writeDay(db::Database& history, db::Database& raceDb, const QDateTime& writtenAt)
{
    db::Database::Transaction transaction(history);
    QStringList changed;
    writeWholeDay(history, raceDb, writtenAt, changed);
    transaction.commit();
}

void writeResults(db::Database& history, db::Database& raceDb, const QDateTime& writtenAt, const QStringList& dates)
{
    QStringList wanted = dates;
    if (wanted.isEmpty()) {
        const db::Snapshot all = raceDb.query(QStringLiteral("SELECT DISTINCT ymd FROM K_seiseki ORDER BY ymd"));
        for (qsizetype i = 0; i < all.rowCount(); ++i)
            wanted.append(all.row(i).at(0).toString());
    }
    const QStringList current = raceDbDays(raceDb);
    const bool includesCurrentDay =
        std::any_of(current.begin(), current.end(), [&wanted](const QString& day) { return wanted.contains(day); });
    db::Database::Transaction transaction(history);
    QStringList changed;
    for (const QString& date : wanted) {
        if (current.contains(date))
            continue;
        const QString before = resultsOfDate(history, date);
        writeResultsOfDate(history, raceDb, date);
        if (resultsOfDate(history, date) != before)
            changed.append(date);
    }
    if (includesCurrentDay)
        writeWholeDay(history, raceDb, writtenAt, changed);
    else
        refitAfterChanges(history, changed);
    transaction.commit();
}

QString recordDay(const app::AppFolders& folders, db::Database& raceDb, const common::Clock& clock,
                  const QDateTime& forecastAt, db::Database* heldHistory)
{
    try {
        db::Database ownHistory;
        db::Database* history = heldHistory;
        if (!history) {
            openHistory(ownHistory, folders.historyPath());
            history = &ownHistory;
        }
        writeDay(*history, raceDb, clock.now());
        if (forecastAt.isValid())
            writeForecastPoints(*history, raceDb, forecastAt);
        return {};
    } catch (const std::exception& error) {
        return failureText(error.what());
    }
}

QString recordResults(const app::AppFolders& folders, db::Database& raceDb, const common::Clock& clock,
                      const QStringList& dates)
{
    try {
        db::Database history;
        openHistory(history, folders.historyPath());
        writeResults(history, raceDb, clock.now(), dates);
        return {};
    } catch (const std::exception& error) {
        return failureText(error.what());
    }
}

QString historyFailureTitle()
{
    return QString::fromUtf16(u"履歴");
}

QString raceDateOfArchive(const QString& archiveName)
{
    static const QRegularExpression pattern(QStringLiteral("^(?:ab|kd3_ib|hb|kd3_hb)(\\d{2})(\\d{4})\\.lzh$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(archiveName);
    if (!match.hasMatch())
        return {};
    const int year = match.captured(1).toInt();
    return QString::number(year >= 90 ? 1900 + year : 2000 + year) + match.captured(2);
}

} // namespace tarbek::history
