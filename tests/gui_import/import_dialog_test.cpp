// The import through the offscreen dialog DataSiji_frm: its lists, a click on
// an archive answered Yes or No, the refusals, and the road from the main
// window's menu.

#include "app/settings.h"
#include "app/ui/desktop.h"
#include "app/ui/main_window.h"
#include "app/ui/user_actions.h"
#include "db/snapshot.h"
#include "demo/demo_day.h"
#include "import/ui/import_dialog.h"
#include "meeting_date.h"
#include "support/artifacts.h"
#include "support/recording_messenger.h"
#include "support/temp_install.h"
#include "support_gui/grid_clicks.h"
#include "support_gui/modal_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarbek;
using app::ui::MessageIcon;
using import::RecordFormat;
using import::ui::ImportDialog;
using test::meetingDate;
using test::RecordingMessenger;

namespace {

// A small day of the demo generator: enough races to import quickly.
demo::DemoDay smallDay(const QDate& date)
{
    // Generating must be repeatable: YesImports calls smallDay again for 2024-05-25 and compares
    // the database with that second copy, not with the one SetUp wrote to disk.
    demo::DemoDayOptions options;
    options.date = date;
    options.venues = 2;
    options.racesPerVenue = 2;
    options.maxRunners = 8;
    options.maxPastRuns = 2;
    return demo::generateDemoDay(options);
}

// The archive names follow from format and date: KD3 for 2024-06-01 gives kd3_hb240601.LZH with
// the race cards and kd3_jb240601.LZH with the odds.
void writeDay(const QString& dataFolder, const QDate& date, RecordFormat format)
{
    const demo::DemoDay day = smallDay(date);
    demo::writeDemoArchives(demo::demoArchives(day, format), dataFolder, day.madeAt);
}

// Compared as std::string, a Japanese text that differs is printed readably by googletest.
std::string text(const QString& value)
{
    return value.toStdString();
}

// The row numbers in the tests rest on the files SetUp writes. With the newest day first, Spread2
// holds 2024-06-02, 2024-06-01 and 2024-05-25 in rows 1 to 3, and Spread1 holds 2024-06-02 and
// 2001-12-29. Adding or removing a day here shifts the rows that the tests click.
class ImportDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder's path ends with a separator, so file names are appended to it directly.
        const QString data = m_install.folders().dataFolder();
        writeDay(data, QDate(2024, 6, 2), RecordFormat::KD3);
        writeDay(data, QDate(2024, 6, 1), RecordFormat::KD3);
        // A day whose archives were named in capitals by the user's system.
        writeDay(data, QDate(2024, 5, 25), RecordFormat::KD3);
        // Prefix and extension both change case, so on a case-sensitive file system neither a
        // fixed "kd3_" nor a fixed ".LZH" would match. The odds archive below is renamed too,
        // because the import of this day needs both.
        ASSERT_TRUE(QFile::rename(data + "kd3_hb240525.LZH", data + "KD3_HB240525.lzh"));
        ASSERT_TRUE(QFile::rename(data + "kd3_jb240525.LZH", data + "KD3_JB240525.lzh"));
        writeDay(data, QDate(2024, 6, 2), RecordFormat::KD2);
        // Leaves the KD2 day with race cards but no odds, which is the case behind the second
        // refusal in KD2RefusalsShowTheirMessageAndAskNothing.
        ASSERT_TRUE(QFile::remove(data + "j240602.LZH"));
        writeDay(data, QDate(2001, 12, 29), RecordFormat::KD2);
        // A file that is no archive. The list test compares whole lists, so it would fail if this
        // name turned up.
        QFile other(data + "readme.txt");
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.close();
    }

    // The dialog refers to the fixture's messenger and actions. Held by a local of the test body,
    // it is destroyed before them.
    std::unique_ptr<ImportDialog> openDialog()
    {
        auto dialog = std::make_unique<ImportDialog>(m_install.state(), m_messenger, m_actions);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    // "Spread1" is the list of KD2 archives and "Spread2" the list of KD3 archives.
    static QTableWidget& list(ImportDialog& dialog, const char* name)
    {
        auto* found = dialog.findChild<QTableWidget*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return *found;
    }

    // Puts an empty marker file into the work folder. A test that later finds it knows that the
    // folder was not emptied on the way to a refusal or a No.
    void writeSentinel()
    {
        QFile sentinel(sentinelPath());
        ASSERT_TRUE(sentinel.open(QIODevice::WriteOnly));
        sentinel.close();
    }

    QString sentinelPath() const { return m_install.folders().workFolder() + "sentinel.txt"; }

    test::TempInstall m_install;
    RecordingMessenger m_messenger;
    QWidget m_owner;
    // Built from the three members above, so it has to be declared after them.
    app::ui::UserActions m_actions{m_install.state(), m_messenger, m_owner};
};

