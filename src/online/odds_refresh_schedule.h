#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace tarbek::online {

// When the window's オッズ自動更新 downloads the win odds by itself: at once
// when it is switched on, then at the start of each minute on the grid of the
// interval from that first download (so that "次回 HH:MM" names the moment
// itself), and once more at the start of the day's last race, then it ends.
// A moment that comes while a dialog is open or a job runs is held, not
// dropped: it runs as soon as the dialog has closed and the job has ended,
// and meanwhile the status bar says what the refresh waits for (told once
// for each thing it waits for, since a job's own progress texts matter
// more). A moment held past the start of the last race still runs when
// freed, and is the last: it fetches the odds the race went off at.
// A failed download is told once for each kind of failure: the same failure
// again leaves the status bar as it is, another one is told at once, and the
// first download that succeeds after it says that it cleared; the next
// moment tries again all the same. A login the service refused says how to
// log in again. A download that sent no request (every race final, no
// meeting to ask for) keeps the time of the last download that fetched.
// It holds no clock and no timer: the window asks it at the moments its own
// timer fires, with the time of its clock.
class OddsRefreshSchedule {
public:
    static constexpr int kMinMinutes = 1;
    static constexpr int kMaxMinutes = 30;
    static constexpr int kDefaultMinutes = 5;

    // What the window does at the moment it asks.
    enum class Step {
        Wait,   // nothing is due (or the refresh is off or has ended)
        Run,    // download now, then tell ticked()
        Hold,   // a dialog or a job is in the way: ask again, it runs once free
        Finish, // the last race has started (or no start time is known)
    };
    // What keeps a due moment from running. A message box that a job shows
    // at its end is the dialog: the job has done its work by then.
    struct Obstacle {
        enum class Kind { None, Dialog, Job };
        Kind kind = Kind::None;
        QString job; // the running job's caption
    };
    enum class TickEnd {
        Fetched,        // odds were stored
        NothingToFetch, // no request was sent
        Failed,         // nothing was stored; `failure` says why
        LoginRejected,  // the service refused the login token
        Cancelled,
    };

    explicit OddsRefreshSchedule(int intervalMinutes = kDefaultMinutes);

    // Switched on at `now`: a download is due at once.
    void start(const QDateTime& now);
    // Switched off.
    void stop();
    bool isOn() const { return m_on; }
    bool hasEnded() const { return m_ended; }

    // The interval in minutes, within kMinMinutes to kMaxMinutes. A change
    // while on moves the next moment onto the new grid of the last download.
    void setInterval(int minutes, const QDateTime& now);
    int intervalMinutes() const { return m_minutes; }

    // True when a moment has come at `now` (the window then reads the last
    // start time and asks poll()).
    bool isDue(const QDateTime& now) const;
    // What to do at `now`. lastRaceStart is the start time of the day's last
    // race; nothing when no day or no start time is known, which ends the
    // refresh as the last race would. It is not read while held.
    Step poll(const QDateTime& now, const Obstacle& obstacle, const std::optional<QDateTime>& lastRaceStart);
    // How the download that poll() ran ended, at `now`; `failure` says why a
    // failed one failed, `note` is shown after the status text (a history
    // that could not keep the odds, say).
    void ticked(const QDateTime& now, TickEnd how, const QString& failure = {}, const QString& note = {});

    // The moment of the next download; invalid when none is due.
    QDateTime nextDue() const { return m_on && !m_ended ? m_next : QDateTime(); }
    // The end of the last download that succeeded; invalid before the first.
    QDateTime lastFetched() const { return m_lastFetched; }
    // The status bar's text after the last step; empty when the bar is left
    // as it is (a wait told already, a failure told already, nothing
    // happened).
    QString statusText() const { return m_status; }

private:
    // The first moment on the grid of the last download after `now`; the
    // start of the last race when the grid passes it before reaching it.
    QDateTime nextOnGrid(const QDateTime& now) const;
    void end(const QString& before);

    int m_minutes;
    bool m_on = false;
    bool m_ended = false;
    QDateTime m_next;
    QDateTime m_lastDue;
    QDateTime m_ranAt; // when the download of the last Run began
    QDateTime m_lastFetched;
    std::optional<QDateTime> m_lastRaceStart;
    std::optional<QString> m_failureTold; // the failure the status bar tells
    QString m_waitTold;                   // what the held moment waits for, as told
    QString m_status;
};

// "最終取得 HH:MM:SS／次回 HH:MM"
QString oddsRefreshStatus(const QDateTime& lastFetched, const QDateTime& next);

} // namespace tarbek::online
