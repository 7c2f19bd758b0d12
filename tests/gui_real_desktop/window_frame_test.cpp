// The main window on a real X server under a window manager (openbox), where
// a window has a frame with a title bar: the frame lies within the screen's
// work area at the start, after maximise and restore, after a restart from a
// moved position and when the saved position came from a larger screen. The
// frame is read from the X server itself (the client window's place less the
// frame extents the window manager announces), not from the toolkit's idea
// of it. scripts/real_desktop_test.sh starts the server and the window
// manager at each screen size; run offscreen, every test is skipped.

#include "app/settings.h"
#include "app/ui/desktop.h"
#include "app/ui/main_window.h"
#include "support/artifacts.h"
#include "support/recording_messenger.h"
#include "support_gui/demo_desktop.h"
#include "support_gui/modal_dialog.h"

#include <QAction>
#include <QDialog>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace tarbek;

namespace {

// What an X tool prints, or nothing when it fails.
QString runXTool(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(5000) || tool.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

QList<int> numbersAfter(const QString& text, const QString& marker)
{
    QList<int> numbers;
    const qsizetype at = text.indexOf(marker);
    if (at < 0)
        return numbers;
    const QString line = text.mid(at + marker.size()).section(u'\n', 0, 0);
    static const QRegularExpression number(QStringLiteral("-?\\d+"));
    for (const QRegularExpressionMatch& match : number.globalMatch(line))
        numbers.append(match.captured().toInt());
    return numbers;
}

// The window's frame on the server, in device pixels; none until the window
// manager has framed the window.
std::optional<QRect> frameOnServer(const QWidget& window)
{
    const QString id = QString::number(window.winId());
    const QString extents = runXTool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, "_NET_FRAME_EXTENTS"});
    const QList<int> margins = numbersAfter(extents, QStringLiteral("="));
    const QString info = runXTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    const QList<int> x = numbersAfter(info, QStringLiteral("Absolute upper-left X:"));
    const QList<int> y = numbersAfter(info, QStringLiteral("Absolute upper-left Y:"));
    const QList<int> width = numbersAfter(info, QStringLiteral("Width:"));
    const QList<int> height = numbersAfter(info, QStringLiteral("Height:"));
    if (margins.size() != 4 || x.isEmpty() || y.isEmpty() || width.isEmpty() || height.isEmpty())
        return std::nullopt;
    // _NET_FRAME_EXTENTS: left, right, top, bottom.
    return QRect(x[0], y[0], width[0], height[0]).adjusted(-margins[0], -margins[2], margins[1], margins[3]);
}

// The root window's work area, in device pixels: the screen less the panels.
QRect workArea()
{
    const QList<int> area =
        numbersAfter(runXTool(QStringLiteral("xprop"), {QStringLiteral("-root"), "_NET_WORKAREA"}), "=");
    return area.size() >= 4 ? QRect(area[0], area[1], area[2], area[3]) : QRect();
}

std::string describe(const std::optional<QRect>& rect)
{
    if (!rect)
        return "no frame";
    return QStringLiteral("%1×%2 at (%3, %4)")
        .arg(rect->width())
        .arg(rect->height())
        .arg(rect->x())
        .arg(rect->y())
        .toStdString();
}

// A whole picture of the screen, frames and title bars as the window manager
// draws them.
void saveScreen(const QString& name)
{
    const QString folder = qEnvironmentVariable("TARBEK_TEST_ARTIFACTS");
    if (folder.isEmpty())
        return;
    QCoreApplication::processEvents();
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        folder + QStringLiteral("/real_desktop_%1_%2.png").arg(name, qEnvironmentVariable("TARBEK_REAL_SCREEN")));
}

class RealDesktopFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server with a window manager: run by scripts/real_desktop_test.sh";
        ASSERT_TRUE(workArea().isValid()) << "the window manager announces no work area";
    }

    void start()
    {
        demo::DemoDayOptions options;
        options.venues = 2;
        options.racesPerVenue = 2;
        options.maxRunners = 18;
        options.seed = 5;
        m_session = test::startDesktopWithDemoDay(m_install.path(), m_settings, m_messenger, options);
        ASSERT_TRUE(m_session);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
        settle();
    }

    // Waits until the window manager has framed the window and nothing moves
    // any more.
    void settle()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return frameOnServer(window()).has_value(); }, 5000))
            << "the window manager never framed the window";
        std::optional<QRect> last;
        // A window still moving after this is checked where it is.
        (void)QTest::qWaitFor(
            [&] {
                QTest::qWait(150);
                const std::optional<QRect> now = frameOnServer(window());
                const bool still = now == last;
                last = now;
                return still;
            },
            3000);
    }

    void expectFrameWithinTheWorkArea(const char* when)
    {
        const std::optional<QRect> frame = frameOnServer(window());
        const QRect area = workArea();
        ASSERT_TRUE(frame) << when;
        EXPECT_TRUE(area.contains(*frame))
            << "frame " << describe(frame) << " on a work area of " << describe(area) << ", " << when;
    }

    app::ui::MainWindow& window() { return *m_session->window; }

    QTemporaryDir m_install;
    QTemporaryDir m_config;
    app::UserSettings m_settings{m_config.path()};
    test::RecordingMessenger m_messenger;
    std::unique_ptr<app::ui::DesktopSession> m_session;
};

