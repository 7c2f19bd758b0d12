/*
 * Starts the whole desktop on temporary install and settings folders and checks what a user meets
 * from the first start to the next one. The fixture's start() expects success and hands the
 * session to the test, which then works through the window's named widgets and menu actions. Tests
 * of a refused start prepare the folder first and call startDesktop directly, to look at the
 * status and the message. Messages go to a recording messenger, so no box waits for an answer.
 * Settings outlive a session within a test, which lets a second start show what the first one
 * saved.
 */
#include "app/app_state.h"
#include "app/display_scale.h"
#include "app/settings.h"
#include "app/single_instance.h"
#include "app/ui/desktop.h"
#include "app/ui/help_window.h"
#include "app/ui/main_window.h"
#include "support/artifacts.h"
#include "support/recording_messenger.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using tarbek::app::UserSettings;
using tarbek::app::ui::DesktopSession;
using tarbek::app::ui::MainWindow;
using tarbek::app::ui::startDesktop;
using tarbek::test::RecordingMessenger;

namespace {

// Nothing is started in SetUp, because several tests must put a lock, a folder or a broken file in
// the install folder before the start.
class MainWindowTest : public ::testing::Test {
protected:
    std::unique_ptr<DesktopSession> start()
    {
        // Begins as a value that is not success, so the 0 expected below must have been written by
        // startDesktop.
        int status = -1;
        auto session = startDesktop(m_install.path(), m_settings, m_messenger, &status);
        // An EXPECT, since a gtest ASSERT cannot be used in a function that returns a value.
        // Callers check the session themselves.
        EXPECT_EQ(status, 0);
        return session;
    }

