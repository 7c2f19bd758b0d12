/*
 * Runs the callback behind each user action and turns what it throws into a message and a false
 * return. read goes straight to runGuarded, while write and job first pass refusedWhileBusy. The
 * state they share is m_job: job fills it with its caption and clears it at the end. busy()
 * reports a non-empty m_job, so a job needs a non-empty caption.
 */
#include "app/ui/user_actions.h"

#include "app/app_state.h"
#include "app/ui/input_blocker.h"
#include "app/ui/messenger.h"

#include <QCoreApplication>
#include <QWidget>

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace tarbek::app::ui {

QString actionFailedMessage(const QString& caption, const QString& reason, bool unexpected)
{
    const QString what = unexpected ? QString::fromUtf16(u"「%1」の処理中に予期しないエラーが発生しました。")
                                    : QString::fromUtf16(u"「%1」を完了できませんでした。");
    // The reason is appended after arg has run, so a "%1" inside an error text stays as it is.
    return what.arg(caption) + QString::fromUtf16(u"データは処理の前のままです。\n\n理由：") + reason;
}

QString actionRefusedMessage(const QString& caption, const QString& runningJob)
{
    // One arg call fills both places, so a "%2" inside the job's caption is not taken for a
    // placeholder. The running job is %1, the refused action %2.
    return QString::fromUtf16(
               u"「%1」の処理中のため、「%2」はできません。処理が終わってから、もう一度操作してください。")
        .arg(runningJob, caption);
}

UserActions::UserActions(AppState& state, Messenger& messenger, QWidget& window)
    : m_state(state), m_messenger(messenger), m_window(window)
{
}

bool UserActions::read(const QString& caption, const std::function<void()>& work)
{
    return runGuarded(caption, work);
}

bool UserActions::write(const QString& caption, const std::function<void()>& work)
{
    if (refusedWhileBusy(caption))
        return false;
    return runGuarded(caption, work);
}

bool UserActions::job(const QString& caption, const std::function<void()>& work, const QList<QWidget*>& allowed)
{
    if (refusedWhileBusy(caption))
        return false;
    // Set before busyChanged(true) and cleared before busyChanged(false), so that a listener
    // asking busy() gets the answer it was just told.
    m_job = caption;
    if (busyChanged)
        busyChanged(true);
    bool done = false;
    {
        // The inner scope ends the blocker before m_job is cleared, because its callback names the
        // job from m_job.
        const InputBlocker blocker(allowed, [this](QWidget* window) {
            m_messenger.inform(
                window,
                QString::fromUtf16(u"「%1」の処理中は閉じることができません。処理が終わるまでお待ちください。")
                    .arg(m_job),
                QString::fromUtf16(u"処理中"), common::MessageIcon::Warning);
        });
        done = runGuarded(caption, work);
    }
    m_job.clear();
    if (busyChanged)
        busyChanged(false);
    return done;
}

bool UserActions::refusedWhileBusy(const QString& caption)
{
    if (!busy())
        return false;
    m_messenger.inform(&m_window, actionRefusedMessage(caption, m_job), QString::fromUtf16(u"処理中"),
                       common::MessageIcon::Warning);
    return true;
}

bool UserActions::runGuarded(const QString& caption, const std::function<void()>& work)
{
    // runtime_error derives from exception, so its clause has to come first; other exceptions,
    // such as bad_alloc or logic_error, count as unexpected.
    try {
        work();
        return true;
    } catch (const std::runtime_error& error) {
        // Database, settings, file and network errors: all are runtime errors
        // that name their reason.
        report(caption, QString::fromUtf8(error.what()), false);
    } catch (const std::exception& error) {
        report(caption, QString::fromUtf8(error.what()), true);
    } catch (...) {
        report(caption, QString::fromUtf16(u"不明なエラー"), true);
    }
    return false;
}

void UserActions::report(const QString& caption, const QString& reason, bool unexpected)
{
    std::fprintf(stderr, "tarbek: %s failed%s: %s\n", caption.toLocal8Bit().constData(),
                 unexpected ? " (unexpected error)" : "", reason.toLocal8Bit().constData());
    // A write transaction the error left open would keep the day half
    // written: nothing the program does next could be trusted. The program
    // ends; its connection closes as it does, and the engine rolls back.
    const bool dataAtRisk = m_state.database.inTransaction();
    m_messenger.inform(&m_window, actionFailedMessage(caption, reason, unexpected), QString::fromUtf16(u"エラー"),
                       common::MessageIcon::Error);
    // exit only asks the event loop to return: the caller still gets its false, and the message
    // has already been shown.
    if (dataAtRisk)
        QCoreApplication::exit(1);
}

void UserActions::processPendingEvents()
{
    QCoreApplication::processEvents();
}

} // namespace tarbek::app::ui
