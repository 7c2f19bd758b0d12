// The help's pictures are taken from the program itself: the real main
// window over a demo day with its forecast, at a fixed size, offscreen. Each
// is written into artifacts/help/ of the build folder, which the
// installation takes over the copy in help/; the copy in help/ (for builds
// without the tests, such as the package's) must show what the program
// draws now, or this test says which file to replace.

#include "app/main_form_growth.h"
#include "app/settings.h"
#include "app/ui/desktop.h"
#include "app/ui/main_window.h"
#include "demo/demo_day.h"
#include "demo/demo_days.h"
#include "demo/demo_results.h"
#include "display/ui/race_display.h"
#include "support/recording_messenger.h"
#include "support/soon.h"
#include "workflow/import_all.h"

#include <QDir>
#include <QImage>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace tarbek;

namespace {

// How far a shipped picture may stray from a fresh one, as the mean
// difference of their grey levels (0 to 255) at an eighth of their size:
// another machine's font smoothing moves it by one or two, a column more or
// less on the card by far more.
constexpr double kMostMeanDifference = 6;

double meanDifference(const QImage& a, const QImage& b)
{
    const QSize small = a.size() / 8;
    const QImage left =
        a.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_Grayscale8);
    const QImage right =
        b.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    for (int y = 0; y < small.height(); ++y) {
        for (int x = 0; x < small.width(); ++x)
            sum += std::abs(qGray(left.pixel(x, y)) - qGray(right.pixel(x, y)));
    }
    return sum / (small.width() * small.height());
}

class HelpPictures : public ::testing::Test {
protected:
    // Twelve race days with their results, so that the newest has its 勝率,
    // 複勝率 and 期待値; the window at the size the form is designed for.
    void SetUp() override
    {
        int status = -1;
        m_session = app::ui::startDesktop(m_install.path(), m_settings, m_messenger, &status);
        ASSERT_TRUE(m_session) << status;
        demo::writeDemoDays({.date = demo::defaultDemoDate()}, 12, import::RecordFormat::KD3,
                            m_session->state.folders.dataFolder());
        ASSERT_EQ(workflow::importAllArchives(m_session->state, {}, common::systemClock()).imported, 12);
        app::ui::MainWindow& window = *m_session->window;
        window.desktop().RefreshPending = true;
        window.refreshOnActivation();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QSize size(app::kMainFormDesignSize.width(), app::kMainFormDesignSize.height() +
                                                               window.menuBar()->sizeHint().height() +
                                                               window.statusBar()->sizeHint().height());
        window.resize(size);
        EXPECT_EQ_SOON(window.size(), size, 5000);
    }

    // Writes the window's picture as `name` into the build's help pictures
    // and compares it with the copy shipped in help/.
    void takePicture(const QString& name)
    {
        QCoreApplication::processEvents();
        const QImage fresh = m_session->window->grab().toImage();
        const QDir pictures(QStringLiteral(TARBEK_HELP_PICTURES));
        ASSERT_TRUE(QDir().mkpath(pictures.path()));
        const QString taken = pictures.filePath(name);
        ASSERT_TRUE(fresh.save(taken)) << taken.toStdString();

        const QString shipped = QDir(QStringLiteral(TARBEK_HELP_SOURCE)).filePath(name);
        const QImage old(shipped);
        const std::string replace = "copy " + taken.toStdString() + " over " + shipped.toStdString();
        ASSERT_FALSE(old.isNull()) << shipped.toStdString() << " is missing: " << replace;
        ASSERT_EQ(old.size(), fresh.size())
            << shipped.toStdString() << " has another size than the window: " << replace;
        const double difference = meanDifference(fresh, old);
        EXPECT_LE(difference, kMostMeanDifference)
            << shipped.toStdString() << " is not the window as the program draws it now (mean difference " << difference
            << "): " << replace;
    }

    QTemporaryDir m_install;
    QTemporaryDir m_config;
    app::UserSettings m_settings{m_config.path()};
    test::RecordingMessenger m_messenger;
    std::unique_ptr<app::ui::DesktopSession> m_session;
};

// The picture of 「色と記号の見方」: the main race of the first venue with its
// forecast, two runners marked by the user.
TEST_F(HelpPictures, TheCardOfTheLegendIsTheProgramsOwn)
{
    auto* race = m_session->window->findChild<QPushButton*>(QStringLiteral("OptRace_10"));
    ASSERT_TRUE(race);
    QTest::mouseClick(race, Qt::LeftButton);
    display::ui::RaceDisplay& display = m_session->window->display();
    ASSERT_EQ(display.CurRno(), 11);
    display.markRunner(2, QString::fromUtf16(u"◎"));
    display.markRunner(3, QString::fromUtf16(u"○"));
    takePicture(QStringLiteral("racecard_legend.png"));
}

} // namespace
