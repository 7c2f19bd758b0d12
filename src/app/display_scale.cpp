/*
 * Keeps the chosen display scale as text in the user settings and turns it into environment
 * variables that Qt reads when the application object is made.
 */
#include "app/display_scale.h"

#include "app/settings.h"

#include <QtGlobal>

namespace tarbek::app {

namespace {

const QString kSection = QStringLiteral("Display");
const QString kKey = QStringLiteral("Scale");

} // namespace

bool isDisplayScaleStep(int percent)
{
    return kDisplayScaleSteps.contains(percent);
}

std::optional<int> readDisplayScale(const UserSettings& settings)
{
    bool ok = false;
    const int percent = settings.value(kSection, kKey, QString()).toInt(&ok);
    // An empty value, other text and a number that is not a step, such as 130, all count as no
    // choice.
    if (!ok || !isDisplayScaleStep(percent))
        return std::nullopt;
    return percent;
}

void writeDisplayScale(UserSettings& settings, std::optional<int> percent)
{
    // An empty value reads as no choice; the settings store never deletes.
    settings.setValue(kSection, kKey, percent ? QString::number(*percent) : QString());
}

void applyDisplayScaleBeforeStart(std::optional<int> percent)
{
    if (!percent)
        return;
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // 150 becomes "1.5"; dividing by the integer 100 would give 1.
    qputenv("QT_SCALE_FACTOR", QByteArray::number(*percent / 100.0));
    qputenv("QT_FONT_DPI", "96");
}

} // namespace tarbek::app
