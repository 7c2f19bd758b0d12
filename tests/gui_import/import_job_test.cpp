// An import as the desktop's one job: what the user's keys, close boxes and
// other actions do while it runs, what a database error in the middle of it
// leaves, and why tarbek-cli cannot import under an open desktop.

#include "app/settings.h"
#include "app/ui/desktop.h"
#include "app/ui/main_window.h"
#include "app/ui/menu_dialogs.h"
#include "app/ui/user_actions.h"
#include "db/snapshot.h"
#include "demo/demo_day.h"
#include "import/day_import.h"
#include "import/ui/import_dialog.h"
#include "meeting_date.h"
#include "support/cli_runner.h"
#include "support/demo_days.h"
#include "support/recording_messenger.h"
#include "support/temp_install.h"
#include "support_gui/grid_clicks.h"
#include "workflow/import_day.h"

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tarbek;
using import::RecordFormat;
using import::ui::ImportDialog;
using test::meetingDate;
using test::RecordingMessenger;

namespace {

// Returns the archive's path in the form that workflow::importDay and tarbek-cli's import take.
QString writeDay(const QString& dataFolder, const QDate& date)
{
    return test::writeSmallDemoDay(dataFolder, {date});
}

// Joins title and text as "title|text", so that one contains() checks that both belong to the same
// message.
QStringList texts(const QList<RecordingMessenger::Message>& messages)
{
    QStringList all;
    for (const auto& message : messages)
        all.append(message.title + u'|' + message.text);
    return all;
}

// The import dialog over an installation with two days in its data folder:
// 2024-06-01 (second row) already imported, 2024-06-08 (first row) to import.
class ImportJobTest : public ::testing::Test {
protected:
    // The first day is imported through the workflow, not the dialog, so the messenger is still
    // empty when a test begins and the database already holds a day that a failed import could
    // damage.
    void SetUp() override
    {
        const QString data = m_install.folders().dataFolder();
        writeDay(data, QDate(2024, 6, 8));
        const QString first = writeDay(data, QDate(2024, 6, 1));
        common::SilentProgressObserver quiet;
        workflow::DayRun run{.clock = common::systemClock()};
        // Without this import, the database error test could not tell a day that was kept from a
        // database that was never filled.
        ASSERT_EQ(workflow::importDay(m_install.state(), {.archive = first, .format = RecordFormat::KD3}, quiet, run)
                      .imported,
                  import::ImportOutcome::Imported);
        m_dialog = std::make_unique<ImportDialog>(m_install.state(), m_messenger, m_actions, &m_owner);
        m_owner.show();
        m_dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog.get()));
    }

    // Row 1 is the newest day, 2024-06-08. The click returns only after the import has ended, so
    // the tests check its result on the next line.
    void clickNewDay() { test::clickCell(*m_dialog->findChild<QTableWidget*>("Spread2"), 1, 1); }

    test::TempInstall m_install;
    RecordingMessenger m_messenger;
    QWidget m_owner;
    app::ui::UserActions m_actions{m_install.state(), m_messenger, m_owner};
    // Declared after m_owner, which is its Qt parent, so it is destroyed first. The other way
    // round the parent would delete the dialog and the unique_ptr would delete it again.
    std::unique_ptr<ImportDialog> m_dialog;
};

TEST_F(ImportJobTest, EscapeTheCloseBoxAndASecondActionDoNothingWhileTheImportRuns)
{
    // Filled in while the import runs and checked after it, since by then the dialog has closed
    // and these states are gone.
    struct Seen {
        bool ran = false;
        bool dialogVisible = false;
        bool importRunning = false;
        bool secondActionRan = false;
        QString typed;
    } seen;
    // A text box of the window, as the INET-ID box is.
    auto* textBox = new QLineEdit(&m_owner);
    // A child added to a window that is already visible stays hidden until it is shown itself.
    textBox->show();
    // A timer of 0 ms fires when events are next processed, which is inside the import started by
    // the click below; importRunning() recorded here confirms it.
    QTimer::singleShot(0, [&] {
        seen.ran = true;
        // Text typed through an input method is input like any key.
        QInputMethodEvent typing;
        typing.setCommitString(QStringLiteral("AB123456"));
        QApplication::sendEvent(textBox, &typing);
        seen.typed = textBox->text();
        // Escape would normally reject a QDialog, and the two close() calls below would hide their
        // windows. All three must leave the import and both windows alone.
        QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
        m_dialog->close();
        m_owner.close();
        // A second job started from elsewhere is refused with a message.
        m_actions.job(QString::fromUtf16(u"指数の再計算"), [&] { seen.secondActionRan = true; });
        seen.dialogVisible = m_dialog->isVisible();
        seen.importRunning = import::importRunning();
    });
    clickNewDay();

    // If the timer had not fired, the checks below would only see the initial values of `seen`.
    ASSERT_TRUE(seen.ran) << "the import processed no events";
    EXPECT_EQ(seen.typed, QString());
    EXPECT_TRUE(seen.dialogVisible);
    EXPECT_TRUE(seen.importRunning);
    EXPECT_FALSE(seen.secondActionRan);
    // Accepted can only come from the import's end here: Escape or a close that got through would
    // have left Rejected.
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted) << "the import ran to its end";
    EXPECT_EQ(meetingDate(m_install.database()), "20240608");
    EXPECT_TRUE(m_owner.isVisible());
    EXPECT_FALSE(m_actions.busy());
    const QStringList messages = texts(m_messenger.messages);
    // contains(), because the list also holds the dialog's question and a refusal for each attempt
    // to close.
    EXPECT_TRUE(messages.contains(
        QString::fromUtf16(u"処理中|「出馬表読込」の処理中は閉じることができません。処理が終わるまでお待ちください。")))
        << messages.join(u'\n').toStdString();
    EXPECT_TRUE(
        messages.contains(QString::fromUtf16(u"処理中|「出馬表読込」の処理中のため、「指数の再計算」はできません。"
                                             u"処理が終わってから、もう一度操作してください。")));
}

