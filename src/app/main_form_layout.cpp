#include "app/main_form_layout.h"

namespace tarbek::app {

QList<DesignPlacement> mainFormDesignPlacements()
{
    QList<DesignPlacement> placements = {
        {QStringLiteral("Picture1"), 90, 90, 3450, 1380, 0, false},
        {QStringLiteral("Frame1"), 3645, 45, 2820, 570, 10, false},
        {QStringLiteral("Frame3"), 3645, 630, 3855, 855, 10, false},
    };
    const int venueLefts[] = {135, 1080, 1980};
    for (int i = 0; i < 3; ++i)
        placements.append({QStringLiteral("OptKaisai_%1").arg(i), venueLefts[i], 180, 765, 330, 9, true});
    for (int n = 0; n < 12; ++n)
        placements.append(
            {QStringLiteral("OptRace_%1").arg(n), 135 + 612 * (n % 6), n < 6 ? 180 : 495, 555, 285, 9, true});
    placements.append({QStringLiteral("Spread1V2"), 135, 1575, 10425, 4770, 10, false});
    placements.append({QStringLiteral("vaSpread1"), 11040, 1560, 3270, 4335, 11, false});
    // The payout grid is wider than the window design's 8295: it reaches to the
    // recomputation frame beside it, so that all eight bet types are in view.
    placements.append({QStringLiteral("Spread3V2"), 135, 6705, 10815, 1935, 10, false});
    placements.append({QStringLiteral("vaSpread2"), 90, 6705, 10425, 1860, 10, false});
    return placements;
}

QList<PixelPlacement> mainFormPixelPlacements()
{
    return {
        {QStringLiteral("SSCheck1"), QRect(435, 12, 64, 22)},
        {QStringLiteral("Lblkaisaibi"), QRect(510, 12, 200, 15)},
        {QStringLiteral("Label1_0"), QRect(510, 27, 220, 18)},
        {QStringLiteral("Label1_1"), QRect(510, 45, 220, 18)},
        {QStringLiteral("Label1_2"), QRect(510, 63, 140, 18)},
        {QStringLiteral("Label1_3"), QRect(510, 81, 140, 18)},
        // Right of the meeting date: which race the card shows.
        {QStringLiteral("raceIdentity"), QRect(714, 6, 239, 20)},
        {QStringLiteral("SSCommand2"), QRect(654, 75, 73, 25)},
        // The post time's caption, above its red box.
        {QStringLiteral("postTimeCaption"), QRect(735, 57, 64, 17)},
        {QStringLiteral("Label4"), QRect(735, 75, 64, 26)},
        {QStringLiteral("vaSpread7"), QRect(807, 36, 146, 64)},
        {QStringLiteral("SSFrame1"), QRect(237, 102, 493, 337)},
        // Between the race card and the lower grid, left of the runner panel.
        {QStringLiteral("runnerViewCaption"), QRect(9, 426, 225, 19)},
        // Right of it, below the card's forecast columns.
        {QStringLiteral("forecastNotice"), QRect(240, 426, 461, 19)},
        {QStringLiteral("Spread2"), QRect(6, 447, 695, 124)},
        {QStringLiteral("Label1_6"), QRect(738, 401, 46, 18)},
        {QStringLiteral("TextID"), QRect(786, 399, 100, 21)},
        {QStringLiteral("Command5"), QRect(890, 398, 64, 23)},
        {QStringLiteral("Command6"), QRect(738, 425, 70, 26)},
        {QStringLiteral("Cmdmodoshi"), QRect(812, 425, 70, 26)},
        {QStringLiteral("CmdCancel"), QRect(886, 425, 68, 26)},
        {QStringLiteral("TextZID"), QRect(738, 399, 10, 10)},
        {QStringLiteral("Frame2"), QRect(735, 459, 187, 52)},
        // Under the recomputation frame, beside the online buttons above it.
        {QStringLiteral("chkAutoOdds"), QRect(738, 518, 118, 22)},
        {QStringLiteral("spnAutoOddsMinutes"), QRect(858, 517, 64, 24)},
    };
}

QString raceButtonCaption(int index)
{
    static const char16_t* const captions[] = {u"１", u"２", u"３", u"４", u"５", u"６",
                                               u"７", u"８", u"９", u"10", u"11", u"12"};
    if (index < 0 || index >= 12)
        return {};
    return QString::fromUtf16(captions[index]);
}

} // namespace tarbek::app
