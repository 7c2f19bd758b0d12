#pragma once

#include "common/clock.h"
#include "common/progress_observer.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace tarbek::db {
class Database;
}

namespace tarbek::online {

class IpatClient;

// What became of one race of a win-odds download (or one meeting of a payout
// download).
enum class FetchOutcome { Stored, AlreadyFinal, Failed };

// How a download talks to the window that started it.
struct DownloadHooks {
    std::function<void(const QString&)> setStatus;
    std::function<void(const QString& text, const QString& title, common::MessageIcon icon)> showMessage;
    // Yes (true) or No to the question whether to go on after a failure.
    std::function<bool(const QString& question, const QString& title)> askContinue;
    // Lets the window process pending events (repaint, a click on cancel).
    std::function<void()> processEvents;
    // True once the user has pressed cancel; read after each race or meeting.
    std::function<bool()> cancelled;
    // Told after each race or meeting; for counts and summaries.
    std::function<void(FetchOutcome)> fetched;
    // Told after a race's win odds, fetched at `fetchedAt`, have been stored:
    // what else keeps them (the race history's odds movement) hangs here.
    std::function<void(const QString& raceCode, const QDateTime& fetchedAt)> oddsStored;
};

// NoAddress: no usable service address; the status text holds the error.
// LoginRejected: the service answered "認証エラー" (the login has expired).
enum class DownloadEnd { Completed, Cancelled, StoppedByMarker, LoginRejected, StoppedByUser, NoAddress };

// How a download ended and what went wrong on the way, as the hooks were told
// it.
struct DownloadResult {
    DownloadEnd end = DownloadEnd::Completed;
    // What ended it early: the message of the service's marker with its
    // title (StoppedByMarker, LoginRejected), or the status text of an
    // address that cannot be used, without a title (NoAddress). Empty
    // otherwise.
    QString reason;
    QString reasonTitle;
    // A line per race or meeting that failed, its error as the status text
    // showed it.
    QStringList failures;
};

// What every download needs: the client, the service address, the database,
// the meeting date "yyyymmdd", the login token and the clock that stamps
// what was fetched.
struct DownloadContext {
    IpatClient& client;
    QString address;
    db::Database& database;
    QString date;
    QString token;
    const common::Clock* clock = &common::systemClock();
};

// True for a status text that tells an error ("ｴﾗｰ, 番号: …"), not progress.
bool isErrorStatusText(const QString& text);

// Fetches the win odds of every race still without final odds, meeting by
// meeting, race 1 to 12, and stores them as kind 1, each race in a
// transaction of its own, telling hooks.oddsStored after each.
DownloadResult downloadWinOdds(const DownloadContext& context, const DownloadHooks& hooks);

// Fetches one payout page per meeting and stores its races.
DownloadResult downloadPayouts(const DownloadContext& context, const DownloadHooks& hooks);

} // namespace tarbek::online
