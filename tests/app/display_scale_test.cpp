/*
 * Checks how the display scale is kept in the user's settings: absent, set to each step, cleared,
 * and holding text that is no step. Each test has a temporary folder of its own, so no stored
 * choice carries over.
 */
#include "app/display_scale.h"
#include "app/settings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tarbek::app;

namespace {

TEST(DisplayScale, WithoutAChoiceTheDesktopScaleApplies)
{
    QTemporaryDir config;
    EXPECT_EQ(readDisplayScale(UserSettings(config.path())), std::nullopt);
}

TEST(DisplayScale, EveryStepIsKeptAndReadBack)
{
    QTemporaryDir config;
    UserSettings settings(config.path());
    for (const int percent : {100, 125, 150, 175, 200}) {
        writeDisplayScale(settings, percent);
        // Read through a new UserSettings on the same folder, so the value must have left the
        // object that wrote it.
        EXPECT_EQ(readDisplayScale(UserSettings(config.path())), percent);
        EXPECT_EQ(settings.value("Display", "Scale", {}), QString::number(percent));
    }
    writeDisplayScale(settings, std::nullopt);
    EXPECT_EQ(readDisplayScale(settings), std::nullopt);
}

TEST(DisplayScale, AValueThatIsNoStepReadsAsNoChoice)
{
    QTemporaryDir config;
    UserSettings settings(config.path());
    for (const char* stored : {"110", "0", "-100", "abc", "150%", "300"}) {
        settings.setValue("Display", "Scale", stored);
        EXPECT_EQ(readDisplayScale(settings), std::nullopt) << stored;
        // toInt gives 0 for "abc" and "150%", so these two test 0 as a step, while "110" and "300"
        // test real numbers.
        EXPECT_FALSE(isDisplayScaleStep(QString::fromLatin1(stored).toInt())) << stored;
    }
}

} // namespace
