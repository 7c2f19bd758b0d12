#include "app/ui/show_form.h"

#include "app/layout.h"
#include "app/settings.h"
#include "app/ui/window_placement.h"

#include <QDialog>
#include <QWidget>

namespace tarbek::app::ui {

void prepareForm(QWidget& window, const UserSettings& settings, qint16 twipsPerPixel)
{
    const QString name = window.objectName();
    const QSize client = clientSizeOf(name);
    if (client.isValid()) {
        // The client area is the window's own area below a menu bar, if any.
        const int menuHeight = window.property("menuBarHeight").toInt();
        window.setFixedSize(client.width(), client.height() + menuHeight);
    }
    if (name == QLatin1String("MAIN_FRM")) {
        // A saved place off the screens of today (a screen unplugged, a
        // larger display scale) is brought back within the screen.
        LoadWindowPosition(window, settings, twipsPerPixel);
        keepOnScreen(window);
        return;
    }
    placeWindow(window);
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
