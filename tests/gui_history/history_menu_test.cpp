// The main menu's 一括読込 and 成績検証 in the running desktop program:
// import-all as the program's one job with its progress window and cancel
// button, and the report window opened over the main window.

#include "app/settings.h"
#include "app/ui/desktop.h"
#include "app/ui/main_window.h"
#include "app/ui/user_actions.h"
#include "db/database.h"
#include "demo/demo_day.h"
#include "demo/demo_results.h"
#include "display/ui/race_display.h"
#include "history/history_store.h"
#include "history/ui/import_all_job.h"
#include "history/ui/report_window.h"
#include "support/artifacts.h"
#include "support/demo_days.h"
#include "support/recording_messenger.h"
#include "support/recording_observer.h"
#include "support_gui/modal_dialog.h"
#include "support_gui/readability.h"
#include "workflow/import_all.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

using namespace tarbek;

namespace {

// Runs import-all and the report through the menu of a real desktop session, with a recording
// messenger in place of message boxes. The fixture starts the session on an empty installation; a
// test then places three archives and triggers a menu action, which returns only when the run or
// the modal window has ended. Whatever has to happen in the middle of a run is therefore done by a
// zero-interval timer, whose callback fires while the import processes events and stores what it
// sees in local variables. Those are checked afterwards, together with the history file, the day
// displayed and the messages.
constexpr auto kFormat = import::RecordFormat::KD3;
// Kept in ascending order: tests take index 1 as the day in hand when a run is stopped and index 2
// as the newest day, the one a full run leaves on display.
const QDate kMenuDays[] = {QDate(2024, 6, 1), QDate(2024, 6, 2), QDate(2024, 6, 8)};

class HistoryMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        int status = -1;
        m_session = app::ui::startDesktop(m_install.path(), m_settings, m_messenger, &status);
        ASSERT_TRUE(m_session) << status;
        // The start's reload of an empty installation asks for an import.
        m_session->window->refreshOnActivation();
        // Dropping what the start has said lets each test count messages from zero.
        m_messenger.messages.clear();
    }

    app::ui::MainWindow& window() { return *m_session->window; }

    // The days get the seeds 41, 42 and 43 in order. The activation test builds the newest day
    // again from kMenuDays[2] and seed 43 to know its number of runners, so the first seed and the
    // order here must stay in step with it.
    void placeDays()
    {
        quint32 seed = 41;
        for (const QDate& date : kMenuDays) {
            test::writeSmallDemoDay(m_session->state.folders.dataFolder(), {date, seed++}, true);
        }
    }

    // Counts through a connection of its own to the history file instead of the session's race
    // database, so the number is what the run has really stored there.
    int historyDays()
    {
        db::Database history;
        history::openHistory(history, m_session->state.folders.historyPath());
        return test::firstValue(history, QStringLiteral("SELECT count(*) FROM hist_days")).toInt();
    }

    // The assertion leaves only this helper when the action is missing, and the calling test goes
    // on. For import-all, trigger() comes back after the whole run, which is why callers check the
    // results straight after it.
    void triggerMenu(const char* name)
    {
        auto* action = window().findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_TRUE(action) << name;
        action->trigger();
    }

    // Members are destroyed in reverse order, so the session goes first, while the messenger and
    // the settings it was given and both temporary folders still exist. Keep m_session last.
    QTemporaryDir m_install;
    QTemporaryDir m_config;
    app::UserSettings m_settings{m_config.path()};
    test::RecordingMessenger m_messenger;
    std::unique_ptr<app::ui::DesktopSession> m_session;
};

TEST_F(HistoryMenuTest, ImportAllTakesEveryDayAndShowsTheNewest)
{
    placeDays();
    triggerMenu("ikkatu");

    EXPECT_EQ(historyDays(), 3);
    EXPECT_EQ(window().display().CurKaisaibi(), QStringLiteral("20240608"));
    EXPECT_FALSE(window().actions().busy());
    // With no answers queued the question is taken as agreed to, so a full run leaves exactly two
    // messages: the question and the closing summary.
    ASSERT_EQ(m_messenger.messages.size(), 2);
    EXPECT_TRUE(m_messenger.messages.at(0).question);
    EXPECT_TRUE(m_messenger.messages.at(0).text.contains(QString::fromUtf16(u"3 日分"))) << "asked first";
    EXPECT_EQ(m_messenger.messages.at(1).title, QString::fromUtf16(u"一括読込"));
    EXPECT_EQ(m_messenger.messages.at(1).text,
              QString::fromUtf16(u"出馬表 3 日中 3 日を読込み、成績 3 件を登録しました。"));
    auto* progress = window().findChild<QWidget*>(history::ui::kImportAllProgressName);
    // Both outcomes are accepted: the progress window may be gone from the tree or merely hidden.
    EXPECT_FALSE(progress && progress->isVisible());
}

