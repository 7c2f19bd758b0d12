// The results dialog SeisekiSiji_frm and the export dialog FileOut_frm run
// offscreen: lists, a registration answered Yes, and the export's two outcomes.

#include "app/ui/user_actions.h"
#include "db/database.h"
#include "db/snapshot.h"
#include "demo/demo_day.h"
#include "demo/demo_results.h"
#include "output/ui/export_dialog.h"
#include "results/ui/results_dialog.h"
#include "support/artifacts.h"
#include "support/recording_messenger.h"
#include "support/temp_install.h"
#include "support_gui/grid_clicks.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarbek;
using app::ui::MessageIcon;
using import::RecordFormat;

namespace {

// Runs the results and export dialogs on temporary installations and compares what they leave
// behind: table rows, a file, recorded messages and the dialog result. Results tests write
// archives to the data folder before the dialog is built, because its lists are read from there;
// the export tests insert one runner instead. A recording messenger takes the place of message
// boxes, so no test waits for a user and the order of messages can be checked.
demo::DemoDay smallDay()
{
    demo::DemoDayOptions options;
    options.date = QDate(2024, 6, 2);
    options.venues = 2;
    options.racesPerVenue = 2;
    options.maxRunners = 8;
    options.maxPastRuns = 1;
    return demo::generateDemoDay(options);
}

TEST(ResultsDialog, ClickAnsweredYesRegistersThePayoutsAndCloses)
{
    test::TempInstall install;
    test::RecordingMessenger messenger;
    const demo::DemoDay day = smallDay();
    // Both formats are written, so that each list has exactly one archive and a mix-up of the two
    // would show. The day's date, 2 June 2024, appears as 240602 in both names.
    demo::writeDemoArchives(
        {demo::resultsArchive(day, RecordFormat::KD3), demo::resultsArchive(day, RecordFormat::KD2)},
        install.folders().dataFolder(), day.madeAt);
    // Declared before the actions and the dialog that use it, so that it is destroyed after them.
    QWidget owner;
    app::ui::UserActions actions(install.state(), messenger, owner);
    results::ui::ResultsDialog dialog(install.state(), messenger, actions);
    dialog.show();
    // Read before any click, so that the true value at the end is known to come from the
    // registration.
    EXPECT_FALSE(dialog.outcome().redrawRace);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf16(u"競馬道成績登録"));
    auto* kd2 = dialog.findChild<QTableWidget*>(QStringLiteral("Spread1"));
    auto* kd3 = dialog.findChild<QTableWidget*>(QStringLiteral("Spread2"));
    ASSERT_TRUE(kd2 && kd3);
    EXPECT_EQ(test::listNames(*kd2), QStringList{QStringLiteral("ab240602.LZH")});
    EXPECT_EQ(test::listNames(*kd3), QStringList{QStringLiteral("kd3_ib240602.LZH")});
    const QStringList help = dialog.findChild<QLabel*>(QStringLiteral("Label1"))->text().split(u'\n');
    EXPECT_EQ(help.at(0), QString::fromUtf16(u"★説明★"));
    EXPECT_EQ(help.at(1), QString());
    EXPECT_TRUE(help.contains(QString::fromUtf16(u"【ＫＤ３】kd3_ibYYMMDD.lzh")));
    test::saveScreenshot(dialog, "results_dialog");

