#pragma once

#include "common/progress_observer.h"

#include <QString>

#include <functional>

namespace tarbek::db {
class Database;
}

namespace tarbek::online {

class IpatClient;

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
};

// NoAddress: no usable service address; the status text holds the error.
enum class DownloadEnd { Completed, Cancelled, StoppedByMarker, StoppedByUser, NoAddress };

// What every download needs: the client, the service address, the database,
// the meeting date "yyyymmdd" and the login token.
struct DownloadContext {
    IpatClient& client;
    QString address;
    db::Database& database;
    QString date;
    QString token;
};

// Fetches the win odds of every race still without final odds, meeting by
// meeting, race 1 to 12, and stores them as kind 1.
DownloadEnd downloadWinOdds(const DownloadContext& context, const DownloadHooks& hooks);

// Fetches one payout page per meeting and stores its races.
DownloadEnd downloadPayouts(const DownloadContext& context, const DownloadHooks& hooks);

} // namespace tarbek::online
