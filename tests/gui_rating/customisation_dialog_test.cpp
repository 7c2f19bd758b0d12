/*
 * Drives the rank and points dialog and the main window's recompute button with clicks and keys,
 * and reads the outcome back from the database. The dialog tests share a temporary install with a
 * race day fixture on its database; they hand the dialog a CustomisationValues, which it changes
 * while it is open, and then compare that object with the stored rows. The recompute test builds
 * its own window, runs the computation with the check box on and then off, and looks at the
 * runner's columns after each run.
 */
#include "rating/race_day_fixture.h"

#include "app/settings.h"
#include "app/ui/main_window.h"
#include "rating/lookups.h"
#include "rating/ui/customisation_dialog.h"
#include "rating/ui/recompute.h"
#include "support/recording_messenger.h"
#include "support/temp_install.h"
#include "support_gui/modal_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarbek;
using rating::CustomisationValues;
using rating::ui::CustomisationDialog;
using test::entry;

namespace {

QString u16(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// Uses EXPECT because a fatal ASSERT cannot stand in a function that returns a value. A missing
// widget is therefore reported by name and null is returned, which click tests for before it uses
// the widget.
template <typename T> T* child(QWidget& parent, const char* name)
{
    T* widget = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(widget) << name;
    return widget;
}

// Looks for a QAbstractButton, so the same helper serves push buttons and radio buttons.
void click(QWidget& parent, const char* name)
{
    if (auto* widget = child<QAbstractButton>(parent, name))
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

class CustomisationDialogTest : public ::testing::Test {
protected:
    db::Database& database() { return m_install.database(); }
    // Lets a test show that cancelling neither added nor removed a row.
    qint64 myDataRows()
    {
        return database()
            .query(QStringLiteral("SELECT count(*) AS n FROM MY_data"))
            .value(QStringLiteral("n"))
            .toLongLong();
    }

    // Has to be declared before m_day, whose initialiser takes the database from it.
    test::TempInstall m_install;
    test::RaceDayFixture m_day{m_install.database()};
};

TEST_F(CustomisationDialogTest, AnUnratedJockeyOpensWithNoRankAndSavesRankBWithItsProposedPoints)
{
    // The kind is text here, while the lookups at the end of the test take it as a number: "2" is
    // read back with 2. No mark was added for this code, so the dialog opens on optRank0 with 0
    // points.
    CustomisationValues values{QStringLiteral("2"), QStringLiteral("01019"), u16(u"武豊")};
    CustomisationDialog dialog(database(), values);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    EXPECT_EQ(dialog.objectName(), "frmCustam");
    EXPECT_EQ(dialog.windowTitle(), u16(u"指数カスタマイズ"));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(child<QLabel>(dialog, "lblName")->text(), u16(u"武豊"));
    EXPECT_EQ(child<QLabel>(dialog, "lblPoints")->text(), u16(u"加減ポイント"));
    const char* options[] = {"optRank1", "optRank2", "optRank3", "optRank4", "optRank0"};
    const char16_t* captions[] = {u"Ａランク", u"Ｂランク", u"Ｃランク", u"Ｄランク", u"ランクなし"};
    // Starts at -1 so that a first option at y = 0 still counts as lower than the one before.
    int previousTop = -1;
    for (int i = 0; i < 5; ++i) {
        auto* option = child<QRadioButton>(dialog, options[i]);
        EXPECT_EQ(option->text(), u16(captions[i]));
        EXPECT_GT(option->y(), previousTop) << "options run from top to bottom";
        previousTop = option->y();
    }
    EXPECT_TRUE(child<QRadioButton>(dialog, "optRank0")->isChecked());
    auto* points = child<QLineEdit>(dialog, "txtPoints");
    EXPECT_EQ(points->text(), "0");
    EXPECT_EQ(points->maxLength(), 2);
    EXPECT_EQ(child<QPushButton>(dialog, "cmdUpdate")->text(), u16(u"更新"));
    EXPECT_EQ(child<QPushButton>(dialog, "cmdCancel")->text(), u16(u"キャンセル"));

    // Each choice of rank replaces the points with that rank's proposal: -5 for optRank4, then 3
    // for optRank2. Only what stands there at the update is stored.
    click(dialog, "optRank4");
    EXPECT_EQ(points->text(), "-5");
    click(dialog, "optRank2");
    EXPECT_EQ(points->text(), "3");
    click(dialog, "cmdUpdate");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(values.MyRank, 2);
    EXPECT_EQ(rating::Get_Kisyu_Level(database(), 2, QStringLiteral("01019")), 2);
    EXPECT_EQ(rating::GetMyDataPoint(database(), 2, QStringLiteral("01019")), 3);
}

TEST_F(CustomisationDialogTest, TypedPointsAreStoredInsteadOfTheProposal)
{
    CustomisationValues values{QStringLiteral("1"), QStringLiteral("2019105432"), QStringLiteral("O'Hara")};
    CustomisationDialog dialog(database(), values);
    dialog.show();
    click(dialog, "optRank1");
    auto* points = child<QLineEdit>(dialog, "txtPoints");
    EXPECT_EQ(points->text(), "5");
    // Selecting first makes the typing replace the proposed 5. Without it the first key would give
    // "51", and the limit of two characters would refuse the rest.
    points->selectAll();
    QTest::keyClicks(points, QStringLiteral("105"));
    EXPECT_EQ(points->text(), "10") << "two characters at most";
    click(dialog, "cmdUpdate");
    EXPECT_EQ(rating::GetMyDataPoint(database(), 1, QStringLiteral("2019105432")), 10);
    EXPECT_EQ(rating::Get_Kisyu_Level(database(), 1, QStringLiteral("2019105432")), 1);
}

TEST_F(CustomisationDialogTest, CancelKeepsTheOpeningRankAndTheTable)
{
    // The stored -2 differs from what rank 3 would propose, so the opening text shows where the
    // points were taken from.
    m_day.addMark(3, QStringLiteral("01234"), 3, -2);
    CustomisationValues values{QStringLiteral("3"), QStringLiteral("01234"), u16(u"調教師")};
    CustomisationDialog dialog(database(), values);
    dialog.show();
    EXPECT_TRUE(child<QRadioButton>(dialog, "optRank3")->isChecked());
    EXPECT_EQ(child<QLineEdit>(dialog, "txtPoints")->text(), "-2") << "the stored points, not the proposal";
    EXPECT_EQ(values.MyRank, 3);

    click(dialog, "optRank0");
    // The rank follows the click at once, before any update. Cancel therefore has to put the
    // opening rank 3 back, as well as leave the table alone.
    EXPECT_EQ(values.MyRank, 0);
    click(dialog, "cmdCancel");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(values.MyRank, 3);
    EXPECT_EQ(myDataRows(), 1);
    EXPECT_EQ(rating::GetMyDataPoint(database(), 3, QStringLiteral("01234")), -2);
}

TEST_F(CustomisationDialogTest, ShownModallyCentredAndClosedByEscapeAsACancel)
{
    m_day.addMark(4, QStringLiteral("S9"), 2, 3);
    CustomisationValues values{QStringLiteral("4"), QStringLiteral("S9"), QStringLiteral("sire")};
    QPoint centre;
    bool wasModal = false;
    int shownRank = -1;
    // The first function blocks while the modal dialog is open, and the second acts on the dialog
    // meanwhile. Position and modality are noted there, because they can only be read while the
    // dialog is shown.
    ASSERT_TRUE(test::answerModalDialog([&] { shownRank = rating::ui::showCustomisationDialog(database(), values); },
                                        [&](QWidget& dialog) {
                                            wasModal = dialog.isModal();
                                            centre = dialog.frameGeometry().center();
                                            click(dialog, "optRank1");
                                            QTest::keyClick(&dialog, Qt::Key_Escape);
                                        }));
    // Rank 1 was clicked before Escape, yet the call returns the opening rank 2, as it would after
    // the cancel button.
    EXPECT_EQ(shownRank, 2);
    EXPECT_TRUE(wasModal);
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Within the few pixels a window frame adds.
    EXPECT_LE((centre - screenCentre).manhattanLength(), 8)
        << centre.x() << "," << centre.y() << " vs " << screenCentre.x() << "," << screenCentre.y();
    EXPECT_EQ(rating::Get_Kisyu_Level(database(), 4, QStringLiteral("S9")), 2);
}

TEST(RecomputeFrame, RunsTheComputationWithTheCheckBoxAndReportsCompletion)
{
    test::TempInstall install;
    QTemporaryDir config;
    app::UserSettings settings(config.path());
    test::RecordingMessenger messenger;
    app::ui::MainWindow window(install.state(), settings, messenger);
    rating::ui::connectRecompute(window);

    test::RaceDayFixture day(install.database());
    day.addRace(1, {entry(1, QStringLiteral(" 80"), 20.0)});
    // Marks the same horse that was entered in the race, with rank 1 and 5 points, so the 5 found
    // in 加算1 below is this mark's.
    day.addMark(1, test::RaceDayFixture::horseCode(1, 1), 1, 5);
    messenger.messages.clear();

    auto* status = child<QLabel>(window, "lblStatus");
    // Gives the label something to lose: its being empty afterwards shows that the run cleared it.
    status->setText(QStringLiteral("old text"));
    child<QCheckBox>(window, "SSCheck2")->setChecked(true);
    click(window, "Command7");

    ASSERT_EQ(messenger.messages.size(), 1);
    EXPECT_EQ(messenger.messages[0].text, u16(u"指数の再計算が完了しました。\n"));
    EXPECT_EQ(messenger.messages[0].title, u16(u"終了確認"));
    EXPECT_EQ(messenger.messages[0].icon, app::ui::MessageIcon::Information);
    EXPECT_TRUE(status->text().isEmpty());
    EXPECT_EQ(day.runner(1, 1, u16(u"加算1")).toInt(), 5);
    EXPECT_EQ(day.runner(1, 1, u16(u"総合率")).toDouble(), 12.9);
    EXPECT_TRUE(child<QPushButton>(window, "Command7")->isEnabled());

    // The mark is still in the table, but with the box off its points are not used. The second run
    // has to write 0 over the 5 of the first.
    child<QCheckBox>(window, "SSCheck2")->setChecked(false);
    click(window, "Command7");
    EXPECT_EQ(day.runner(1, 1, u16(u"加算1")).toInt(), 0);
}

} // namespace