TEST_F(ImportDialogTest, ListsShowTheRaceCardArchivesNewestFirstWhateverTheirCase)
{
    auto dialog = openDialog();
    EXPECT_EQ(dialog->objectName(), "DataSiji_frm");
    // hb240602.LZH is listed although its odds archive is gone: the list goes by the race cards
    // alone, and a missing partner shows only on the click.
    EXPECT_EQ(test::listNames(list(*dialog, "Spread1")), (QStringList{"hb240602.LZH", "hb011229.LZH"}));
    // The names keep the spelling they have on disk, and the kd3_jb odds archives stay out of the
    // list.
    EXPECT_EQ(test::listNames(list(*dialog, "Spread2")),
              (QStringList{"kd3_hb240602.LZH", "kd3_hb240601.LZH", "KD3_HB240525.lzh"}));
    test::saveScreenshot(*dialog, "import_dialog");
    EXPECT_TRUE(m_messenger.messages.isEmpty());
}

TEST_F(ImportDialogTest, YesImportsTheClickedDayAndClosesTheDialog)
{
    // The user's points for the first horse of the day, added only with the
    // check box.
    const demo::DemoDay day = smallDay(QDate(2024, 5, 25));
    const QString horse = day.horses.front().code;
    m_install.database().execute(QStringLiteral("INSERT INTO MY_data VALUES (1, ?, 'x', 1, 7)"), {horse});
    auto dialog = openDialog();
    // The box has to be ticked first: the click on the archive below asks, imports and closes the
    // dialog before it returns.
    QTest::mouseClick(dialog->findChild<QCheckBox*>("SSCheck1"), Qt::LeftButton);
    // Column 1, row 3, both counted from 1: the archive renamed in capitals. No answer was queued
    // in the messenger, which then counts as Yes.
    test::clickCell(list(*dialog, "Spread2"), 1, 3);

    // ASSERT, because the next line reads the first message.
    ASSERT_EQ(m_messenger.messages.size(), 1);
    const RecordingMessenger::Message& question = m_messenger.messages[0];
    EXPECT_TRUE(question.question);
    EXPECT_EQ(text(question.text),
              text(QString::fromUtf16(u"KD3_HB240525.lzh　データの表示を行います。\nよろしいですか？\n")));
    EXPECT_EQ(text(question.title), text(QString::fromUtf16(u"データ表示確認")));
    EXPECT_EQ(question.icon, common::MessageIcon::Question);

    db::Database& database = m_install.database();
    EXPECT_EQ(meetingDate(database), "20240525");
    // W_DEN1 gets one row per race, W_DEN2 and K_odds one per runner. The K_odds count shows that
    // the renamed odds archive was found as well.
    EXPECT_EQ(database.query("SELECT count(*) AS n FROM W_DEN1").value("n").toInt(), day.raceCount());
    EXPECT_EQ(database.query("SELECT count(*) AS n FROM W_DEN2").value("n").toInt(), day.runnerCount());
    EXPECT_EQ(database.query("SELECT count(*) AS n FROM K_odds").value("n").toInt(), day.runnerCount());
    // Accepting only hides the dialog, which the test still owns, so its outcome can be read after
    // it has closed.
    EXPECT_TRUE(dialog->outcome().redrawDay);
    EXPECT_EQ(database.query(QString::fromUtf16(u"SELECT max(\"加算1\") AS n FROM W_DEN2 WHERE UMACD = ?"), {horse})
                  .value("n")
                  .toInt(),
              7)
        << "the check box goes with the import";
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(ImportDialogTest, NoChangesNothingNotEvenTheWorkFolder)
{
    writeSentinel();
    // The messenger takes its replies from this list; the single false answers the one question
    // with No.
    m_messenger.answers = {false};
    auto dialog = openDialog();
    test::clickCell(list(*dialog, "Spread2"), 1, 1);

    ASSERT_EQ(m_messenger.messages.size(), 1);
    EXPECT_TRUE(m_messenger.messages[0].question);
    EXPECT_TRUE(QFile::exists(sentinelPath()));
    EXPECT_EQ(meetingDate(m_install.database()), "");
    EXPECT_FALSE(dialog->outcome().redrawDay);
    EXPECT_TRUE(dialog->isVisible());
    // A QDialog that was never closed has the result 0, the same as Rejected, so it is the
    // visibility above that proves the dialog still open.
    EXPECT_NE(dialog->result(), QDialog::Accepted);
}

// KD2 archives are checked before anything is asked.
TEST_F(ImportDialogTest, KD2RefusalsShowTheirMessageAndAskNothing)
{
    writeSentinel();
    const struct {
        const char* archive;
        const char16_t* message;
        const char16_t* title;
        common::MessageIcon icon;
    } cases[] = {
        {"hb011229.LZH", u"選択したデータには対応していません。2002年以降のデータに対応しています。", u"確認",
         common::MessageIcon::Information},
        {"hb240602.LZH", u"「予想オッズファイル(j240602.LZH)」が見つかりません。", u"注意", common::MessageIcon::Error},
    };
    auto dialog = openDialog();
    QTableWidget& kd2 = list(*dialog, "Spread1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        // Both cases share one dialog and messenger; without this the second case would count two
        // messages.
        m_messenger.messages.clear();
        // The row is looked up by name and is -1 when the archive is not listed. For hb011229.LZH
        // the index is 1, and the click below takes row 2 because clickCell counts from 1.
        const int row = static_cast<int>(test::listNames(kd2).indexOf(QString::fromLatin1(c.archive)));
        ASSERT_GE(row, 0);
        test::clickCell(kd2, 1, row + 1);
        ASSERT_EQ(m_messenger.messages.size(), 1);
        const RecordingMessenger::Message& message = m_messenger.messages[0];
        // A plain message and no question: the refusal came before the user was asked.
        EXPECT_FALSE(message.question);
        EXPECT_EQ(text(message.text), text(QString::fromUtf16(c.message)));
        EXPECT_EQ(text(message.title), text(QString::fromUtf16(c.title)));
        EXPECT_EQ(message.icon, c.icon);
        EXPECT_TRUE(QFile::exists(sentinelPath()));
        EXPECT_TRUE(dialog->isVisible());
    }
    EXPECT_EQ(meetingDate(m_install.database()), "");
    EXPECT_FALSE(dialog->outcome().redrawDay);
}

TEST_F(ImportDialogTest, MissingKD3OddsArchiveIsReportedAfterTheQuestionAndTheDialogStays)
{
    // Only the odds go; the race card archive stays listed in row 2, so the click still gets as
    // far as the question.
    ASSERT_TRUE(QFile::remove(m_install.folders().dataFolder() + "kd3_jb240601.LZH"));
    auto dialog = openDialog();
    test::clickCell(list(*dialog, "Spread2"), 1, 2);

    // First the question, taken as Yes, then the failure.
    ASSERT_EQ(m_messenger.messages.size(), 2);
    EXPECT_TRUE(m_messenger.messages[0].question);
    EXPECT_EQ(text(m_messenger.messages[1].text), text(QString::fromUtf16(u"オッズファイルの解凍に失敗しました。")));
    EXPECT_EQ(text(m_messenger.messages[1].title), text(QString::fromUtf16(u"確認メッセージ")));
    EXPECT_EQ(meetingDate(m_install.database()), "");
    EXPECT_FALSE(dialog->outcome().redrawDay);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(list(*dialog, "Spread2").isEnabled()) << "the lists take clicks again";
}

TEST_F(ImportDialogTest, ClickBelowTheNamesDoesNothing)
{
    auto dialog = openDialog();
    // clickArchive counts rows from 0: with three KD3 archives listed, 3 is the first row below
    // the names. Row 7 is well past the two KD2 names.
    dialog->clickArchive(RecordFormat::KD3, 3);
    dialog->clickArchive(RecordFormat::KD2, 7);
    EXPECT_TRUE(m_messenger.messages.isEmpty());
    EXPECT_TRUE(dialog->isVisible());
}

// The whole road: the main window's menu opens the modal dialog, a click in
// it imports the day, and the main window shows the new meeting date.
TEST(ImportFromMainWindow, MenuOpensTheDialogAndTheWindowShowsTheImportedDay)
{
    QTemporaryDir install;
    QTemporaryDir config;
    app::UserSettings settings(config.path());
    RecordingMessenger messenger;
    // The path is spelled out because no session exists yet that could give its data folder.
    const QString data = install.path() + QString::fromUtf16(u"/競馬道データ/");
    writeDay(data, QDate(2024, 6, 2), RecordFormat::KD3);

    int status = -1;
    auto session = app::ui::startDesktop(install.path(), settings, messenger, &status);
    ASSERT_TRUE(session);
    app::ui::MainWindow& window = *session->window;

    // The dialog is modal: it is found and clicked from inside its own loop.
    bool clicked = false;
    // trigger() returns only when the modal dialog has closed, so the second function does its
    // work while the first is still running.
    test::answerModalDialog([&] { window.findChild<QAction*>("syutuba")->trigger(); },
                            [&](QWidget& modal) {
                                auto* dialog = qobject_cast<ImportDialog*>(&modal);
                                // An ASSERT in a lambda leaves only the lambda. `clicked` then
                                // stays false, and the check after the loop stops the test.
                                ASSERT_TRUE(dialog && dialog->objectName() == "DataSiji_frm")
                                    << "the modal dialog is the import dialog";
                                test::saveScreenshot(*dialog, "import_dialog_from_menu");
                                test::clickCell(*dialog->findChild<QTableWidget*>("Spread2"), 1, 1);
                                clicked = true;
                            });

    ASSERT_TRUE(clicked) << "the dialog opened";
    // Searched for instead of taken by position, so that other messages of the desktop do not
    // matter.
    const auto question = std::find_if(messenger.messages.begin(), messenger.messages.end(),
                                       [](const RecordingMessenger::Message& m) { return m.question; });
    ASSERT_NE(question, messenger.messages.end());
    EXPECT_EQ(text(question->title), text(QString::fromUtf16(u"データ表示確認")));
    EXPECT_EQ(meetingDate(session->state.database), "20240602");
    EXPECT_EQ(text(window.findChild<QLabel*>("Lblkaisaibi")->text()),
              text(QString::fromUtf16(u"開催日：2024年06月02日")));
    // A reload that was still waiting would leave this flag set.
    EXPECT_FALSE(session->window->desktop().RefreshPending) << "the main window reloaded";
}

} // namespace