TEST_F(RealDesktopFrame, TheFirstStartOpensWithItsTitleBarInTheScreensCorner)
{
    start();
    expectFrameWithinTheWorkArea("at the first start");
    // No saved place: the frame, title bar included, in the top left corner.
    const std::optional<QRect> frame = frameOnServer(window());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->topLeft(), workArea().topLeft()) << describe(frame);
    saveScreen(QStringLiteral("first_start"));
}

TEST_F(RealDesktopFrame, MaximiseAndRestoreKeepTheFrameOnTheScreen)
{
    start();
    const std::optional<QRect> before = frameOnServer(window());
    window().showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([this] { return window().isMaximized(); }, 5000));
    settle();
    expectFrameWithinTheWorkArea("maximised");
    saveScreen(QStringLiteral("maximised"));

    window().showNormal();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window().isMaximized(); }, 5000));
    settle();
    expectFrameWithinTheWorkArea("restored");
    EXPECT_EQ(describe(frameOnServer(window())), describe(before)) << "restored to where it was";
}

TEST_F(RealDesktopFrame, ARestartOpensWhereTheFrameWasLeft)
{
    start();
    // Moved a little from the corner, as by its title bar, and left by 終了(&Q).
    // A frame as wide (high) as the area stays at its edge; the room is
    // counted in device pixels, with one to spare for the scale's rounding.
    const std::optional<QRect> opened = frameOnServer(window());
    ASSERT_TRUE(opened);
    const QSize room = workArea().size() - opened->size() - QSize(1, 1);
    const qreal ratio = window().devicePixelRatioF();
    const QPoint corner = window().screen()->availableGeometry().topLeft();
    window().move(corner +
                  QPoint(int(std::clamp(room.width(), 0, 36) / ratio), int(std::clamp(room.height(), 0, 24) / ratio)));
    settle();
    const std::optional<QRect> moved = frameOnServer(window());
    ASSERT_TRUE(moved);
    window().findChild<QAction*>(QStringLiteral("syuryo"))->trigger();
    m_session.reset();

    int status = -1;
    m_session = app::ui::startDesktop(m_install.path(), m_settings, m_messenger, &status);
    ASSERT_TRUE(m_session) << status;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    settle();
    expectFrameWithinTheWorkArea("after the restart");
    const std::optional<QRect> again = frameOnServer(window());
    ASSERT_TRUE(again);
    // The scale may round a device pixel either way.
    EXPECT_LE((again->topLeft() - moved->topLeft()).manhattanLength(), 2)
        << "moved to " << describe(moved) << ", opened at " << describe(again);
}

TEST_F(RealDesktopFrame, APositionFromALargerScreenIsBroughtInside)
{
    // Saved on a screen of 3840 × 2160, in device units of 15 per pixel.
    m_settings.setValue(QStringLiteral("MAIN_FRM"), QStringLiteral("Left"), QString::number(3000 * 15));
    m_settings.setValue(QStringLiteral("MAIN_FRM"), QStringLiteral("Top"), QString::number(1900 * 15));
    start();
    expectFrameWithinTheWorkArea("opened from a larger screen's place");
}

// The dialogs of the menu open with their whole frame, title bar and bottom
// edge, in the work area, however tall the window manager's frame is.
TEST_F(RealDesktopFrame, TheMenusDialogsOpenWithinTheWorkArea)
{
    start();
    const struct {
        const char* action;
        const char* dialog;
    } dialogs[] = {{"syutuba", "DataSiji_frm"}, {"seiseki", "SeisekiSiji_frm"}, {"FileOutput", "FileOut_frm"}};
    for (const auto& d : dialogs) {
        bool answered = false;
        test::answerModalDialog(
            [&] { window().findChild<QAction*>(QString::fromLatin1(d.action))->trigger(); },
            [&](QWidget& dialog) {
                answered = true;
                EXPECT_EQ(dialog.objectName(), d.dialog);
                std::optional<QRect> frame;
                EXPECT_TRUE(QTest::qWaitFor([&] { return (frame = frameOnServer(dialog)).has_value(); }, 5000))
                    << d.dialog << " never framed";
                // Once framed it may still be moved into place.
                QTest::qWait(300);
                frame = frameOnServer(dialog);
                EXPECT_TRUE(frame && workArea().contains(*frame))
                    << d.dialog << " frame " << describe(frame) << " on a work area of " << describe(workArea());
                saveScreen(QString::fromLatin1(d.dialog));
                static_cast<QDialog&>(dialog).reject();
            });
        EXPECT_TRUE(answered) << d.dialog;
    }
}

} // namespace
