#pragma once

#include <QList>
#include <QRect>
#include <QString>

namespace tarbek::app {

// A control of the main window that the load handler places by the design-unit
// rule: its object name, design rectangle (1/15 pixel), font size (0 = keep)
// and whether it sits inside a frame.
struct DesignPlacement {
    QString name;
    int left;
    int top;
    int width;
    int height;
    int fontSize;
    bool insideFrame;
};

// The controls the main window's load handler places, in that order.
QList<DesignPlacement> mainFormDesignPlacements();

// Controls of the main window placed directly in pixels (left, top, width ×
// height) at creation. The status line (lblStatus) is not among them: it
// lies along the window's bottom edge, below the form.
struct PixelPlacement {
    QString name;
    QRect geometry;
};
QList<PixelPlacement> mainFormPixelPlacements();

// The texts of the race buttons OptRace 0 to 11.
QString raceButtonCaption(int index);

} // namespace tarbek::app
