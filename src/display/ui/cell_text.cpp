/*
 * Lays out and measures the text of a grid cell. A caller narrows the cell to its text area, takes
 * the line height from the font, has the text split into lines and can then ask whether those
 * lines fit. Splitting and checking share the same width tolerance, so a line accepted by one is
 * not refused by the other for a rounding difference.
 */
#include "display/ui/cell_text.h"

#include "display/grid_units.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QModelIndex>

namespace tarbek::display::ui {

namespace {

// A small tolerance for advances that add up in fractions of a pixel.
constexpr double kSlack = 0.01;

// Only the half-width and the full-width space count; tabs and line breaks are treated as visible
// characters.
bool isBlank(QChar character)
{
    return character == u' ' || character == QChar(0x3000);
}

QString withoutTrailingBlanks(QString line)
{
    while (!line.isEmpty() && isBlank(line.back()))
        line.chop(1);
    return line;
}

// A text of blanks alone comes out empty.
QString withoutOuterBlanks(const QString& text)
{
    qsizetype first = 0;
    while (first < text.size() && isBlank(text.at(first)))
        ++first;
    return withoutTrailingBlanks(text.mid(first));
}

} // namespace

QRect cellInsideGridLines(const QRect& cellRect)
{
    return cellRect.adjusted(0, 0, -1, -1);
}

QRect cellTextArea(const QRect& cellRect)
{
    return cellRect.adjusted(GridUnits::kTextMargin, 0, -GridUnits::kTextMargin, 0);
}

int cellLineHeight(const QFont& font)
{
    // QFontInfo gives pixels even for a font set in points, for which QFont::pixelSize() returns
    // -1.
    return QFontInfo(font).pixelSize();
}

QStringList cellTextLines(const QFontMetricsF& metrics, const QString& text, const QRect& area, int lineHeight)
{
    const double width = area.width() + kSlack;
    // A text that fits keeps its outer blanks, since they place it within the cell.
    if (text.isEmpty() || metrics.horizontalAdvance(text) <= width)
        return {text};
    // Blanks at the ends of a cell pad it; where space is short they go
    // first, as they do at a line break.
    const QString bare = withoutOuterBlanks(text);
    // An area 25 pixels high with lines of 11 holds 2. A line height of zero counts as one line
    // and avoids the division.
    const int maxLines = lineHeight > 0 ? area.height() / lineHeight : 1;
    if (bare.isEmpty() || maxLines < 2 || metrics.horizontalAdvance(bare) <= width)
        return {bare};

    QStringList lines;
    QString line;
    double lineWidth = 0;
    // maxLines only decides whether to break at all; the loop may produce more lines than that,
    // and cellTextFits then reports that they do not fit.
    for (const QChar character : bare) {
        const double advance = metrics.horizontalAdvance(character);
        if (line.isEmpty() && isBlank(character) && !lines.isEmpty())
            continue; // a new line starts with its first visible character
        // A character wider than the area still gets a line of its own; without the check for an
        // empty line, a blank entry would be added before it.
        if (!line.isEmpty() && lineWidth + advance > width) {
            lines.append(withoutTrailingBlanks(line));
            line.clear();
            lineWidth = 0;
            if (isBlank(character))
                continue;
        }
        line += character;
        lineWidth += advance;
    }
    line = withoutTrailingBlanks(line);
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

bool cellTextFits(const QFontMetricsF& metrics, const QStringList& lines, const QRect& area, int lineHeight)
{
    // Nothing is drawn for an empty text, so it fits even an area lower than one line.
    if (lines.size() == 1 && lines.first().isEmpty())
        return true;
    if (lines.size() * lineHeight > area.height())
        return false;
    for (const QString& line : lines) {
        if (metrics.horizontalAdvance(line) > area.width() + kSlack)
            return false;
    }
    return true;
}

QFont cellFont(const QFont& viewFont, const QModelIndex& index)
{
    const QVariant own = index.data(Qt::FontRole);
    if (!own.isValid())
        return viewFont;
    // Attributes set in the cell's own font win, and the rest come from the view's font.
    return own.value<QFont>().resolve(viewFont);
}

} // namespace tarbek::display::ui