    QTemporaryDir m_install;
    QTemporaryDir m_config;
    // Built from the path of m_config and therefore declared after it.
    UserSettings m_settings{m_config.path()};
    RecordingMessenger m_messenger;
};

TEST_F(MainWindowTest, ShowsTheMainFormWithItsCaptionClientAreaAndMenu)
{
    auto session = start();
    ASSERT_TRUE(session);
    MainWindow& window = *session->window;
    EXPECT_EQ(window.objectName(), "MAIN_FRM");
    EXPECT_EQ(window.windowTitle(), QString::fromUtf16(u"タルベク　Professional KD3 Ver 1.2"));
    // At the design size every control is at its design place.
    window.resize(960, 600 + window.menuBar()->height() + window.statusBar()->height());
    // Lets the resize and the layout that follows it take effect before any geometry is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.clientArea()->size(), QSize(960, 600));
    EXPECT_EQ(window.clientArea()->palette().color(QPalette::Window), QColor(0xE0, 0xE0, 0xE0));
    EXPECT_LT(window.minimumSize().width(), 960) << "the window can be made smaller than its form";
    EXPECT_GT(window.maximumSize().width(), 960) << "and larger";

    QStringList menu;
    // Name and text are joined into one string per entry, so a single comparison covers the names,
    // the captions and their order in the menu bar.
    for (QAction* action : window.menuBar()->actions())
        menu << action->objectName() + u'=' + action->text();
    EXPECT_EQ(menu, (QStringList{QString::fromUtf16(u"syuryo=終了(&Q)"), QString::fromUtf16(u"syutuba=出馬表読込(&S)"),
                                 QString::fromUtf16(u"ikkatu=一括読込"), QString::fromUtf16(u"seiseki=成績取込"),
                                 QString::fromUtf16(u"FileOutput=ファイル出力"), QString::fromUtf16(u"kensyo=成績検証"),
                                 QString::fromUtf16(u"hyouji=表示"), QString::fromUtf16(u"HELP=ヘルプ(&H)")}));

    // Areas at their pixel places, by the design-unit rule or directly. The
    // payout grid reaches down to the form's bottom, so that its eight rows and
    // its scroll bar are all in view, and across to the recomputation frame.
    const struct {
        // The geometry is relative to the widget's parent, so a button in a frame counts from that
        // frame's corner. For Spread3V2, 447 + 153 gives the form's height of 600, and 9 + 721 =
        // 730 ends five pixels before Frame2 at 735.
        const char* name;
        QRect geometry;
    } areas[] = {
        {"Picture1", {6, 6, 230, 92}},     {"Frame1", {243, 3, 188, 38}},       {"Frame3", {243, 42, 257, 57}},
        {"Spread1V2", {9, 105, 695, 318}}, {"vaSpread1", {736, 104, 218, 289}}, {"Spread3V2", {9, 447, 721, 153}},
        {"vaSpread2", {6, 447, 695, 124}}, {"SSFrame1", {237, 102, 493, 337}},  {"Frame2", {735, 459, 187, 52}},
        {"OptKaisai_1", {72, 12, 51, 22}}, {"OptRace_7", {50, 33, 37, 19}},     {"Label4", {735, 75, 64, 26}},
    };
    for (const auto& area : areas) {
        auto* widget = window.findChild<QWidget*>(QString::fromLatin1(area.name));
        // Ends the test on a missing name, before the null pointer is used for its geometry.
        ASSERT_TRUE(widget) << area.name;
        EXPECT_EQ(widget->geometry(), area.geometry) << area.name;
    }
    // The names count from zero, so OptRace_8 is race nine. One-digit numbers are written
    // full-width, while ten and above use plain digits.
    EXPECT_EQ(window.findChild<QPushButton*>("OptRace_8")->text(), QString::fromUtf16(u"９"));
    EXPECT_EQ(window.findChild<QPushButton*>("OptRace_9")->text(), "10");
    EXPECT_EQ(window.findChild<QLabel*>("Label1_2")->text(), QString::fromUtf16(u"予想ペース："));
    // isVisibleTo asks whether the widget would show if the window did, so the result does not
    // depend on the window being on the screen.
    EXPECT_FALSE(window.findChild<QWidget*>("SSFrame1")->isVisibleTo(&window));
    EXPECT_FALSE(window.findChild<QWidget*>("CmdCancel")->isVisibleTo(&window));
    EXPECT_FALSE(window.findChild<QLabel*>("Picture1")->pixmap().isNull());
    EXPECT_EQ(window.findChild<QTableWidget*>("Spread1V2")->editTriggers(), QAbstractItemView::NoEditTriggers);
    tarbek::test::saveScreenshot(window, "main_window_empty");
}

TEST_F(MainWindowTest, DisplayScaleMenuKeepsTheChoiceForTheNextStart)
{
    auto session = start();
    ASSERT_TRUE(session);
    MainWindow& window = *session->window;
    auto* desktop = window.findChild<QAction*>("displayScaleDesktop");
    ASSERT_TRUE(desktop);
    EXPECT_TRUE(desktop->isChecked()) << "without a choice the desktop's scale applies";
    // Each scale has an action of its own, named after its percentage, such as displayScale125.
    for (const int percent : {100, 125, 150, 175, 200})
        ASSERT_TRUE(window.findChild<QAction*>(QStringLiteral("displayScale%1").arg(percent))) << percent;

    window.findChild<QAction*>("displayScale150")->trigger();
    // Read back from the settings and not from the menu, because the stored value is what the next
    // start can use.
    EXPECT_EQ(tarbek::app::readDisplayScale(m_settings), 150);
    ASSERT_FALSE(m_messenger.messages.isEmpty());
    EXPECT_EQ(m_messenger.messages.last().text, QString::fromUtf16(u"表示倍率は次回の起動から有効になります。"));
    EXPECT_EQ(m_messenger.messages.last().title, QString::fromUtf16(u"表示倍率"));

    // The count is taken after the first choice, so the message that choice caused is not mistaken
    // for one caused by the repeat.
    const qsizetype told = m_messenger.messages.size();
    window.findChild<QAction*>("displayScale150")->trigger();
    EXPECT_EQ(m_messenger.messages.size(), told) << "the same scale again changes nothing";
    desktop->trigger();
    // Going back to the desktop's scale leaves no value at all, which is different from storing
    // 100.
    EXPECT_EQ(tarbek::app::readDisplayScale(m_settings), std::nullopt);
}

TEST_F(MainWindowTest, FirstStartCreatesFoldersDatabaseAndUsesSettingDefaults)
{
    auto session = start();
    ASSERT_TRUE(session);
    // The install folder was empty before the start, so whatever is found in it now was created by
    // the start.
    EXPECT_TRUE(QDir(m_install.path() + QString::fromUtf16(u"/競馬道データ")).exists());
    EXPECT_TRUE(QDir(m_install.path() + "/dat").exists());
    EXPECT_TRUE(QFile::exists(m_install.path() + "/tbekPro.mdb"));
    // The settings folder is empty too, so these are the defaults: "0" for TextID, nothing for
    // TextZID and the screen's corner for the position.
    EXPECT_EQ(session->window->findChild<QLineEdit*>("TextID")->text(), "0");
    EXPECT_EQ(session->window->findChild<QLineEdit*>("TextZID")->text(), "");
    EXPECT_EQ(session->window->pos(), QPoint(0, 0));
}

TEST_F(MainWindowTest, ActivationAsksForAnImportWhenThereIsNoMeetingDateAndReloadsOnlyOnce)
{
    auto session = start();
    MainWindow& window = *session->window;
    // A fresh session starts with the refresh pending, so the first activation loads the data
    // without an import having asked for it.
    EXPECT_TRUE(session->window->desktop().RefreshPending);
    // Called directly instead of activating the window, so the test does not depend on when the
    // window system delivers the activation.
    window.refreshOnActivation();
    EXPECT_FALSE(session->window->desktop().RefreshPending);
    ASSERT_EQ(m_messenger.messages.size(), 1);
    EXPECT_EQ(m_messenger.messages[0].text, QString::fromUtf16(u"出馬表読込を行ってください。"));
    EXPECT_EQ(m_messenger.messages[0].title, QString::fromUtf16(u"注意"));

    window.refreshOnActivation();
    EXPECT_EQ(m_messenger.messages.size(), 1) << "a second activation without an import reloads nothing";

    // Supplies the meeting date that was missing. The eight digits are year, month and day:
    // 20000409 appears as 2000年04月09日.
    session->state.database.execute("INSERT INTO T_kaisaibiM (seq, kaisaibi) VALUES (?, ?)", {1, "20000409"});
    // The flag was cleared by the first activation; without setting it again the new row would not
    // be read.
    session->window->desktop().RefreshPending = true;
    window.refreshOnActivation();
    EXPECT_EQ(window.findChild<QLabel*>("Lblkaisaibi")->text(), QString::fromUtf16(u"開催日：2000年04月09日"));
    // Still the one message from before: with a date present, the reload does not ask for an
    // import.
    EXPECT_EQ(m_messenger.messages.size(), 1);
}

TEST_F(MainWindowTest, CloseBoxSavesTheInetIdButNotThePosition)
{
    auto session = start();
    MainWindow& window = *session->window;
    window.findChild<QLineEdit*>("TextID")->setText("AB123456");
    window.move(40, 30);
    window.close();
    EXPECT_EQ(m_settings.inetId(), "AB123456");
    // "none" is the fallback given to value(), so getting it back means that no position was
    // stored.
    EXPECT_EQ(m_settings.value("MAIN_FRM", "Top", "none"), "none");
}

TEST_F(MainWindowTest, QuitMenuSavesPositionInDeviceUnitsAndNextStartRestoresIt)
{
    {
        // The inner scope destroys the first session before the second start. Both use the same
        // install folder, where a lock still held would have the second one refused.
        auto session = start();
        MainWindow& window = *session->window;
        // A window that fits on this small screen where it is put.
        window.resize(600, 450);
        window.move(40, 30);
        window.findChild<QAction*>("syuryo")->trigger();
        // Stored in device units, the pixel position times TwipsPerPixel: at 15 per pixel, y = 30
        // would be stored as 450. The window's actual position is used, since the window system
        // may not put it exactly where move() asked.
        EXPECT_EQ(m_settings.value("MAIN_FRM", "Top", ""),
                  QString::number(window.y() * session->window->desktop().TwipsPerPixel));
        EXPECT_EQ(m_settings.value("MAIN_FRM", "Left", ""),
                  QString::number(window.x() * session->window->desktop().TwipsPerPixel));
    }
    auto again = start();
    ASSERT_TRUE(again);
    const int tpp = again->window->desktop().TwipsPerPixel;
    // The stored values are whole multiples of TwipsPerPixel, so the integer division gives back
    // the exact pixel.
    EXPECT_EQ(again->window->pos(), QPoint(m_settings.value("MAIN_FRM", "Left", "").toInt() / tpp,
                                           m_settings.value("MAIN_FRM", "Top", "").toInt() / tpp));
    EXPECT_EQ(again->window->size(), QSize(600, 450)) << "and the size last used";
}

TEST_F(MainWindowTest, SecondCopyIsRefusedBeforeAnyFolderIsTouched)
{
    // Stands for the copy already running. It lives to the end of the test, so the lock is held
    // throughout the start below.
    tarbek::app::SingleInstanceLock first(m_install.path());
    ASSERT_EQ(first.tryAcquire(), tarbek::app::SingleInstanceLock::Outcome::Acquired);
    // Begins at 0, so the check for another value shows that the refused start set it.
    int status = 0;
    auto session = startDesktop(m_install.path(), m_settings, m_messenger, &status);
    EXPECT_FALSE(session);
    EXPECT_NE(status, 0);
    ASSERT_EQ(m_messenger.messages.size(), 1);
    EXPECT_EQ(m_messenger.messages[0].text, QString::fromUtf16(u"タルベクProは複数起動できません"));
    EXPECT_EQ(m_messenger.messages[0].title, QString::fromUtf16(u"禁止"));
    EXPECT_EQ(m_messenger.messages[0].icon, tarbek::app::ui::MessageIcon::None);
    // Neither the work folder nor the database may appear: the lock has to be taken before
    // anything in the install folder is created, or a second copy could disturb the first one's
    // files.
    EXPECT_FALSE(QDir(m_install.path() + "/dat").exists());
    EXPECT_FALSE(QFile::exists(m_install.path() + "/tbekPro.mdb"));
}

TEST_F(MainWindowTest, LockFileThatCannotBeCreatedEndsWithItsOwnError)
{
    // The path comes from the lock class itself, so the obstacle is put exactly where the lock
    // file would go.
    const QString lockFile = tarbek::app::SingleInstanceLock::lockPathFor(m_install.path());
    ASSERT_TRUE(QDir().mkpath(lockFile)); // a folder in the way
    int status = 0;
    auto session = startDesktop(m_install.path(), m_settings, m_messenger, &status);
    EXPECT_FALSE(session);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(m_messenger.messages.size(), 1);
    // The message has to name the path, which sets this failure apart from the plain refusal of a
    // second copy; so does the error icon.
    EXPECT_TRUE(m_messenger.messages[0].text.contains(lockFile)) << m_messenger.messages[0].text.toStdString();
    EXPECT_EQ(m_messenger.messages[0].icon, tarbek::app::ui::MessageIcon::Error);
    EXPECT_FALSE(QDir(m_install.path() + "/dat").exists());
}

TEST_F(MainWindowTest, LockOfACrashedCopyIsRecovered)
{
    // A second process is needed, because a lock object in this one would release its lock when it
    // is destroyed.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        tarbek::app::SingleInstanceLock crashed(m_install.path());
        // Ends without releasing the lock.
        _exit(crashed.tryAcquire() == tarbek::app::SingleInstanceLock::Outcome::Acquired ? 0 : 1);
    }
    int childStatus = 0;
    // Waiting also removes the ended child from the process table, so the lock's owner is really
    // gone when the start below meets the lock.
    waitpid(child, &childStatus, 0);
    ASSERT_EQ(WEXITSTATUS(childStatus), 0);
    // Makes sure that a lock was left behind; otherwise the start would succeed without having
    // recovered anything.
    ASSERT_TRUE(QFile::exists(tarbek::app::SingleInstanceLock::lockPathFor(m_install.path())));

