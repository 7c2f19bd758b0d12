#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QtGlobal>

namespace tarbek::app {

// Where a control goes, in pixels, and its font size in points (0 = keep the
// control's font).
struct Placement {
    QRect geometry;
    bool setsHeight = true;
    int fontPointSize = 0;
};

// Device units per pixel for a screen's logical dpi: 1440 / dpi (15 at 96 dpi,
// 12 at 120 dpi).
qint16 twipsPerPixelForDpi(double logicalDpi);

// Controls are designed in units of 1/15 pixel. A control directly on a window
// is placed at design ÷ 15 pixels; a font size scales with TwipsPerPixel ÷ 15,
// so text keeps its pixel size on any screen. A height of 0 keeps the
// control's height.
Placement PlaceControl(int width, int height, int left, int top, int fontSize, qint16 twipsPerPixel);

// A control inside a frame gets design × TwipsPerPixel ÷ 15 device units,
// which is again design ÷ 15 pixels at any TwipsPerPixel.
Placement PlaceFrameControl(qint32 width, qint32 height, qint32 left, qint32 top, int fontSize, qint16 twipsPerPixel);

// The client area of each window that ShowForm shows; an invalid size for a
// window that keeps its design size.
QSize clientSizeOf(const QString& windowName);

// Top-left corner that centres a window of frameSize on a screen.
QPoint centredTopLeft(const QSize& screenSize, const QSize& frameSize);

// Where a window frame goes on a screen's available area: moved as little as
// needed to lie within it. A frame wider (or higher) than the area keeps its
// left (top) edge within the area, where its title bar and menus are.
QPoint keptWithin(const QRect& frame, const QRect& area);

// Where a window frame of frameSize goes centred over `over` (an owner
// window, or the area itself), then kept within the area; a frame wider (or
// higher) than the area starts at its left (top) edge.
QPoint centredWithin(const QRect& over, const QSize& frameSize, const QRect& area);

} // namespace tarbek::app
