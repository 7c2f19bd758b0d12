/*
 * Turns 1/15-pixel design units into pixel rectangles and font sizes, and finds where window
 * frames go on a screen. The two placement functions share the font helper, and centredWithin
 * builds on centredTopLeft and keptWithin. No state is kept between calls.
 */
#include "app/layout.h"

#include <algorithm>
#include <cmath>

namespace tarbek::app {

namespace {

int scaledFont(int fontSize, qint16 twipsPerPixel)
{
    if (fontSize == 0)
        return 0;
    // Truncates rather than rounds: size 11 at 12 twips per pixel gives 8.8, so 8.
    return static_cast<int>(std::trunc(fontSize * static_cast<double>(twipsPerPixel) / 15.0));
}

int designToPixels(double design)
{
    return static_cast<int>(std::lround(design / 15.0));
}

} // namespace

qint16 twipsPerPixelForDpi(double logicalDpi)
{
    if (logicalDpi <= 0)
        return 15;
    // Rounded to a whole number: 110 dpi gives 13.09, so 13.
    return static_cast<qint16>(std::lround(1440.0 / logicalDpi));
}

Placement PlaceControl(int width, int height, int left, int top, int fontSize, qint16 twipsPerPixel)
{
    Placement placement;
    placement.fontPointSize = scaledFont(fontSize, twipsPerPixel);
    placement.setsHeight = height != 0;
    placement.geometry =
        QRect(designToPixels(left), designToPixels(top), designToPixels(width), designToPixels(height));
    return placement;
}

Placement PlaceFrameControl(qint32 width, qint32 height, qint32 left, qint32 top, int fontSize, qint16 twipsPerPixel)
{
    // Guards the division below; otherwise the factor cancels out: 765 at 12 becomes 612 device
    // units, then 51 pixels, the same as 765 / 15.
    const double tpp = twipsPerPixel > 0 ? twipsPerPixel : 15;
    // Device units to pixels is ÷ TwipsPerPixel.
    const auto toPixels = [tpp](qint32 design) {
        const double deviceUnits = design * tpp / 15.0;
        return static_cast<int>(std::lround(deviceUnits / tpp));
    };
    Placement placement;
    placement.fontPointSize = scaledFont(fontSize, twipsPerPixel);
    placement.setsHeight = height != 0;
    placement.geometry = QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
    return placement;
}

QSize clientSizeOf(const QString& windowName)
{
    if (windowName == QLatin1String("MAIN_FRM"))
        return {960, 600};
    if (windowName == QLatin1String("DataSiji_frm") || windowName == QLatin1String("SeisekiSiji_frm") ||
        windowName == QLatin1String("FileOut_frm"))
        return {640, 480};
    return {};
}

QPoint centredTopLeft(const QSize& screenSize, const QSize& frameSize)
{
    return {(screenSize.width() - frameSize.width()) / 2, (screenSize.height() - frameSize.height()) / 2};
}

QPoint keptWithin(const QRect& frame, const QRect& area)
{
    const auto along = [](int start, int length, int areaStart, int areaLength) {
        // A frame that fits may start no later than flush with the far edge; an oversized one may
        // start as late as the area's last pixel.
        const int last = length <= areaLength ? areaStart + areaLength - length : areaStart + areaLength - 1;
        // With an empty area, last can fall below areaStart, and std::clamp needs ordered bounds.
        return std::clamp(start, areaStart, std::max(areaStart, last));
    };
    return {along(frame.x(), frame.width(), area.x(), area.width()),
            along(frame.y(), frame.height(), area.y(), area.height())};
}

QPoint centredWithin(const QRect& over, const QSize& frameSize, const QRect& area)
{
    QPoint topLeft = over.topLeft() + centredTopLeft(over.size(), frameSize);
    // keptWithin alone would not do this: a 900-wide frame over an owner at 300, 600 wide, centres
    // at 150, and an 800-wide area would leave it there.
    if (frameSize.width() > area.width())
        topLeft.setX(area.x());
    if (frameSize.height() > area.height())
        topLeft.setY(area.y());
    return keptWithin(QRect(topLeft, frameSize), area);
}

} // namespace tarbek::app