    auto session = start();
    EXPECT_TRUE(session);
}

TEST_F(MainWindowTest, FolderThatCannotBeCreatedEndsWithAClearError)
{
    // A plain file where the work folder should be.
    QFile blocker(m_install.path() + "/dat");
    // Opening for writing creates the file, and closing it empty is enough: a folder of the same
    // name cannot be made beside it.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    int status = 0;
    auto session = startDesktop(m_install.path(), m_settings, m_messenger, &status);
    EXPECT_FALSE(session);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(m_messenger.messages.size(), 1);
    // The text must contain the full path, so that the user can find what is in the way.
    EXPECT_TRUE(m_messenger.messages[0].text.contains(m_install.path() + "/dat"));
}

TEST_F(MainWindowTest, DatabaseThatCannotBeOpenedEndsWithAClearError)
{
    // The file exists before the start, so the program has to open it as it is and cannot create a
    // new database.
    QFile broken(m_install.path() + "/tbekPro.mdb");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("this is not a database file, just some text of ours");
    broken.close();
    int status = 0;
    auto session = startDesktop(m_install.path(), m_settings, m_messenger, &status);
    EXPECT_FALSE(session);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(m_messenger.messages.size(), 1);
    // One message that names the database file, and no session: the start ends here and does not
    // go on without its data.
    EXPECT_TRUE(m_messenger.messages[0].text.contains("tbekPro.mdb")) << m_messenger.messages[0].text.toStdString();
}