// The user clicks and activates the main window and tries its close box all
// through the run: the reload of the day waits for the run's end, so that no
// day is read into a connection opened again in the middle of another, and
// every day ends whole.
TEST_F(HistoryMenuTest, ActivatingAndClosingTheWindowDuringImportAllMixesNothing)
{
    placeDays();
    int activations = 0;
    int refreshesDuringTheRun = 0;
    // Counts only the refreshes that fall within the run. The one that shows the newest day at the
    // end must come when the program is no longer busy, or it would be counted here too.
    QObject::connect(&window(), &app::ui::MainWindow::refreshed, [&] {
        if (window().actions().busy())
            ++refreshesDuringTheRun;
    });
    // With an interval of 0 the timer fires whenever the event loop has nothing else waiting, so
    // it acts each time the import processes events.
    QTimer user;
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, [&] {
        // Outside the run the callback does nothing, so that an activation before or after it
        // cannot cause a reload that blurs the result.
        if (!window().actions().busy())
            return;
        ++activations;
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&window(), &activate);
        // Every fifth activation, the 5th, 10th and so on, also tries the close box. The window
        // must still be visible at the end, so these attempts have to be refused while the job
        // runs.
        if (activations % 5 == 0)
            window().close();
    });
    user.start();
    triggerMenu("ikkatu");
    // The timer is stopped before the remaining events are processed, so that only work already
    // queued by the run is carried out and no new activation is added.
    user.stop();
    QCoreApplication::processEvents();

    EXPECT_GT(activations, 3) << "the run processed too few events to try";
    EXPECT_EQ(refreshesDuringTheRun, 0);
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(historyDays(), 3);
    EXPECT_EQ(window().display().CurKaisaibi(), QStringLiteral("20240608"));
    db::Database& raceDb = m_session->state.database;
    // Year, month and day are joined into a key such as 20240608. One distinct key means that the
    // race database holds a single day; rows left over from another day would raise the count to
    // 2.
    EXPECT_EQ(test::firstValue(raceDb, QStringLiteral("SELECT count(DISTINCT printf('%04d%02d%02d', ne, ga, hi))"
                                                      " FROM W_DEN1"))
                  .toInt(),
              1);
    const demo::DemoDay newest = test::smallDemoDay({kMenuDays[2], 43});
    EXPECT_EQ(test::firstValue(raceDb, QStringLiteral("SELECT count(*) FROM W_DEN2")).toInt(), newest.runnerCount());
    // SQLite answers with the single word ok when it finds no damage, and with a list of problems
    // otherwise.
    EXPECT_EQ(test::firstValue(raceDb, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    const QString summary = m_messenger.messages.last().text;
    EXPECT_EQ(summary, QString::fromUtf16(u"出馬表 3 日中 3 日を読込み、成績 3 件を登録しました。"))
        << summary.toStdString();
}

// Covers the two ways in which nothing is imported: without archives the user is told so instead
// of being asked, and with archives the question is answered with no.
TEST_F(HistoryMenuTest, ImportAllAskedNoOrWithoutArchivesDoesNothing)
{
    triggerMenu("ikkatu");
    ASSERT_EQ(m_messenger.messages.size(), 1);
    // The message names the folder the archives go in.
    EXPECT_EQ(m_messenger.messages.first().text,
              QString::fromUtf16(u"データフォルダに出馬表のアーカイブがありません。\nフォルダ：") +
                  QDir::toNativeSeparators(QDir::cleanPath(m_session->state.folders.dataFolder())));

    placeDays();
    m_messenger.messages.clear();
    m_messenger.answers = {false};
    triggerMenu("ikkatu");
    // The question is the only message: a refused run ends without a summary. The history file
    // must not appear either, so nothing may create it before the user has agreed.
    EXPECT_EQ(m_messenger.messages.size(), 1);
    EXPECT_FALSE(QFile::exists(m_session->state.folders.historyPath()));
}

TEST_F(HistoryMenuTest, CancelStopsAfterTheDayInHand)
{
    placeDays();
    // The labels are copied while the progress window is up, because its widgets may be gone once
    // the run has ended and the checks are made.
    struct Seen {
        bool clicked = false;
        bool busy = false;
        QString count;
        QString archive;
        bool reportRan = false;
    } seen;
    // Watches the run: when the second day is in hand, takes the picture and
    // presses 中止; a menu item pressed meanwhile is refused.
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* progress = window().findChild<QWidget*>(history::ui::kImportAllProgressName);
        if (seen.clicked || !progress || !progress->isVisible())
            return;
        auto* bar = progress->findChild<QProgressBar*>(QStringLiteral("progressBar"));
        // The bar counts finished days while the label names the day in hand. A value of 1
        // therefore goes with the label 2 / 3, which is the moment wanted here.
        if (bar->value() < 1)
            return;
        // Set before the screenshot and the clicks, so that a further timeout delivered while they
        // are at work returns at once instead of pressing the button again.
        seen.clicked = true;
        seen.busy = window().actions().busy();
        seen.count = progress->findChild<QLabel*>(QStringLiteral("countLabel"))->text();
        seen.archive = progress->findChild<QLabel*>(QStringLiteral("archiveLabel"))->text();
        test::saveScreenshot(*progress, QStringLiteral("import_all_progress"));
        QTest::mouseClick(progress->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
        QTest::keyClick(progress, Qt::Key_Escape);
    });
    watcher.start();
    triggerMenu("ikkatu");
    watcher.stop();

    ASSERT_TRUE(seen.clicked) << "the run processed no events";
    EXPECT_TRUE(seen.busy);
    EXPECT_EQ(seen.count, QString::fromUtf16(u"2 / 3 日目を読込中"));
    EXPECT_EQ(seen.archive, demo::raceCardArchiveName(kMenuDays[1], kFormat));
    // The cancel came while the second day was being read. That day is completed and the third is
    // not begun, which gives two days in the history and the second one on display.
    EXPECT_EQ(historyDays(), 2) << "the day in hand was finished";
    EXPECT_EQ(window().display().CurKaisaibi(), QStringLiteral("20240602"));
    ASSERT_FALSE(m_messenger.messages.isEmpty());
    const QString summary = m_messenger.messages.last().text;
    // Only the beginning is compared, because the sentence about the cancelled run follows it in
    // the same message.
    EXPECT_TRUE(summary.startsWith(QString::fromUtf16(u"出馬表 3 日中 2 日を読込み、成績 2 件を登録しました。")))
        << summary.toStdString();
    EXPECT_TRUE(summary.contains(QString::fromUtf16(u"中止したため"))) << summary.toStdString();
    EXPECT_FALSE(window().actions().busy());
}

