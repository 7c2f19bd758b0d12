/*
 * Tracks in the race database what the history still lacks, and brings the history up to date from
 * it. Marks are rows of tarbek_history_pending, told apart by kind (day or results) and date. The
 * two write functions hand the data to the history's recorders and touch the marks only after a
 * successful write. catchUpHistory reads the marks back, sorts them, and drives those same two
 * functions, the day before the results. A failure anywhere therefore leaves its marks in place
 * for another try.
 */
#include "workflow/history_sync.h"

#include "app/app_state.h"
#include "common/japan_time.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "history/history_writer.h"

namespace tarbek::workflow {

namespace {

const QString kDay = QStringLiteral("day");
const QString kResults = QStringLiteral("results");
// The mark of results without a date: every day of K_seiseki.
const QString kAllDates = QStringLiteral("*");

// Turns 20240106 into 2024/01/06; text that is not eight characters long comes back unchanged.
QString shownDate(const QString& date)
{
    if (date.size() != 8)
        return date;
    return date.left(4) + u'/' + date.mid(4, 2) + u'/' + date.mid(6, 2);
}

// Joins the dates for a message, with the all-dates mark put into words: "*" and 20240106 become
// 全日、2024/01/06.
QString shownDates(const QStringList& dates)
{
    QStringList shown;
    for (const QString& date : dates)
        shown.append(date == kAllDates ? QString::fromUtf16(u"全日") : shownDate(date));
    return shown.join(QString::fromUtf16(u"、"));
}

} // namespace

void removeHistoryMarks(db::Database& raceDb, const QStringList& dates)
{
    db::Database::Transaction transaction(raceDb);
    // The delete goes by date alone, which is why one call clears both kinds; a date without marks
    // deletes nothing.
    for (const QString& date : dates)
        raceDb.execute(QStringLiteral("DELETE FROM tarbek_history_pending WHERE ymd = ?"), {date});
    transaction.commit();
}

// Drops day marks whose date the race database no longer holds, then adds or refreshes one for
// each date it does hold. With a mark for 20240106 and a database now holding 20240107, the first
// goes and the second is added. Only marks of the day kind are dropped here; results marks stay.
void markDayPending(db::Database& raceDb, const QDateTime& forecastAt)
{
    const QStringList days = history::raceDbDays(raceDb);
    const db::Snapshot marked =
        raceDb.query(QStringLiteral("SELECT ymd FROM tarbek_history_pending WHERE what = ?"), {kDay});
    db::Database::Transaction transaction(raceDb);
    for (qsizetype row = 0; row < marked.rowCount(); ++row) {
        const QString date = marked.value(row, QStringLiteral("ymd")).toString();
        if (!days.contains(date))
            raceDb.execute(QStringLiteral("DELETE FROM tarbek_history_pending WHERE what = ? AND ymd = ?"),
                           {kDay, date});
    }
    // A mark already there keeps the forecast moment of its import.
    for (const QString& date : days) {
        // An invalid moment is bound as NULL, and coalesce then falls back to the stored one. A
        // mark with a stamp thus survives a later call without one, while a call with a valid
        // moment overwrites it.
        raceDb.execute(QStringLiteral("INSERT INTO tarbek_history_pending (what, ymd, forecast_at) VALUES (?, ?, ?)"
                                      " ON CONFLICT (what, ymd) DO UPDATE SET forecast_at ="
                                      " coalesce(excluded.forecast_at, tarbek_history_pending.forecast_at)"),
                       {kDay, date, forecastAt.isValid() ? QVariant(common::japanStamp(forecastAt)) : QVariant()});
    }
    transaction.commit();
}

void markResultsPending(db::Database& raceDb, const QStringList& dates)
{
    // An empty list becomes the single "*" row, so a request for all results does not pass as a
    // request for none.
    const QStringList marked = dates.isEmpty() ? QStringList{kAllDates} : dates;
    db::Database::Transaction transaction(raceDb);
    for (const QString& date : marked) {
        // A results mark carries no moment to refresh, so an existing row can be left as it is.
        raceDb.execute(QStringLiteral("INSERT OR IGNORE INTO tarbek_history_pending (what, ymd) VALUES (?, ?)"),
                       {kResults, date});
    }
    transaction.commit();
}

// Takes the dates from the race database first, then records the day. Without a run, no held
// history or training days are passed and the marks are removed at once; with one, the dates are
// only appended to writtenMarks.
history::HistoryWrite writeDayToHistory(app::AppState& installation, const common::Clock& clock,
                                        const QDateTime& forecastAt, DayRun* run)
{
    const QStringList days = history::raceDbDays(installation.database);
    const history::HistoryWrite written = history::recordDay(installation.folders, installation.database, clock,
                                                             {.forecastAt = forecastAt,
                                                              .heldHistory = run ? run->history : nullptr,
                                                              .trainingDays = run ? &run->trainingDays : nullptr});
    // Returning here, before any mark is touched, is what keeps the day pending after a failed
    // write.
    if (!written.written())
        return written;
    // The day's write holds the results of its dates too.
    if (run)
        run->writtenMarks.append(days);
    else
        removeHistoryMarks(installation.database, days);
    return written;
}

history::HistoryWrite writeResultsToHistory(app::AppState& installation, const common::Clock& clock,
                                            const QStringList& dates)
{
    const history::HistoryWrite written =
        history::recordResults(installation.folders, installation.database, clock, dates);
    if (!written.written())
        return written;
    if (dates.isEmpty()) {
        // Every date of K_seiseki, the race database's day written whole among them.
        removeHistoryMarks(installation.database, QStringList{kAllDates} + history::raceDbDays(installation.database));
    } else {
        removeHistoryMarks(installation.database, dates);
    }
    return written;
}

// Sorts the marks into days still in the race database, days since replaced, and results, and
// handles them in that order. A failed write ends the call early with its warning, so a failed day
// write also puts off the results.
Outcome catchUpHistory(app::AppState& installation, const common::Clock& clock)
{
    Outcome outcome;
    db::Database& raceDb = installation.database;
    const db::Snapshot marks =
        raceDb.query(QStringLiteral("SELECT what, ymd, forecast_at FROM tarbek_history_pending ORDER BY ymd"));
    if (marks.isEmpty())
        return outcome;

    const QStringList current = history::raceDbDays(raceDb);
    QStringList dayDates;
    QStringList goneDates;
    QStringList resultDates;
    QDateTime forecastAt;
    for (qsizetype row = 0; row < marks.rowCount(); ++row) {
        const QString what = marks.value(row, QStringLiteral("what")).toString();
        const QString date = marks.value(row, QStringLiteral("ymd")).toString();
        // Whatever is not a day mark is taken as results, including the "*" row.
        if (what != kDay) {
            resultDates.append(date);
        } else if (current.contains(date)) {
            dayDates.append(date);
            const QVariant at = marks.value(row, QStringLiteral("forecast_at"));
            // One moment serves the whole day write. Rows come in date order, so the last stamp
            // present wins: if 20240106 has one and 20240107 has none, the first is used for both.
            // With no stamp at all it stays invalid.
            if (!at.isNull())
                forecastAt = common::momentOfStamp(at.toString());
        } else {
            goneDates.append(date);
        }
    }
    if (!goneDates.isEmpty()) {
        // Only an import replaces the day, and it marks its own day instead.
        removeHistoryMarks(raceDb, goneDates);
        outcome.warnings.append(
            QString::fromUtf16(u"開催日 %1 は別の日が読み込まれたため、履歴（history.db）に書き込めませんでした。")
                .arg(shownDates(goneDates)));
    }
    if (!dayDates.isEmpty()) {
        // No run is passed, so a successful write removes its marks right away.
        const history::HistoryWrite written = writeDayToHistory(installation, clock, forecastAt);
        if (!written.written()) {
            outcome.warnings.append(written.message);
            return outcome;
        }
        outcome.notes.append(
            QString::fromUtf16(u"履歴（history.db）に書き込まれていなかった %1 の出馬表を書き込みました。")
                .arg(shownDates(dayDates)));
    }
    // The day's write took the results of its own dates with it.
    resultDates.removeIf([&dayDates](const QString& date) { return dayDates.contains(date); });
    if (!resultDates.isEmpty()) {
        // One "*" among the marks widens the write to all dates, which writeResultsToHistory
        // expects as an empty list.
        const QStringList dates = resultDates.contains(kAllDates) ? QStringList() : resultDates;
        const history::HistoryWrite written = writeResultsToHistory(installation, clock, dates);
        if (!written.written()) {
            outcome.warnings.append(written.message);
            return outcome;
        }
        outcome.notes.append(
            QString::fromUtf16(u"履歴（history.db）に書き込まれていなかった %1 の成績を書き込みました。")
                .arg(shownDates(resultDates)));
    }
    return outcome;
}

// The warnings stay in the returned outcome after being shown, so a caller that shows them again
// would repeat them. An empty function shows nothing.
Outcome catchUpHistory(app::AppState& installation, const common::Clock& clock,
                       const std::function<void(const QString& text, const QString& title)>& showWarning)
{
    Outcome outcome = catchUpHistory(installation, clock);
    if (showWarning) {
        for (const QString& warning : outcome.warnings)
            showWarning(warning, history::historyFailureTitle());
    }
    return outcome;
}

QString pendingHistoryNotice(db::Database& raceDb)
{
    // A date can be marked both as a day and as results; DISTINCT names it once.
    const db::Snapshot marks =
        raceDb.query(QStringLiteral("SELECT DISTINCT ymd FROM tarbek_history_pending ORDER BY ymd"));
    QStringList dates;
    for (qsizetype row = 0; row < marks.rowCount(); ++row)
        dates.append(marks.value(row, QStringLiteral("ymd")).toString());
    if (dates.isEmpty())
        return {};
    return QString::fromUtf16(u"履歴（history.db）にまだ書き込まれていない日があります: %1。開いているタルベクの"
                              u"ウィンドウが書き込みます。")
        .arg(shownDates(dates));
}

// The returned function keeps a reference to the observer, so it must not be called after the
// observer is gone.
std::function<void(const QString& text, const QString& title)> warningsTo(common::ProgressObserver& observer)
{
    return [&observer](const QString& text, const QString& title) {
        observer.showMessage(text, title, common::MessageIcon::Warning);
    };
}

} // namespace tarbek::workflow
