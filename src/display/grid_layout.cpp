/*
 * Turns a row of the layout table into sizes scaled for the screen, and separately stretches row
 * heights into spare room. The stored sizes are scaled here but stay in device units;
 * GridLayout::toPixels does the last step. The stretching works on whole pixels and reads no
 * table.
 */
#include "display/grid_layout.h"

#include "common/number_format.h"
#include "db/database.h"
#include "db/snapshot.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tarbek::display {

namespace {

// The table has width columns for columns 1 to 37 only.
constexpr int kStoredWidths = 37;

// Col1, Col2, col3 … col37; the snapshot finds names without regard to case.
QString widthColumn(int column)
{
    return QStringLiteral("col%1").arg(column);
}

// The layout values are read as single-precision numbers.
float single(const db::Snapshot& row, const QString& column)
{
    return static_cast<float>(common::readNumber(row.value(column)));
}

} // namespace

std::optional<GridLayout> SetGridLayout(db::Database& database, const QString& windowName, const QString& gridName,
                                        bool autoSize, int twipsPerPixel)
{
    const db::Snapshot row =
        database.query(QStringLiteral("SELECT * FROM spread25 WHERE fname = ? AND sname = ?"), {windowName, gridName});
    if (row.atEnd())
        return std::nullopt;

    GridLayout layout;
    layout.twipsPerPixel = twipsPerPixel;
    layout.autoSize = autoSize;
    layout.visibleColumns = qRound(single(row, QStringLiteral("Hcol")));
    layout.visibleRows = qRound(single(row, QStringLiteral("Hrow")));
    layout.sizedRows = qRound(single(row, QStringLiteral("MaxRow")));
    // A stored 300 at 12 units per pixel gives 240, which toPixels turns into 20 pixels, the same
    // as 300 at 15.
    layout.rowHeight = double(single(row, QStringLiteral("Gtakasa"))) * twipsPerPixel / 15;

    // Columns from 1 while column <= loopcol, so a fractional loopcol is cut.
    const int sizedColumns =
        std::clamp(static_cast<int>(std::floor(single(row, QStringLiteral("loopcol")))), 0, kStoredWidths);
    // A loopcol of 12.7 gives 12 widths, 50 gives 37 and a negative one gives none.
    for (int column = 1; column <= sizedColumns; ++column) {
        const double stored = single(row, widthColumn(column));
        // The case for 15 is needed because the divisor is 15.5: a stored 1550 has to stay 1550
        // there, while at 12 units per pixel it becomes 1200.
        layout.columnWidths << (twipsPerPixel == 15 ? stored : stored * twipsPerPixel / 15.5);
    }
    return layout;
}

QList<int> rowHeightsFilling(const QList<int>& heights, int room, double limit)
{
    const int total = std::accumulate(heights.cbegin(), heights.cend(), 0);
    // The test for an empty total also keeps the division below from dividing by zero.
    if (total <= 0 || room <= total || limit <= 1)
        return heights;
    const double factor = std::min(limit, static_cast<double>(room) / total);
    QList<int> grown;
    grown.reserve(heights.size());
    // Rounding down keeps the sum within the room: heights 20, 20 and 30 in a room of 100 grow by
    // 100/70 to 28, 28 and 42, together 98. The tiny addition stops a product that should be whole
    // from losing a pixel.
    for (int height : heights)
        grown.append(static_cast<int>(std::floor(height * factor + 1e-9)));
    return grown;
}

} // namespace tarbek::display
