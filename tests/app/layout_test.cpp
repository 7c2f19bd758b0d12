#include "app/layout.h"
#include "app/main_form_layout.h"

#include <gtest/gtest.h>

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

TEST(Layout, RaceButtonsSitInTwoRowsOfSix)
{
    QList<DesignPlacement> races;
    for (const DesignPlacement& placement : mainFormDesignPlacements()) {
        if (placement.name.startsWith("OptRace_"))
            races << placement;
    }
    ASSERT_EQ(races.size(), 12);
    EXPECT_EQ(PlaceFrameControl(races[0].width, races[0].height, races[0].left, races[0].top, 9, 15).geometry,
              QRect(9, 12, 37, 19));
    EXPECT_EQ(PlaceFrameControl(races[11].width, races[11].height, races[11].left, races[11].top, 9, 12).geometry,
              QRect(213, 33, 37, 19));
    EXPECT_EQ(raceButtonCaption(0), QString::fromUtf16(u"１"));
    EXPECT_EQ(raceButtonCaption(11), "12");
}

TEST(Layout, WindowTableGivesClientSizesAndCentring)
{
    EXPECT_EQ(clientSizeOf("MAIN_FRM"), QSize(960, 600));
    EXPECT_EQ(clientSizeOf("DataSiji_frm"), QSize(640, 480));
    EXPECT_EQ(clientSizeOf("SeisekiSiji_frm"), QSize(640, 480));
    EXPECT_EQ(clientSizeOf("FileOut_frm"), QSize(640, 480));
    EXPECT_FALSE(clientSizeOf("frmCustam").isValid());
    EXPECT_EQ(centredTopLeft(QSize(1920, 1080), QSize(640, 480)), QPoint(640, 300));
}

} // namespace
