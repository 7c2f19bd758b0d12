/*
 * Handles modal dialogs that block their caller. A timer keeps firing inside the dialog's own
 * event loop, and its callback finds the active modal widget, passes it to the test or closes it.
 * Control returns to the helper only once the opening function has returned, after which the timer
 * is stopped and the outcome judged.
 */
#include "support_gui/modal_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace tarbek::test {

namespace {

// How often the helpers look for a modal dialog while `open` runs, after a
// first look as soon as events are processed: the dialog is answered as it
// first shows, as a zero-time single shot would reach it.
constexpr std::chrono::milliseconds kPollInterval{10};

void startPolling(QTimer& poll, const std::function<void()>& look)
{
    QObject::connect(&poll, &QTimer::timeout, look);
    // The timer is also the context of the single shot, so a first look still pending when the
    // timer is destroyed is dropped.
    QTimer::singleShot(0, &poll, look);
    poll.start(kPollInterval);
}

std::string describe(const QWidget& dialog)
{
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(QString::fromLatin1(dialog.metaObject()->className()), dialog.objectName(), dialog.windowTitle())
        .toStdString();
}

// Ends the dialog's loop as its close box would.
void closeDialog(QWidget& dialog)
{
    if (auto* asDialog = qobject_cast<QDialog*>(&dialog))
        asDialog->reject();
    else
        dialog.close();
}

} // namespace

bool answerModalDialog(const std::function<void()>& open, const std::function<void(QWidget& dialog)>& answer,
                       std::chrono::milliseconds bound)
{
    enum class Stage { Waiting, Answered, GaveUp };
    Stage stage = Stage::Waiting;
    QElapsedTimer waited;
    QTimer poll;
    const auto look = [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog && stage == Stage::Waiting) {
            // The stage changes and polling stops before the answer runs, since the answer may
            // process events itself and must not be entered twice.
            stage = Stage::Answered;
            poll.stop();
            // The answer may delete the dialog; the QPointer then turns null and the check below
            // does not touch a dead object.
            const QPointer<QWidget> answered(dialog);
            answer(*dialog);
            if (answered && answered->isVisible()) {
                ADD_FAILURE() << "the answer left the modal dialog " << describe(*answered) << " open; closed it";
                closeDialog(*answered);
            }
        } else if (dialog && stage == Stage::GaveUp) {
            ADD_FAILURE() << "the modal dialog " << describe(*dialog) << " came after " << bound.count()
                          << " ms; closed it unanswered";
            closeDialog(*dialog);
        } else if (stage == Stage::Waiting && waited.hasExpired(bound.count())) {
            // Polling goes on after the bound, so that a late dialog is still closed and cannot
            // block the opening function for good.
            stage = Stage::GaveUp;
            ADD_FAILURE() << "no modal dialog within " << bound.count() << " ms";
        }
    };
    waited.start();
    startPolling(poll, look);
    open();
    poll.stop();
    // Still waiting here means the opening function returned before a look had met a dialog or the
    // bound had passed.
    if (stage == Stage::Waiting)
        ADD_FAILURE() << "no modal dialog opened";
    return stage == Stage::Answered;
}

void expectNoModalDialog(const std::function<void()>& open)
{
    QTimer poll;
    const auto look = [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "the modal dialog " << describe(*dialog) << " opened; closed it";
            closeDialog(*dialog);
        }
    };
    // Polling continues after a dialog is closed, so several opening one after another are each
    // closed and reported.
    startPolling(poll, look);
    open();
    poll.stop();
}

} // namespace tarbek::test
