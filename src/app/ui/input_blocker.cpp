#include "app/ui/input_blocker.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace tarbek::app::ui {

namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    // Text typed through an input method (Japanese among others) arrives as
    // its own event, not as key presses.
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

} // namespace

InputBlocker::InputBlocker(const QList<QWidget*>& allowed, std::function<void(QWidget*)> closeRefused)
    : m_closeRefused(std::move(closeRefused))
{
    for (QWidget* window : QApplication::topLevelWidgets())
        m_blockedWindows.append(window);
    for (QWidget* widget : allowed)
        m_allowed.append(widget);
    qApp->installEventFilter(this);
}

InputBlocker::~InputBlocker()
{
    qApp->removeEventFilter(this);
}

bool InputBlocker::isAllowed(const QWidget* widget) const
{
    for (const QPointer<QWidget>& allowed : m_allowed) {
        if (allowed && (allowed == widget || allowed->isAncestorOf(widget)))
            return allowed->isEnabled();
    }
    return false;
}

bool InputBlocker::isBlockedWindow(const QWidget* window) const
{
    for (const QPointer<QWidget>& blocked : m_blockedWindows) {
        if (blocked == window)
            return true;
    }
    return false;
}

bool InputBlocker::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Close) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !widget->isWindow() || !isBlockedWindow(widget))
            return false;
        event->ignore();
        if (m_closeRefused)
            m_closeRefused(widget);
        return true;
    }
    if (!isUserInput(type))
        return false;
    // A shortcut is sent to the action it triggers, not to a widget: the
    // menus of the blocked windows are the only actions there are.
    if (qobject_cast<QAction*>(watched))
        return true;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    if (isAllowed(widget))
        return false;
    return isBlockedWindow(widget->window());
}

} // namespace tarbek::app::ui