    // Column 1, row 1, counted from 1: this list has no header row, so the first row is already
    // the archive.
    test::clickCell(*kd3, 1, 1);
    // Fatal, as both entries are indexed below. The question has to come first and the completion
    // message second.
    ASSERT_EQ(messenger.messages.size(), 2);
    EXPECT_TRUE(messenger.messages[0].question);
    EXPECT_EQ(messenger.messages[0].title, QString::fromUtf16(u"データ登録確認"));
    EXPECT_EQ(messenger.messages[1].text, QString::fromUtf16(u"データ登録が完了しました。\n"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.outcome().redrawRace);
    const db::Snapshot rows = install.database().query(QStringLiteral("SELECT count(*) FROM K_seiseki"));
    // One stored row per race: two venues of two races give 4.
    EXPECT_EQ(rows.row(0).value(0).toInt(), day.raceCount());
}

// No archive is written here, so both lists stay empty.
TEST(ResultsDialog, EmptyDataFolderGivesEmptyListsAndNoAnswerLeavesAllAlone)
{
    test::TempInstall install;
    test::RecordingMessenger messenger;
    QWidget owner;
    app::ui::UserActions actions(install.state(), messenger, owner);
    results::ui::ResultsDialog dialog(install.state(), messenger, actions);
    EXPECT_EQ(dialog.findChild<QTableWidget*>(QStringLiteral("Spread1"))->rowCount(), 0);
    EXPECT_EQ(dialog.findChild<QTableWidget*>(QStringLiteral("Spread2"))->rowCount(), 0);
    // Row 0 does not exist in the empty list. The click has to end quietly, without a question or
    // an error message.
    dialog.clickArchive(RecordFormat::KD2, 0);
    EXPECT_TRUE(messenger.messages.isEmpty());
}

// Supplies one runner with known values, so that the exported file can be compared in full.
class ExportDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        install.database().execute(
            QString::fromUtf16(
                u"INSERT INTO W_DEN2 (RACECD, WAKBAN, umaban, KBAMEI, 基準指数, 総合率) VALUES (?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("040526051201"), QStringLiteral("1"), 1, QStringLiteral("A"), 50.0, 60.0});
    }

    test::TempInstall install;
    test::RecordingMessenger messenger;
};

TEST_F(ExportDialogTest, RunWritesTheFileAndReportsDone)
{
    output::ui::ExportDialog dialog(install.database(), install.folders().appFolder(), QStringLiteral("20261213"),
                                    messenger);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf16(u"ファイル出力"));
    test::saveScreenshot(dialog, "export_dialog");
    auto* run = dialog.findChild<QPushButton*>(QStringLiteral("Command1"));
    ASSERT_TRUE(run);
    EXPECT_EQ(run->text(), QString::fromUtf16(u"実　行"));
    QTest::mouseClick(run, Qt::LeftButton);

    // The name takes the last six digits of the date handed to the dialog: 20261213 gives
    // tb261213.txt.
    QFile file(install.folders().appFolder() + QStringLiteral("tb261213.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared as raw bytes, so the encoding, the trailing comma and the CR LF all count. The race
    // number 01 is the end of the race code, runner number 1 is padded to two digits, and the two
    // figures keep one decimal.
    EXPECT_EQ(file.readAll(), QByteArray("\x93\x8c\x8b\x9e,01,1,01,A,50.0,60.0,\r\n"));
    ASSERT_EQ(messenger.messages.size(), 1);
    EXPECT_EQ(messenger.messages[0].text, QString::fromUtf16(u"出力が完了しました。"));
    EXPECT_EQ(messenger.messages[0].title, QString::fromUtf16(u"完了"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ExportDialogTest, UnwritableFolderReportsTheErrorAndCloses)
{
    // A plain file is used as the folder. Nothing can be created below it whatever rights the test
    // runs with, which a write-protected folder would not ensure for an administrator.
    QFile blocker(install.path() + QStringLiteral("/plainfile"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    output::ui::ExportDialog dialog(install.database(), blocker.fileName() + u'/', QStringLiteral("20261213"),
                                    messenger);
    // Called directly, without showing the dialog or clicking its button.
    dialog.run();
    ASSERT_EQ(messenger.messages.size(), 1);
    EXPECT_EQ(messenger.messages[0].text, QString::fromUtf16(u"ファイル出力でエラーが発生しました。"));
    EXPECT_EQ(messenger.messages[0].title, QString::fromUtf16(u"エラー"));
    EXPECT_EQ(messenger.messages[0].icon, common::MessageIcon::Error);
    // The result is the same as after a successful export, so a caller can tell the two apart only
    // by the message.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
