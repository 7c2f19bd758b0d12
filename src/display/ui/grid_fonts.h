#pragma once

#include "display/grid_units.h"

#include <QFont>
#include <QString>

class QWidget;

namespace tarbek::display::ui {

// The faces of the window design are the platform's Japanese system fonts: a
// fixed-pitch gothic for the grids and a proportional gothic for the window's
// own controls. Their metric-compatible free counterparts stand in for them.
inline const QString kFixedPitchFamily = QStringLiteral("IPAGothic");
inline const QString kProportionalFamily = QStringLiteral("IPAPGothic");
// The point size of the window's controls where the design names none.
inline constexpr int kControlPointSize = 9;

// The fixed-pitch face at a point size, as the grids draw with it.
QFont gridFont(int pointSize);
// The proportional face at a point size, for menus, buttons and labels.
QFont controlFont(int pointSize = kControlPointSize);

// The grid units of a font on the screen of a widget: the character unit is
// measured from the font's digits, the points follow the widget's dots per
// inch.
GridUnits gridUnitsFor(const QFont& font, const QWidget& widget);

} // namespace tarbek::display::ui
