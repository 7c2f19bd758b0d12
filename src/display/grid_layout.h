#pragma once

#include "display/grid_units.h"

#include <QList>
#include <QString>

#include <optional>

namespace tarbek::db {
class Database;
}

namespace tarbek::display {

// The layout of a grid from the layout table spread25, scaled to the screen.
// Sizes are in device units (twips) as the layout table stores them for a
// screen of 15 units per pixel; toPixels turns them into pixels of this screen.
struct GridLayout {
    int twipsPerPixel = 15;
    int sizedRows = 0;          // rows 1 .. sizedRows get rowHeight (MaxRow)
    double rowHeight = 0;       // Gtakasa × twipsPerPixel ÷ 15
    QList<double> columnWidths; // widths of columns 1 .. min(loopcol, 37); the others keep their design
    int visibleColumns = 0;     // Hcol
    int visibleRows = 0;        // Hrow
    bool autoSize = false;      // the grid sizes itself to its contents

    double toPixels(double deviceUnits) const { return GridUnits::twipsToPixels(deviceUnits, twipsPerPixel); }
};

// Reads the layout row of (windowName, gridName). Row heights always scale by
// twipsPerPixel ÷ 15; column widths stay as stored at 15 units per pixel and
// scale by twipsPerPixel ÷ 15.5 on other screens. std::nullopt when the table
// has no row for the grid, which then keeps its design layout.
std::optional<GridLayout> SetGridLayout(db::Database& database, const QString& windowName, const QString& gridName,
                                        bool autoSize, int twipsPerPixel);

// The row heights of a grid whose rows grow to fill a taller view: each row
// by the same factor, at most `limit` times its own height, in whole pixels
// whose sum never exceeds `room`. A view no taller than the rows keeps them.
QList<int> rowHeightsFilling(const QList<int>& heights, int room, double limit);

} // namespace tarbek::display
