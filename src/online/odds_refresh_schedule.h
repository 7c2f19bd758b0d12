#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace tarbek::online {

// When the window's オッズ自動更新 downloads the win odds by itself: at once
// when it is switched on, then on the grid of the interval from each
// download, and once more at the start of the day's last race, then it ends.
// A moment that comes while a job runs is skipped: the next one is a whole
// interval later. A failed download is told once for each kind of failure:
// the same failure again leaves the status bar as it is, another one is told
// at once, and the first download that succeeds after it says that it
// cleared; the next moment tries again all the same.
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
        Skip,   // a job runs: this moment is dropped, the next is due
        Finish, // the last race has started (or no start time is known)
    };
    enum class TickEnd { Fetched, Failed, Cancelled };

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
    // refresh as the last race would.
    Step poll(const QDateTime& now, bool jobRunning, const std::optional<QDateTime>& lastRaceStart);
    // How the download that poll() ran ended, at `now`; `failure` says why a
    // failed one failed, `note` is shown after the status text (a history
    // that could not keep the odds, say).
    void ticked(const QDateTime& now, TickEnd how, const QString& failure = {}, const QString& note = {});

    // The moment of the next download; invalid when none is due.
    QDateTime nextDue() const { return m_on && !m_ended ? m_next : QDateTime(); }
    // The end of the last download that succeeded; invalid before the first.
    QDateTime lastFetched() const { return m_lastFetched; }
    // The status bar's text after the last step; empty when the bar is left
    // as it is (a skipped moment, a failure told already, nothing happened).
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
    QDateTime m_lastFetched;
    std::optional<QDateTime> m_lastRaceStart;
    std::optional<QString> m_failureTold; // the failure the status bar tells
    QString m_status;
};

// "最終取得 HH:MM:SS／次回 HH:MM"
QString oddsRefreshStatus(const QDateTime& lastFetched, const QDateTime& next);

} // namespace tarbek::online
