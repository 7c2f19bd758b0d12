#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace tarbek::app {

// The client area the main window's controls are designed for. Larger, the
// controls follow their growth rules; smaller, the form keeps this size and
// scrolls as a whole inside the window.
inline constexpr QSize kMainFormDesignSize(960, 600);

// How a control follows the extra width (or height) of a client area larger
// than the design: it stays where it is, moves by all of it, or grows by it.
enum class Follow { Stay, Move, Grow };

struct GrowthRule {
    QString name;
    Follow across;
    Follow down;
};

// The rule of every placed control of the main window. The race card takes
// the extra width and height, the past runs and training grids below it the
// extra width (the payouts keep theirs: all eight bet types already show), and the side column (bets, online access,
// recomputation) and the race heading's right-hand controls move with the card's right edge.
QList<GrowthRule> mainFormGrowthRules();

// The rule of a control; a control without one stays where it is.
GrowthRule growthRuleOf(const QString& name);

// Where a control of design rectangle `design` lies in a client area of
// `client` size (never less than the design size along either axis).
QRect grownRect(const QRect& design, const GrowthRule& rule, const QSize& client);

// The client size at which the race card shows all of its content (its
// columns and rows, with the card's frame and scroll bars) in a card placed
// at `cardDesign`: the design size grown by what the card lacks, never
// smaller than the design.
QSize preferredClientSize(const QSize& cardContent, const QRect& cardDesign);

// The size the window opens at: the size last used, else the preferred
// size. Placing the window then makes it no larger than the screen's
// available area; smaller than the design, it scrolls its form.
QSize openingSize(const std::optional<QSize>& lastUsed, const QSize& preferred);

} // namespace tarbek::app