TEST_F(ImportJobTest, ADatabaseErrorInTheMiddleIsShownAndLeavesThePreviousDay)
{
    // The trigger aborts the first insert into W_DEN1, so the import fails after it has begun
    // writing, and SQLite hands the text 'injected failure' on as the error's reason.
    m_install.database().execute(QStringLiteral("CREATE TRIGGER injected_failure BEFORE INSERT ON W_DEN1 "
                                                "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
    clickNewDay();

    ASSERT_FALSE(m_messenger.messages.isEmpty());
    // The last message, because the question comes before the error.
    const RecordingMessenger::Message& error = m_messenger.messages.last();
    EXPECT_EQ(error.title, QString::fromUtf16(u"エラー"));
    EXPECT_EQ(error.icon, app::ui::MessageIcon::Error);
    EXPECT_TRUE(error.text.startsWith(
        QString::fromUtf16(u"「出馬表読込」を完了できませんでした。データは処理の前のままです。")))
        << error.text.toStdString();
    EXPECT_TRUE(error.text.contains("injected failure"));
    // Still the day from SetUp: the import replaces the whole day or nothing.
    EXPECT_EQ(meetingDate(m_install.database()), "20240601");
    EXPECT_TRUE(m_dialog->isVisible()) << "the dialog stays for another try";
    // The job must be released after an error too, or the second click below would be refused as
    // busy.
    EXPECT_FALSE(m_actions.busy());

    // The same click works once the fault is gone.
    m_install.database().execute(QStringLiteral("DROP TRIGGER injected_failure"));
    m_messenger.messages.clear();
    clickNewDay();
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_EQ(meetingDate(m_install.database()), "20240608");
}

TEST(UserActionErrors, ProgrammingErrorsAreReportedAndTheProgramGoesOn)
{
    test::TempInstall install;
    RecordingMessenger messenger;
    QWidget window;
    app::ui::UserActions actions(install.state(), messenger, window);

    // A std::exception gives its what() as the reason in the message. The thrown int on the next
    // line carries no text and is reported as 不明なエラー.
    EXPECT_FALSE(actions.read(QString::fromUtf16(u"出馬表"), [] { throw std::logic_error("index out of range"); }));
    EXPECT_FALSE(actions.write(QString::fromUtf16(u"表示倍率"), [] { throw 42; }));
    // After two failures a job still runs, and as a success adds no message: the count below stays
    // at two.
    EXPECT_TRUE(actions.job(QString::fromUtf16(u"指数の再計算"), [] {}));
    ASSERT_EQ(messenger.messages.size(), 2);
    EXPECT_EQ(messenger.messages[0].text,
              QString::fromUtf16(u"「出馬表」の処理中に予期しないエラーが発生しました。データは処理の前のままです。\n\n"
                                 u"理由：index out of range"));
    EXPECT_TRUE(messenger.messages[1].text.endsWith(QString::fromUtf16(u"理由：不明なエラー")));
    EXPECT_TRUE(install.database().isOpen());
}

// The real desktop holds the installation lock: tarbek-cli refuses to
// replace its database and says why.
TEST(ImportBesideTheDesktop, TheCliRefusesToImportWhileTheDesktopIsOpen)
{
    QTemporaryDir install;
    QTemporaryDir config;
    app::UserSettings settings(config.path());
    RecordingMessenger messenger;
    int status = -1;
    auto session = app::ui::startDesktop(install.path(), settings, messenger, &status);
    ASSERT_TRUE(session);
    // Written once the desktop is open, into the session's own data folder, so the archive is
    // there and only the lock can stop the import.
    const QString archive = writeDay(session->state.folders.dataFolder(), QDate(2024, 6, 1));

    const test::CliRun run = test::runCli(install.path(), {"import", archive});
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(run.err.contains(QString::fromUtf16(u"起動中のため実行できません"))) << run.err.toStdString();
    // The installation is new, so an empty date means that the refused command wrote no day.
    EXPECT_EQ(meetingDate(session->state.database), QString()) << "nothing was imported";
}

} // namespace
