#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace tarbek::app {
struct AppState;
}

namespace tarbek::app::ui {

class Messenger;

// Every action the user starts in the desktop runs through here, so that
// all of them share two rules:
// - Errors are messages, not exits. A database, file or network error, or an
//   unexpected one, is shown with its reason; the data stays as the
//   all-or-nothing writes left it and the window stays usable. Only an error
//   that leaves a write transaction open ends the program.
// - One job at a time. While an import, a results registration, a recompute
//   or a download runs, every other action that writes is refused with a
//   message, and the windows open at the job's start take no input (see
//   InputBlocker): no menu, button, Escape key or close box reaches them.
class UserActions {
public:
    UserActions(AppState& state, Messenger& messenger, QWidget& window);

    // An action that only reads (a click on a race or a runner).
    bool read(const QString& caption, const std::function<void()>& work);
    // A short action that writes (a setting, the user's points). Refused
    // while a job runs.
    bool write(const QString& caption, const std::function<void()>& work);
    // A long action that writes: the one job of the program while it runs.
    // `allowed` keep their input during it (a cancel button).
    bool job(const QString& caption, const std::function<void()>& work, const QList<QWidget*>& allowed = {});

    // True while a job runs; its caption.
    bool busy() const { return !m_job.isEmpty(); }
    QString runningJob() const { return m_job; }

    // Lets the window process pending events during a job: the same for every
    // job, with user input kept away by the job's InputBlocker.
    static void processPendingEvents();

    // Told when a job starts (true) and ends (false), to grey out controls.
    std::function<void(bool busy)> busyChanged;

private:
    bool refusedWhileBusy(const QString& caption);
    bool runGuarded(const QString& caption, const std::function<void()>& work);
    void report(const QString& caption, const QString& reason, bool unexpected);

    AppState& m_state;
    Messenger& m_messenger;
    QWidget& m_window;
    QString m_job;
};

// The message for an action that failed, with the reason.
QString actionFailedMessage(const QString& caption, const QString& reason, bool unexpected);
// The message for an action refused because a job runs.
QString actionRefusedMessage(const QString& caption, const QString& runningJob);

} // namespace tarbek::app::ui
