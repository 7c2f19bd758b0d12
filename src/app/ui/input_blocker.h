#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace tarbek::app::ui {

// Keeps the user's hands off the windows while a job runs. Pending events are
// still processed (the windows repaint, a download's cancel button works),
// but keys, clicks, wheel turns and shortcuts aimed at the windows that were
// open when the job started are dropped, and so are their close boxes.
// Windows opened later (the job's own messages and questions) work as usual.
class InputBlocker : public QObject {
public:
    // `allowed`: widgets that keep their input (a cancel button).
    // `closeRefused`: told when a close box was pressed on a blocked window.
    InputBlocker(const QList<QWidget*>& allowed, std::function<void(QWidget*)> closeRefused);
    ~InputBlocker() override;
    InputBlocker(const InputBlocker&) = delete;
    InputBlocker& operator=(const InputBlocker&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isAllowed(const QWidget* widget) const;
    bool isBlockedWindow(const QWidget* window) const;

    QList<QPointer<QWidget>> m_blockedWindows;
    QList<QPointer<QWidget>> m_allowed;
    std::function<void(QWidget*)> m_closeRefused;
};

} // namespace tarbek::app::ui