// Escape and the close box on the progress window, the ways a window can
// vanish, stop the run as 中止 does: the window stays until the run ends, and
// the end is told with the day after which it stopped.
TEST_F(HistoryMenuTest, EscapeOrCloseOnTheProgressStopsTheRunAndTellsItsEnd)
{
    placeDays();
    bool tried = false;
    bool stayed = false;
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* progress = window().findChild<QWidget*>(history::ui::kImportAllProgressName);
        if (tried || !progress || !progress->isVisible())
            return;
        if (progress->findChild<QProgressBar*>(QStringLiteral("progressBar"))->value() < 1)
            return;
        tried = true;
        auto* cancel = progress->findChild<QPushButton*>(QStringLiteral("cancelButton"));
        // The key is sent to the focused button, as it would arrive from a user, so Escape has to
        // find its way from the button to the progress window.
        cancel->setFocus();
        QTest::keyClick(cancel, Qt::Key_Escape);
        progress->close();
        // Lets a close or hide that was merely queued take effect before the visibility is read.
        // The flag tried is already set, so a timeout delivered in here returns at once.
        QCoreApplication::processEvents();
        stayed = progress->isVisible();
    });
    watcher.start();
    triggerMenu("ikkatu");
    watcher.stop();

    ASSERT_TRUE(tried) << "the run processed no events";
    EXPECT_TRUE(stayed) << "the progress window vanished in the middle of the run";
    EXPECT_EQ(historyDays(), 2) << "the day in hand was finished";
    ASSERT_FALSE(m_messenger.messages.isEmpty());
    const test::RecordingMessenger::Message& end = m_messenger.messages.last();
    EXPECT_EQ(end.title, QString::fromUtf16(u"一括読込"));
    EXPECT_TRUE(end.text.startsWith(QString::fromUtf16(u"出馬表 3 日中 2 日を読込み"))) << end.text.toStdString();
    // The archive named is that of the second day, the last one read, so the user can tell where
    // the remaining days begin.
    EXPECT_TRUE(
        end.text.contains(QString::fromUtf16(u"中止したため、残りの日は読み込んでいません。（%1 の後で止めました）")
                              .arg(demo::raceCardArchiveName(kMenuDays[1], kFormat))))
        << end.text.toStdString();
    EXPECT_FALSE(window().actions().busy());
}

