#include "app/ui/show_form.h"

#include "app/layout.h"
#include "app/settings.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tarbek::app::ui {

void centreWindow(QWidget& window)
{
    const QSize frame = window.frameGeometry().size().expandedTo(window.size());
    // A window with a visible owner opens over the middle of its owner, so a
    // dialog never lands away from the window it belongs to.
    const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    if (owner && owner->isVisible()) {
        const QRect area = owner->frameGeometry();
        window.move(centredTopLeft(area.size(), frame) + area.topLeft());
        return;
    }
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen)
        window.move(centredTopLeft(screen->availableGeometry().size(), frame) + screen->availableGeometry().topLeft());
}

void prepareForm(QWidget& window, const UserSettings& settings, qint16 twipsPerPixel)
{
    const QString name = window.objectName();
    const QSize client = clientSizeOf(name);
    if (client.isValid()) {
        // The client area is the window's own area below a menu bar, if any.
        const int menuHeight = window.property("menuBarHeight").toInt();
        window.setFixedSize(client.width(), client.height() + menuHeight);
    }
    centreWindow(window);
    if (name == QLatin1String("MAIN_FRM"))
        LoadWindowPosition(window, settings, twipsPerPixel);
}

void ShowForm(QWidget& window, const UserSettings& settings, qint16 twipsPerPixel)
{
    prepareForm(window, settings, twipsPerPixel);
    if (auto* dialog = qobject_cast<QDialog*>(&window)) {
        dialog->exec();
        return;
    }
    window.show();
}

void LoadWindowPosition(QWidget& window, const UserSettings& settings, qint16 twipsPerPixel)
{
    const QString name = window.objectName();
    const int tpp = twipsPerPixel > 0 ? twipsPerPixel : 15;
    const int top = settings.value(name, QStringLiteral("Top"), QStringLiteral("0")).toInt() / tpp;
    const int left = settings.value(name, QStringLiteral("Left"), QStringLiteral("0")).toInt() / tpp;
    window.move(left, top);
}

void SaveWindowPosition(const QWidget& window, UserSettings& settings, qint16 twipsPerPixel)
{
    const QString name = window.objectName();
    const int tpp = twipsPerPixel > 0 ? twipsPerPixel : 15;
    try {
        settings.setValue(name, QStringLiteral("Top"), QString::number(window.y() * tpp));
        settings.setValue(name, QStringLiteral("Left"), QString::number(window.x() * tpp));
    } catch (const SettingsError& error) {
        // A window position is not worth stopping the program for.
        qWarning("%s", error.what());
    }
}

} // namespace tarbek::app::ui
