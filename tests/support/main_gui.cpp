#include "app/display_scale.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A display scale for the whole run, applied as the desktop program does.
    bool scaled = false;
    const int percent = qEnvironmentVariableIntValue("TARBEK_TEST_DISPLAY_SCALE", &scaled);
    if (scaled)
        tarbek::app::applyDisplayScaleBeforeStart(percent);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
