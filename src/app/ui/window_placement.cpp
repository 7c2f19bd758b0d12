#include "app/ui/window_placement.h"

#include "app/layout.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

namespace tarbek::app::ui {

namespace {

// The frame the window system adds around a window. Before a window is first
// shown some systems do not know it yet: then a title bar and borders as the
// style draws them are allowed for.
QMargins frameMarginsOf(QWidget& window)
{
    window.winId();
    if (const QWindow* handle = window.windowHandle()) {
        const QMargins margins = handle->frameMargins();
        if (!margins.isNull())
            return margins;
    }
    const QStyle* style = window.style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
    const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return {border, title + border, border, border};
}

struct Fitted {
    QRect area;  // the screen's available area
    QSize frame; // the window's size with its frame
    bool valid = false;
};

// Settles the window's layout and makes it no larger than the area of the
// screen it opens on.
Fitted fitToScreen(QWidget& window, const QWidget* over)
{
    // Polished, with its layout's constraints in force, the window has the
    // minimum size it keeps once shown.
    window.ensurePolished();
    if (QLayout* layout = window.layout())
        layout->activate();
    const QScreen* screen = over && over->screen() ? over->screen() : window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    Fitted fitted;
    fitted.area = screen->availableGeometry();
    const QMargins margins = frameMarginsOf(window);
    const QSize room = fitted.area.size().shrunkBy(margins);
    const QSize size = window.size().boundedTo(room).expandedTo(window.minimumSize()).boundedTo(window.maximumSize());
    if (size != window.size())
        window.resize(size);
    fitted.frame = size.grownBy(margins);
    fitted.valid = true;
    return fitted;
}

const QWidget* visibleOwner(const QWidget& window, const QWidget* over)
{
    if (!over && window.parentWidget())
        over = window.parentWidget()->window();
    return over && over->isVisible() ? over : nullptr;
}

} // namespace

void placeWindow(QWidget& window, const QWidget* over)
{
    const QWidget* owner = visibleOwner(window, over);
    const Fitted fitted = fitToScreen(window, owner);
    if (!fitted.valid)
        return;
    window.move(centredWithin(owner ? owner->frameGeometry() : fitted.area, fitted.frame, fitted.area));
}

void keepOnScreen(QWidget& window)
{
    const Fitted fitted = fitToScreen(window, nullptr);
    if (fitted.valid)
        window.move(keptWithin(QRect(window.pos(), fitted.frame), fitted.area));
}

void showPlaced(QWidget& window, const QWidget* over)
{
    if (!window.isVisible())
        placeWindow(window, over);
    window.show();
    window.raise();
}

} // namespace tarbek::app::ui
