#include "app/ui/show_form.h"

#include "app/layout.h"
#include "app/main_form_growth.h"
#include "app/settings.h"
#include "app/ui/window_placement.h"

#include <QDialog>
#include <QWidget>

namespace tarbek::app::ui {

void prepareForm(QWidget& window, const UserSettings& settings, qint16 twipsPerPixel)
{
    const QString name = window.objectName();
    if (name == QLatin1String("MAIN_FRM")) {
        // The main window opens at the size last used, else at the size at
        // which its card shows every column; then its saved place. Either is
        // brought within the screen's available area (a screen unplugged, a
        // larger display scale).
        window.resize(
            openingSize(LoadWindowSize(window, settings, twipsPerPixel), window.property("preferredSize").toSize()));
        LoadWindowPosition(window, settings, twipsPerPixel);
        keepOnScreen(window);
        return;
    }
    const QSize client = clientSizeOf(name);
    if (!client.isValid()) {
        placeWindow(window);
        return;
    }
    // The client area is the window's own area below a menu bar, if any. The
    // window keeps its design size, or where the screen's available area is
    // smaller (a laptop at 150 %) the size that fits it, its client area
    // scrolling; either way a fixed size.
    const int menuHeight = window.property("menuBarHeight").toInt();
    window.setMinimumSize(0, 0);
    window.setMaximumSize(client.width(), client.height() + menuHeight);
    window.resize(window.maximumSize());
    placeWindow(window);
    window.setFixedSize(window.size());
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
    // The frame's corner, where the window opens again; a maximised window
    // keeps the corner it goes back to.
    QPoint corner = window.pos();
    if (window.isMaximized() || window.isFullScreen()) {
        const QPoint frameOffset = window.geometry().topLeft() - window.pos();
        corner = window.normalGeometry().topLeft() - frameOffset;
    }
    try {
        settings.setValue(name, QStringLiteral("Top"), QString::number(corner.y() * tpp));
        settings.setValue(name, QStringLiteral("Left"), QString::number(corner.x() * tpp));
    } catch (const SettingsError& error) {
        // A window position is not worth stopping the program for.
        qWarning("%s", error.what());
    }
}

std::optional<QSize> LoadWindowSize(const QWidget& window, const UserSettings& settings, qint16 twipsPerPixel)
{
    const QString name = window.objectName();
    const int tpp = twipsPerPixel > 0 ? twipsPerPixel : 15;
    bool hasWidth = false;
    bool hasHeight = false;
    const int width = settings.value(name, QStringLiteral("Width"), QString()).toInt(&hasWidth) / tpp;
    const int height = settings.value(name, QStringLiteral("Height"), QString()).toInt(&hasHeight) / tpp;
    if (!hasWidth || !hasHeight)
        return std::nullopt;
    return QSize(width, height);
}

void SaveWindowSize(const QWidget& window, UserSettings& settings, qint16 twipsPerPixel)
{
    const QString name = window.objectName();
    const int tpp = twipsPerPixel > 0 ? twipsPerPixel : 15;
    // The size of the window as it is when not maximised.
    const QSize size = window.normalGeometry().size();
    try {
        settings.setValue(name, QStringLiteral("Width"), QString::number(size.width() * tpp));
        settings.setValue(name, QStringLiteral("Height"), QString::number(size.height() * tpp));
    } catch (const SettingsError& error) {
        qWarning("%s", error.what());
    }
}

} // namespace tarbek::app::ui
