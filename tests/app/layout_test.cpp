#include "app/layout.h"
#include "app/main_form_growth.h"
#include "app/main_form_layout.h"

#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tarbek::app;

namespace {

TEST(Layout, TwipsPerPixelFollowsTheLogicalDpi)
{
    EXPECT_EQ(twipsPerPixelForDpi(96), 15);
    EXPECT_EQ(twipsPerPixelForDpi(120), 12);
    EXPECT_EQ(twipsPerPixelForDpi(144), 10);
}

struct PlacementCase {
    qint16 twipsPerPixel;
    int expectedFont;
};

class LayoutRule : public ::testing::TestWithParam<PlacementCase> {};

// Every control keeps its pixel place at any dpi; fonts scale with the dpi so
// that text keeps its pixel size.
TEST_P(LayoutRule, ControlsKeepTheirPixelPlacesAndFontsScale)
{
    const auto [tpp, expectedFont] = GetParam();
    const Placement spread = PlaceControl(10425, 4770, 135, 1575, 10, tpp);
    EXPECT_EQ(spread.geometry, QRect(9, 105, 695, 318));
    EXPECT_EQ(spread.fontPointSize, expectedFont);

    const Placement venue = PlaceFrameControl(765, 330, 1080, 180, 10, tpp);
    EXPECT_EQ(venue.geometry, QRect(72, 12, 51, 22));
    EXPECT_EQ(venue.fontPointSize, expectedFont);
}

INSTANTIATE_TEST_SUITE_P(Dpi, LayoutRule, ::testing::Values(PlacementCase{15, 10}, PlacementCase{12, 8}));

TEST(Layout, FontNineAt120DpiIsCutToItsWholePartAndZeroKeepsTheFont)
{
    EXPECT_EQ(PlaceControl(555, 285, 0, 0, 9, 12).fontPointSize, 7);
    EXPECT_EQ(PlaceControl(3450, 1380, 90, 90, 0, 12).fontPointSize, 0);
    EXPECT_FALSE(PlaceControl(3450, 0, 90, 90, 0, 15).setsHeight);
}

// Where every control of the main window ends up at a dpi: design-unit
// controls by the placement rule, the others at their pixel places.
QHash<QString, QRect> mainFormGeometry(qint16 twipsPerPixel)
{
    QHash<QString, QRect> placed;
    for (const PixelPlacement& placement : mainFormPixelPlacements())
        placed.insert(placement.name, placement.geometry);
    for (const DesignPlacement& design : mainFormDesignPlacements()) {
        const Placement placement = design.insideFrame ? PlaceFrameControl(design.width, design.height, design.left,
                                                                           design.top, design.fontSize, twipsPerPixel)
                                                       : PlaceControl(design.width, design.height, design.left,
                                                                      design.top, design.fontSize, twipsPerPixel);
        placed.insert(design.name, placement.geometry);
    }
    return placed;
}

class MainFormAtDpi : public ::testing::TestWithParam<qint16> {};

// A control placed past the client area's edge cannot be seen or clicked.
TEST_P(MainFormAtDpi, EveryControlOutsideTheFramesLiesInsideTheClientArea)
{
    const QRect client(QPoint(0, 0), clientSizeOf(QStringLiteral("MAIN_FRM")));
    const QHash<QString, QRect> placed = mainFormGeometry(GetParam());
    QSet<QString> inFrames;
    for (const DesignPlacement& design : mainFormDesignPlacements()) {
        if (design.insideFrame)
            inFrames.insert(design.name);
    }
    for (auto it = placed.cbegin(); it != placed.cend(); ++it) {
        if (inFrames.contains(it.key()))
            continue;
        // A control whose height the rule leaves alone counts from its top.
        const QRect area = it.value().height() > 0 ? it.value() : QRect(it.value().topLeft(), QSize(1, 1));
        EXPECT_TRUE(client.contains(area)) << it.key().toStdString();
    }
}

// The twelve race buttons form two rows of six inside their frame, none over
// another, captioned １ to 12.
TEST_P(MainFormAtDpi, RaceButtonsFormTwoRowsOfSixInsideTheirFrameWithoutOverlap)
{
    const QHash<QString, QRect> placed = mainFormGeometry(GetParam());
    ASSERT_TRUE(placed.contains(QStringLiteral("Frame3")));
    const QRect frame(QPoint(0, 0), placed.value(QStringLiteral("Frame3")).size());
    QList<QRect> buttons;
    QSet<int> lefts;
    QSet<int> tops;
    for (int n = 0; n < 12; ++n) {
        const QString name = QStringLiteral("OptRace_%1").arg(n);
        ASSERT_TRUE(placed.contains(name)) << name.toStdString();
        const QRect button = placed.value(name);
        EXPECT_TRUE(frame.contains(button)) << name.toStdString();
        for (const QRect& other : buttons)
            EXPECT_FALSE(other.intersects(button)) << name.toStdString();
        buttons.append(button);
        lefts.insert(button.left());
        tops.insert(button.top());
    }
    EXPECT_EQ(lefts.size(), 6);
    EXPECT_EQ(tops.size(), 2);
    EXPECT_EQ(raceButtonCaption(0), QString::fromUtf16(u"１"));
    EXPECT_EQ(raceButtonCaption(11), "12");
}

INSTANTIATE_TEST_SUITE_P(Dpi, MainFormAtDpi, ::testing::Values(qint16{15}, qint16{12}));

// The dialogs open centred over the main window: each fits inside it, and
// centring leaves equal margins on both sides.
TEST(Layout, DialogsFitInsideTheMainWindowAndCentringLeavesEqualMargins)
{
    const QSize main = clientSizeOf(QStringLiteral("MAIN_FRM"));
    for (const char* name : {"DataSiji_frm", "SeisekiSiji_frm", "FileOut_frm"}) {
        const QSize dialog = clientSizeOf(QString::fromLatin1(name));
        ASSERT_TRUE(dialog.isValid()) << name;
        EXPECT_TRUE(dialog.width() <= main.width() && dialog.height() <= main.height()) << name;
    }
    EXPECT_FALSE(clientSizeOf(QStringLiteral("frmCustam")).isValid()) << "keeps its design size";
    for (const QSize& frame : {QSize(640, 480), QSize(975, 639), QSize(1, 1)}) {
        const QSize screen(1920, 1080);
        const QPoint topLeft = centredTopLeft(screen, frame);
        EXPECT_LE(std::abs(topLeft.x() * 2 + frame.width() - screen.width()), 1);
        EXPECT_LE(std::abs(topLeft.y() * 2 + frame.height() - screen.height()), 1);
    }
}

// A window goes within the screen's available area, moved no more than it
// must; one larger than the area keeps its top-left corner in it.
TEST(Layout, AWindowIsKeptWithinTheAvailableArea)
{
    const QRect area(0, 0, 911, 512); // 1366 x 768 at 150 %, no taskbar
    const QRect belowTaskbar(0, 40, 1366, 728);
    const struct {
        const char* what;
        QRect frame;
        QRect area;
        QPoint expected;
    } cases[] = {
        {"inside stays", QRect(100, 50, 400, 300), area, QPoint(100, 50)},
        {"centred over a larger owner, off the left", QRect(-210, -40, 873, 498), area, QPoint(0, 0)},
        {"off the right and the bottom", QRect(700, 400, 300, 200), area, QPoint(611, 312)},
        {"exactly the area", QRect(5, 5, 911, 512), area, QPoint(0, 0)},
        {"wider than the area keeps its left edge", QRect(-80, 10, 964, 300), area, QPoint(0, 10)},
        {"wider, placed inside, stays", QRect(40, 30, 964, 640), area, QPoint(40, 30)},
        {"an area that starts lower", QRect(200, 0, 640, 480), belowTaskbar, QPoint(200, 40)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keptWithin(c.frame, c.area), c.expected) << c.what;
}

// A window centred over its owner, as far as the area lets it; one larger
// than the area shows its top-left part.
TEST(Layout, AWindowIsCentredOverItsOwnerWithinTheAvailableArea)
{
    const QRect area(0, 0, 911, 512);
    const QRect owner(0, 0, 964, 624); // the main window at 150 %, larger than the area
    const struct {
        const char* what;
        QRect over;
        QSize frame;
        QPoint expected;
    } cases[] = {
        {"a dialog over the middle of its owner", QRect(100, 50, 600, 400), QSize(200, 100), QPoint(300, 200)},
        {"a dialog held within the area", owner, QSize(644, 484), QPoint(160, 28)},
        {"over the area itself", area, QSize(311, 212), QPoint(300, 150)},
        {"higher than the area", owner, QSize(781, 600), QPoint(91, 0)},
        {"larger than the area both ways", owner, QSize(1000, 600), QPoint(0, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(centredWithin(c.over, c.frame, area), c.expected) << c.what;
}

} // namespace

// The main window's client area larger than its design: the card takes the
// extra width and height, the past runs and training below it the extra
// width, and the side column moves with the card's right edge.
class MainFormGrowth : public ::testing::TestWithParam<QSize> {};

QHash<QString, QRect> grownGeometry(const QSize& client)
{
    QHash<QString, QRect> grown;
    const QHash<QString, QRect> placed = mainFormGeometry(15);
    for (auto it = placed.cbegin(); it != placed.cend(); ++it)
        grown.insert(it.key(), grownRect(it.value(), growthRuleOf(it.key()), client));
    return grown;
}

// Controls placed directly on the form, with a height (those inside frames
// move with their frame).
QSet<QString> formLevelControls()
{
    QSet<QString> names;
    for (const PixelPlacement& placement : mainFormPixelPlacements())
        names.insert(placement.name);
    for (const DesignPlacement& design : mainFormDesignPlacements()) {
        if (!design.insideFrame)
            names.insert(design.name);
    }
    return names;
}

TEST_P(MainFormGrowth, EveryControlStaysInsideAndNoneComesOverAnother)
{
    const QSize client = GetParam();
    const QRect area(QPoint(0, 0), client);
    const QHash<QString, QRect> design = mainFormGeometry(15);
    const QHash<QString, QRect> grown = grownGeometry(client);
    const QSet<QString> names = formLevelControls();
    for (const QString& name : names) {
        const QRect rect = grown.value(name);
        EXPECT_TRUE(area.contains(rect)) << name.toStdString() << " at " << rect.x() << "," << rect.y();
        for (const QString& other : names) {
            // Controls that share a place by design (the lower grids, one
            // shown at a time; the runner panel over the card) may go on
            // sharing it.
            if (other <= name || design.value(name).intersects(design.value(other)))
                continue;
            EXPECT_FALSE(rect.intersects(grown.value(other))) << name.toStdString() << " over " << other.toStdString();
        }
    }
}

TEST_P(MainFormGrowth, TheCardTakesTheExtraRoomAndTheSideColumnKeepsItsMargin)
{
    const QSize client = GetParam();
    const QSize extra = (client - kMainFormDesignSize).expandedTo(QSize(0, 0));
    const QHash<QString, QRect> design = mainFormGeometry(15);
    const QHash<QString, QRect> grown = grownGeometry(client);
    const auto sizeOf = [](const QHash<QString, QRect>& rects, const char* name) {
        return rects.value(QString::fromLatin1(name)).size();
    };
    EXPECT_EQ(sizeOf(grown, "Spread1V2"), sizeOf(design, "Spread1V2") + extra);
    EXPECT_EQ(sizeOf(grown, "Spread2").width(), sizeOf(design, "Spread2").width() + extra.width());
    EXPECT_EQ(sizeOf(grown, "vaSpread2").width(), sizeOf(design, "vaSpread2").width() + extra.width());
    for (const char* side : {"vaSpread1", "Frame2", "Command5", "Label4", "vaSpread7"}) {
        const QString name = QString::fromLatin1(side);
        EXPECT_EQ(client.width() - grown.value(name).right(), kMainFormDesignSize.width() - design.value(name).right())
            << side;
    }
    const QString payouts = QStringLiteral("Spread3V2");
    EXPECT_EQ(client.height() - grown.value(payouts).bottom(),
              kMainFormDesignSize.height() - design.value(payouts).bottom())
        << "the grids below the card stay at the bottom";
}

INSTANTIATE_TEST_SUITE_P(Sizes, MainFormGrowth,
                         ::testing::Values(QSize(960, 600), QSize(1900, 990), QSize(1260, 620), QSize(960, 900),
                                           QSize(1500, 600)));

TEST(MainFormGrowthBelowDesign, ASmallerClientAreaKeepsTheDesignPlaces)
{
    // The form scrolls as a whole instead.
    for (const auto& [name, rect] : mainFormGeometry(15).asKeyValueRange())
        EXPECT_EQ(grownRect(rect, growthRuleOf(name), QSize(900, 460)), rect) << name.toStdString();
}

TEST(MainFormOpening, ThePreferredSizeShowsTheWholeCardAndTheLastSizeWins)
{
    const QRect card(9, 105, 695, 318);
    EXPECT_EQ(preferredClientSize(QSize(1500, 400), card), QSize(960 + 805, 600 + 82));
    EXPECT_EQ(preferredClientSize(QSize(600, 300), card), kMainFormDesignSize) << "never below the design";

    const struct {
        std::optional<QSize> lastUsed;
        QSize expected;
    } cases[] = {
        {std::nullopt, QSize(1765, 682)},
        {QSize(1200, 700), QSize(1200, 700)},
        {QSize(700, 400), QSize(700, 400)},
        {QSize(10, 10), QSize(1765, 682)}, // too small to be a real size
    };
    for (const auto& c : cases)
        EXPECT_EQ(openingSize(c.lastUsed, QSize(1765, 682)), c.expected);
}
