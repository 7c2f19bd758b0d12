/*
 * Builds the window's two kinds of font and measures a font on a given widget, giving the units
 * that turn column widths and row heights into pixels.
 */
#include "display/ui/grid_fonts.h"

#include <QFontMetricsF>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tarbek::display::ui {

namespace {

QFont face(const QString& family, int pointSize)
{
    QFont font(family);
    font.setPointSize(pointSize);
    // Japanese text must not fall back to a face with other metrics.
    font.setStyleHint(QFont::SansSerif, QFont::PreferMatch);
    return font;
}

} // namespace

QFont gridFont(int pointSize)
{
    QFont font = face(kFixedPitchFamily, pointSize);
    font.setFixedPitch(true);
    return font;
}

QFont controlFont(int pointSize)
{
    return face(kProportionalFamily, pointSize);
}

GridUnits gridUnitsFor(const QFont& font, const QWidget& widget)
{
    const QFontMetricsF metrics(font, &widget);
    double widestDigit = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widestDigit = std::max(widestDigit, metrics.horizontalAdvance(QLatin1Char(digit)));
    GridUnits units;
    // Rounds up to whole pixels, so 7.5 becomes 8; the small subtraction keeps floating-point
    // noise such as 8.0000001 from becoming 9.
    units.characterUnit = std::ceil(widestDigit - 1e-6);
    units.pixelsPerPoint = widget.logicalDpiY() / 72.0;
    return units;
}

} // namespace tarbek::display::ui
