#pragma once

#include <QtGlobal>

#include <cmath>

namespace tarbek::display {

// The one conversion of grid geometry into logical pixels. Column widths come
// in character units, row heights in points and the layout table's sizes in
// device units (twips); all of them become logical pixels here. The display
// scale (表示倍率) is applied on top of logical pixels by the toolkit as one
// factor for the whole program, so nothing below depends on it.
struct GridUnits {
    // Logical pixels of one character unit: the advance of a digit of the
    // grid's font, rounded up to whole pixels as the screen draws it.
    double characterUnit = 7.0;
    // Logical pixels per point of the screen the grid is on (96 / 72).
    double pixelsPerPoint = 96.0 / 72.0;

    // Each column adds its two text margins and its grid line to the
    // characters it holds, so that n units of text fit in a width of n.
    static constexpr int kTextMargin = 2;
    static constexpr int kGridLine = 1;
    static constexpr int kColumnPadding = 2 * kTextMargin + kGridLine;

    int columnPixels(double units) const
    {
        if (units <= 0)
            return 0;
        return static_cast<int>(std::lround(units * characterUnit)) + kColumnPadding;
    }

    // A row is never lower than its height in points, grid line included.
    int rowPixels(double points) const
    {
        if (points <= 0)
            return 0;
        return static_cast<int>(std::ceil(points * pixelsPerPoint - 1e-6));
    }

    // The layout table's device units: twipsPerPixel device units make one
    // pixel of the design screen.
    static double twipsToPixels(double twips, int twipsPerPixel)
    {
        return twips / (twipsPerPixel > 0 ? twipsPerPixel : 15);
    }
};

} // namespace tarbek::display