// The closing message of a run ended by an error names the day and the reason.
TEST(ImportAllSummaryText, AFailedRunNamesTheDayAndTheReason)
{
    // Built by hand, so no run is needed. Nine of twelve days were read, and the failed archive
    // differs from the last good one, which shows that the text names the former. The warning
    // passed separately comes last, after a blank line.
    workflow::ImportAllSummary summary;
    summary.days = 12;
    summary.imported = 9;
    summary.results = 9;
    summary.lastArchive = QStringLiteral("kd3_hb240601.lzh");
    summary.failedArchive = QStringLiteral("kd3_hb240602.lzh");
    summary.failure = QString::fromUtf16(u"ディスクがいっぱいです");
    EXPECT_EQ(history::ui::importAllSummaryText(summary, {QStringLiteral("kd3_hb240525.lzh: 警告")}).toStdString(),
              QString::fromUtf16(u"出馬表 12 日中 9 日を読込み、成績 9 件を登録しました。"
                                 u"\nkd3_hb240602.lzh の読込中にエラーが発生したため、読込を止めました。"
                                 u"\n理由：ディスクがいっぱいです\n\nkd3_hb240525.lzh: 警告")
                  .toStdString());
}

TEST_F(HistoryMenuTest, ReportOpensOverTheMainWindowWithTheHistory)
{
    placeDays();
    m_messenger.answers = {true};
    triggerMenu("ikkatu");
    ASSERT_EQ(historyDays(), 3);
    // Drops the question and the summary of the import, so that the check at the end concerns the
    // report window alone.
    m_messenger.messages.clear();

    struct Seen {
        bool opened = false;
        QString title;
        QRect frame;
        QString summary;
        QStringList cut;
    } seen;
    // The menu action blocks while the report window is open, so the second callback does the
    // looking from within. It has to press the close button at the end, which lets the action
    // return. The cells are measured here because they need the window on screen.
    test::answerModalDialog([&] { triggerMenu("kensyo"); },
                            [&](QWidget& dialog) {
                                auto* report = qobject_cast<history::ui::ReportWindow*>(&dialog);
                                ASSERT_TRUE(report) << "the modal dialog is the report window";
                                seen.opened = true;
                                seen.title = report->windowTitle();
                                seen.frame = report->frameGeometry();
                                seen.summary = report->findChild<QLabel*>(QStringLiteral("summary"))->text();
                                seen.cut = test::cutCellsOfWindow(*report);
                                QTest::mouseClick(report->findChild<QPushButton*>(QStringLiteral("closeButton")),
                                                  Qt::LeftButton);
                            });

    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(seen.title, QString::fromUtf16(u"成績検証"));
    // Over the middle of the main window as far as the screen's area lets it.
    const QRect area = window().screen()->availableGeometry();
    EXPECT_TRUE(area.contains(seen.frame));
    // The expected centre is the owner's, moved just far enough for the whole frame to stay on the
    // screen. With an area from 0 to 1919 and a frame 800 wide, the centre may lie between 400 and
    // 1519, so an owner centred at 200 gives 400.
    const QPoint owner = window().frameGeometry().center();
    const QPoint nearest(
        std::clamp(owner.x(), area.left() + seen.frame.width() / 2, area.right() - seen.frame.width() / 2),
        std::clamp(owner.y(), area.top() + seen.frame.height() / 2, area.bottom() - seen.frame.height() / 2));
    // The horizontal and vertical distances together may come to 4 pixels, which leaves room for
    // the rounding of halved sizes.
    EXPECT_LE((seen.frame.center() - nearest).manhattanLength(), 4);
    EXPECT_TRUE(seen.summary.contains(QString::fromUtf16(u"開催日数: 3"))) << seen.summary.toStdString();
    EXPECT_EQ(seen.cut.join(u'\n').toStdString(), "");
    EXPECT_TRUE(m_messenger.messages.isEmpty());
}

} // namespace