TEST_F(MainWindowTest, HelpOpensAtItsTableOfContents)
{
    auto session = start();
    const QString help = m_install.path() + "/help";
    // The pages are copied after the start, which works because the help is opened only when its
    // menu entry is triggered.
    QDir().mkpath(help);
    for (const QString& page : QDir(TARBEK_HELP_SOURCE).entryList(QDir::Files))
        QFile::copy(QStringLiteral(TARBEK_HELP_SOURCE) + u'/' + page, help + u'/' + page);

    session->window->findChild<QAction*>("HELP")->trigger();
    auto* viewer = qobject_cast<tarbek::app::ui::HelpWindow*>(QApplication::topLevelWidgets().last());
    // All help windows are collected, visible or not, so that one trigger opening two of them
    // would fail the count.
    QList<tarbek::app::ui::HelpWindow*> viewers;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<tarbek::app::ui::HelpWindow*>(widget))
            viewers << found;
    }
    ASSERT_EQ(viewers.size(), 1);
    viewer = viewers.first();
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->currentSource(), help + "/index.html");
    // The about line names the folder of the data.
    auto* about = viewer->findChild<QLabel*>("helpDataFolder");
    ASSERT_TRUE(about);
    // Compared as an absolute path, the form in which the line shows the folder.
    EXPECT_TRUE(about->text().contains(QDir(m_install.path()).absolutePath())) << about->text().toStdString();
    viewer->close();
}

} // namespace
