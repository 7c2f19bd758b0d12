/*
 * Runs win-odds downloads unattended until a stop moment and sums up each round in one line. The
 * stop moment can come from oddsRoundsStop; runOddsRounds takes it and loops on the given clock:
 * run a round, count its races in an OddsRound, report it, wait. The end, error and counts in that
 * OddsRound decide through gotEveryRace whether the run ended whole or short, and oddsRoundSummary
 * prints the same fields.
 */
#include "online/odds_rounds.h"

#include "common/japan_time.h"
#include "db/database.h"
#include "db/snapshot.h"

#include <algorithm>

namespace tarbek::online {

std::optional<QDateTime> oddsRoundsStop(db::Database& database, const QString& date, std::optional<QTime> until)
{
    const QDate day = QDate::fromString(date, QStringLiteral("yyyyMMdd"));
    if (!day.isValid())
        return std::nullopt;
    if (until)
        return common::japanTime(day, *until);
    const db::Snapshot races = database.query(QStringLiteral("SELECT HASOU FROM W_DEN1"));
    std::optional<QTime> last;
    for (qsizetype row = 0; row < races.rowCount(); ++row) {
        // Only a text that parses as a time counts, so a race with an empty or unreadable HASOU is
        // passed over: 9:50, blank and 16:25 give 16:25.
        const QTime start =
            QTime::fromString(races.value(row, QStringLiteral("HASOU")).toString().trimmed(), QStringLiteral("H:mm"));
        if (start.isValid() && (!last || start > *last))
            last = start;
    }
    if (!last)
        return std::nullopt;
    return common::japanTime(day, *last);
}

OddsRoundsEnd runOddsRounds(common::Clock& clock, const QDateTime& stop, int everyMinutes,
                            const std::function<DownloadEnd(const DownloadHooks&)>& round,
                            const std::function<void(const OddsRound&)>& report, DownloadHooks hooks)
{
    // At least one minute: with an interval of 0 the loop that steps `next` past the clock would
    // never end.
    const qint64 every = std::max(1, everyMinutes) * qint64{60};
    for (int number = 1;; ++number) {
        OddsRound done;
        done.number = number;
        done.startedAt = clock.now();
        DownloadHooks counting = hooks;
        // The callback writes to this pass's `done`, so it must not be called once round() has
        // returned.
        counting.fetched = [&done, &hooks](FetchOutcome outcome) {
            switch (outcome) {
            case FetchOutcome::Stored:
                ++done.stored;
                break;
            case FetchOutcome::AlreadyFinal:
                ++done.alreadyFinal;
                break;
            case FetchOutcome::Failed:
                ++done.failed;
                break;
            }
            if (hooks.fetched)
                hooks.fetched(outcome);
        };
        try {
            done.end = round(counting);
        } catch (const std::exception& error) {
            // A round that cannot even start (the database is busy past its
            // wait, say) is one failed round, not the end of the day.
            done.end = DownloadEnd::StoppedByUser;
            done.error = QString::fromUtf8(error.what());
        }
        report(done);
        if (done.end == DownloadEnd::NoAddress)
            return OddsRoundsEnd::NoAddress;
        // Judged by when the round began: one that began before stop and ended after it is
        // followed by a last one, as the wait below then aims at stop itself.
        if (done.startedAt >= stop)
            return gotEveryRace(done) ? OddsRoundsEnd::Stopped : OddsRoundsEnd::StoppedShort;
        // The next round on the grid of the first one; the last one at the
        // stop time itself, so that the odds at the off are kept.
        QDateTime next = done.startedAt.addSecs(every);
        // Moments that passed during a long round are skipped, not caught up: begun at 10:00 with
        // 5 minutes and ended at 10:07, the next is 10:10.
        while (next <= clock.now())
            next = next.addSecs(every);
        clock.waitUntil(std::min(next, stop));
    }
}

bool gotEveryRace(const OddsRound& round)
{
    return round.end == DownloadEnd::Completed && round.failed == 0 && round.error.isEmpty();
}

QString oddsRoundSummary(const OddsRound& round)
{
    QString line = QStringLiteral("%1 第%2回: 取得 %3レース, 確定済み %4レース")
                       .arg(round.startedAt.toString(QStringLiteral("HH:mm")))
                       .arg(round.number)
                       .arg(round.stored)
                       .arg(round.alreadyFinal);
    if (round.failed > 0)
        line += QStringLiteral(", 失敗 %1").arg(round.failed);
    switch (round.end) {
    case DownloadEnd::Completed:
        break;
    case DownloadEnd::Cancelled:
        line += QStringLiteral(" (中止)");
        break;
    case DownloadEnd::LoginRejected:
        line += QStringLiteral(" (ログインが無効です)");
        break;
    case DownloadEnd::StoppedByMarker:
        line += QStringLiteral(" (サービスの応答により中断)");
        break;
    // Also the end given to a round that threw, whose error text is added below.
    case DownloadEnd::StoppedByUser:
        line += QStringLiteral(" (失敗により中断)");
        break;
    case DownloadEnd::NoAddress:
        line += QStringLiteral(" (接続先が設定されていません)");
        break;
    }
    if (!round.error.isEmpty())
        line += QStringLiteral(": ") + round.error;
    return line;
}

} // namespace tarbek::online
