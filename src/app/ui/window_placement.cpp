#include "app/ui/window_placement.h"

#include "app/layout.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace tarbek::app::ui {

namespace {

// The frame the window system adds around a window. Some systems know it
// once the native window is made (`makeNative`); before a window is first
// shown others do not: then a title bar and borders as the style draws them
// are allowed for. The main window's native window is not made here: under
// X11 a window made, resized and then moved before it is shown opens with its
// client area at the position, and its title bar above the screen.
QMargins frameMarginsOf(QWidget& window, bool makeNative)
{
    if (makeNative)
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
Fitted fitToScreen(QWidget& window, const QWidget* over, bool makeNative)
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
    const QMargins margins = frameMarginsOf(window, makeNative);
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

bool isNormal(const QWidget& window)
{
    return !(window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

// Before a window is shown its frame is only guessed (frameMarginsOf). Once
// the window system has framed it, its real frame goes to the place asked
// for, or as near as it fits within the area. Maximised and restored, the
// window manager puts the frame back where it was.
class FrameKeeper : public QObject {
public:
    explicit FrameKeeper(QWidget& window) : QObject(&window), m_window(window) { window.installEventFilter(this); }

    // The place asked for and the one the guessed frame was given.
    void placed(const QPoint& asked, const QPoint& given)
    {
        m_asked = asked;
        m_given = given;
        m_framed = false;
    }

    static FrameKeeper& of(QWidget& window)
    {
        for (QObject* child : window.children()) {
            if (auto* keeper = dynamic_cast<FrameKeeper*>(child))
                return *keeper;
        }
        return *new FrameKeeper(window);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window) {
            if (event->type() == QEvent::Show && m_window.windowHandle() && !m_watchingHandle) {
                m_window.windowHandle()->installEventFilter(this);
                m_watchingHandle = true;
            }
        } else if (event->type() == QEvent::Expose && !m_framed && m_window.windowHandle() &&
                   m_window.windowHandle()->isExposed()) {
            m_framed = true;
            QMetaObject::invokeMethod(this, &FrameKeeper::placeRealFrame, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QRect area() const
    {
        const QScreen* screen = m_window.screen() ? m_window.screen() : QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry() : QRect();
    }

    void placeRealFrame()
    {
        // A window moved since it was placed stays where it was put.
        if (!isNormal(m_window) || (m_window.pos() - m_given).manhattanLength() > 2)
            return;
        moveFrameWithin(m_asked);
    }

    void moveFrameWithin(const QPoint& wanted)
    {
        const QRect within = area();
        if (within.isEmpty())
            return;
        // At a fractional scale (150 %) the window system's frame is rounded
        // to whole pixels of the program and may be up to one larger.
        const qreal ratio = m_window.devicePixelRatioF();
        const QSize rounding = ratio == std::floor(ratio) ? QSize(0, 0) : QSize(1, 1);
        QRect frame(m_window.frameGeometry().topLeft(), m_window.frameGeometry().size() + rounding);
        // A frame larger than was guessed gives up the difference.
        const QSize excess = (frame.size() - within.size()).expandedTo(QSize(0, 0));
        if (excess.width() > 0 || excess.height() > 0) {
            m_window.resize((m_window.size() - excess).expandedTo(m_window.minimumSize()));
            frame.setSize(m_window.frameGeometry().size() + rounding);
        }
        const QPoint target = keptWithin(QRect(wanted, frame.size()), within);
        if (target != frame.topLeft())
            m_window.move(target);
    }

    QWidget& m_window;
    QPoint m_asked;
    QPoint m_given;
    bool m_framed = false;
    bool m_watchingHandle = false;
};

} // namespace

void placeWindow(QWidget& window, const QWidget* over)
{
    const QWidget* owner = visibleOwner(window, over);
    const Fitted fitted = fitToScreen(window, owner, true);
    if (!fitted.valid)
        return;
    window.move(centredWithin(owner ? owner->frameGeometry() : fitted.area, fitted.frame, fitted.area));
}

void keepOnScreen(QWidget& window)
{
    const QPoint asked = window.pos();
    const Fitted fitted = fitToScreen(window, nullptr, false);
    if (!fitted.valid)
        return;
    const QPoint given = keptWithin(QRect(asked, fitted.frame), fitted.area);
    window.move(given);
    FrameKeeper::of(window).placed(asked, given);
}

void showPlaced(QWidget& window, const QWidget* over)
{
    if (!window.isVisible())
        placeWindow(window, over);
    window.show();
    window.raise();
}

} // namespace tarbek::app::ui
