/*
 * Runs the scale command against a throwaway settings folder and checks its exit status, its
 * output and the value left in the settings. The fixture redirects XDG_CONFIG_HOME before a test
 * body runs and restores the environment afterwards. The stored value is read back through the
 * app's own reader, so a change is confirmed apart from what the command prints.
 */
#include "app/display_scale.h"
#include "app/settings.h"
#include "support/cli_runner.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tarbek;
using tarbek::test::runCli;

namespace {

// The command reads and writes the user's settings file: it is pointed at a
// folder of the test's own.
class ScaleCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        m_previousConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    }
    void TearDown() override
    {
        // An unset variable and an empty one both come back from qgetenv as an empty array, so the
        // flag decides between restoring and unsetting.
        if (m_hadConfig)
            qputenv("XDG_CONFIG_HOME", m_previousConfig);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    // Gives std::nullopt while the display follows the desktop.
    std::optional<int> stored() const { return app::readDisplayScale(app::UserSettings(m_config.path())); }

    QTemporaryDir m_folder;
    QTemporaryDir m_config;
    bool m_hadConfig = false;
    QByteArray m_previousConfig;
};

TEST_F(ScaleCommand, ShowsSetsAndResetsTheDisplayScale)
{
    auto run = runCli(m_folder.path(), {"scale"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, QString::fromUtf16(u"表示倍率: デスクトップに合わせる\n"));

    run = runCli(m_folder.path(), {"scale", "150"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.contains(QString::fromUtf16(u"次回の起動から"))) << run.out.toStdString();
    EXPECT_EQ(stored(), 150);
    EXPECT_EQ(runCli(m_folder.path(), {"scale"}).out, QString::fromUtf16(u"表示倍率: 150%\n"));

    EXPECT_EQ(runCli(m_folder.path(), {"scale", "125%"}).status, 0);
    EXPECT_EQ(stored(), 125);
    EXPECT_EQ(runCli(m_folder.path(), {"scale", "desktop"}).status, 0);
    EXPECT_EQ(stored(), std::nullopt);
}

TEST_F(ScaleCommand, RefusesAScaleThatIsNoStep)
{
    for (const char* wrong : {"110", "0", "big", "300"}) {
        const auto run = runCli(m_folder.path(), {"scale", wrong});
        EXPECT_EQ(run.status, 2) << wrong;
        EXPECT_TRUE(run.err.contains("100|125|150|175|200")) << run.err.toStdString();
    }
    EXPECT_EQ(runCli(m_folder.path(), {"scale", "100", "150"}).status, 2);
    // Checked after five refusals: a value written by one of them would show here.
    EXPECT_EQ(stored(), std::nullopt);
}

} // namespace
