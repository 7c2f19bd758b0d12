#include "display/race_development.h"

#include "codes/code_tables.h"

namespace tarbek::display {

QStringList raceDevelopmentColumns()
{
    QStringList names;
    for (int row = 1; row <= kDevelopmentRows; ++row) {
        for (int column = 2; column <= kDevelopmentColumns; ++column)
            names.append(QStringLiteral("レース展開%1%2").arg(row).arg(column - 1));
    }
    return names;
}

GridData raceDevelopmentGrid(const QVariantList& values)
{
    static const char16_t* const labels[kDevelopmentRows] = {u"逃げ", u"好位", u"中位", u"後方"};
    static const Colour rowColours[kDevelopmentRows] = {Colour(0xB0FFFF), Colour(0xB9FFB9), Colour(0xFFFF80),
                                                        Colour(0xFF8080)};
    GridData grid(kDevelopmentColumns, kDevelopmentRows);
    // Four rows in the grid's 64 pixels; the labels take two full-width
    // characters, the horse numbers two digits.
    grid.columnWidths = {5, 3.5, 3.5, 3.5, 3.5};
    grid.rowHeights.fill(11.25, kDevelopmentRows);
    for (int row = 1; row <= kDevelopmentRows; ++row) {
        Cell& label = grid.cell(1, row);
        label.text = QString::fromUtf16(labels[row - 1]);
        label.background = Colour(0x004080);
        label.foreground = Colour(0xFFFFFF);
        label.alignment = Qt::AlignCenter;
        grid.paintBlock(2, kDevelopmentColumns, row, row, rowColours[row - 1], Colour(0x000000), true);
        for (int column = 2; column <= kDevelopmentColumns; ++column)
            grid.cell(column, row).alignment = Qt::AlignCenter;
    }

    // A forecast is shown only when its first place is filled; without it the
    // other columns are not shown either.
    const int cellCount = kDevelopmentRows * (kDevelopmentColumns - 1);
    if (values.size() < cellCount || values.first().isNull())
        return grid;
    for (int i = 0; i < cellCount; ++i) {
        const int row = i / (kDevelopmentColumns - 1) + 1;
        const int column = i % (kDevelopmentColumns - 1) + 2;
        grid.cell(column, row).text = codes::GetCodeName(QStringLiteral("TENKAI"), values.at(i).toString());
    }
    return grid;
}

} // namespace tarbek::display
