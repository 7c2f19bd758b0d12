// The user's own 印 and horse notes on the race screen: a click on the 印
// cell or a digit key on the current runner sets the mark, which the history
// keeps and the card shows again; a note typed in the runner panel is kept
// and signed on the card.

#include "demo_day_display.h"

#include "app/ui/user_actions.h"
#include "display/race_buttons.h"
#include "display/race_card.h"
#include "display/ui/race_display.h"
#include "support/artifacts.h"
#include "support/soon.h"
#include "support_gui/grid_clicks.h"
#include "workflow/import_day.h"
#include "workflow/user_marks.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <span>

using namespace tarbek;
namespace card_column = display::card_column;

namespace {

// Marks runners and writes horse notes through the card, the keyboard and the runner panel, then
// compares what the card shows with what the workflow functions read back from the session. Marks
// are looked up by race code and horse number, notes by horse code, so the helpers translate from
// card rows, which count from 1 and hold the first runner in row 2. The race drawn last decides
// which race the helpers read, so a test that switches races has to draw the wanted one again
// before it checks.
class UserMarksOnTheCard : public test::DemoDayDisplay {
protected:
    void SetUp() override
    {
        DemoDayDisplay::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        window().activateWindow();
        // Keyboard focus takes effect only in an active window, and the tests below depend on it
        // for key presses and the note field.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
        drawRace(0);
    }

    // The index counts from 0, race numbers from 1: drawRace(1) draws race 2. The ASSERT leaves
    // only this helper, so tests wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
    void drawRace(int index)
    {
        QTest::mouseClick(raceButton(index), Qt::LeftButton);
        ASSERT_EQ(window().display().CurRno(), index + 1);
    }

    QString raceCode() { return display::raceCodeFor(window().display().CurRacecd(), window().display().CurRno()); }
    int horseNumber(int row) const { return test::cellText(*m_card, card_column::Umaban, row).toInt(); }
    QString shownMark(int row) const { return test::cellText(*m_card, card_column::UserMark, row); }
    // Gives an empty string for a runner without a mark, which compares equal to both QString()
    // and the empty mark in the test tables.
    QString storedMark(int row)
    {
        return workflow::userMarksOfRace(m_session->state, raceCode()).value(horseNumber(row));
    }
    QString horseCode(int row) const { return test::cellText(*m_card, card_column::HorseCode, row); }

    // The row of a horse number on the card on screen, 0 when it is not there.
    int rowOf(int number) const
    {
        for (int row = 2; row <= m_card->rowCount(); ++row) {
            // Text that is not a number reads as 0, so the horse code is checked too, to pass over
            // rows that hold no horse.
            if (horseNumber(row) == number && !horseCode(row).isEmpty())
                return row;
        }
        return 0;
    }

    // Clicks the 印 cell of a row and picks an entry of the menu it opens.
    void pickFromMarkMenu(int row, int entry)
    {
        test::clickCell(*m_card, card_column::UserMark, row);
        QMenu* menu = nullptr;
        // The click returns while the menu is still open, so the menu is picked up here as the
        // active popup.
        EXPECT_SOON((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())), 2000);
        ASSERT_TRUE(menu);
        ASSERT_EQ(menu->objectName(), QStringLiteral("userMarkMenu"));
        // value() gives null for an entry past the end, so a menu that is too short fails at the
        // next line instead of reading out of range.
        QAction* action = menu->actions().value(entry);
        ASSERT_TRUE(action);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        // An open popup would catch the next click meant for the card, so the helper waits until
        // it has closed.
        EXPECT_SOON(!QApplication::activePopupWidget(), 2000);
    }

    void focusCardOnRow(int row)
    {
        // The number cell makes the row current without opening the mark menu, as a click in the 印
        // column would.
        test::clickCell(*m_card, card_column::Umaban, row);
        m_card->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(window().display().CurRno() > 0, true);
    }

    void importTheDayAgain() { ASSERT_TRUE(test::importDemoDayIntoDesktop(*m_session, m_options)); }
};

TEST_F(UserMarksOnTheCard, AClickOnTheMarkCellOffersTheMarksAndThePickedOneIsShownAndStored)
{
    // The order matters: row 2 goes from ◎ to △, which tests replacing a mark, and row 3 gets ×
    // before entry 6 clears it.
    const struct {
        int row;
        int entry; // of the menu: ◎ ○ ▲ △ ☆ ×, then 印を消す
        const char16_t* mark;
    } picks[] = {{2, 0, u"◎"}, {3, 5, u"×"}, {2, 3, u"△"}, {3, 6, u""}};
    for (const auto& pick : picks) {
        ASSERT_NO_FATAL_FAILURE(pickFromMarkMenu(pick.row, pick.entry));
        EXPECT_EQ(shownMark(pick.row), QString::fromUtf16(pick.mark)) << "row " << pick.row;
        EXPECT_EQ(storedMark(pick.row), QString::fromUtf16(pick.mark)) << "row " << pick.row;
    }
    EXPECT_TRUE(m_messenger.messages.isEmpty());
}

TEST_F(UserMarksOnTheCard, DigitKeysMarkTheCurrentRunnerAndZeroOrDeleteClearIt)
{
    ASSERT_NO_FATAL_FAILURE(focusCardOnRow(3));
    // All keys go to the same runner, so each press starts from the mark before it: 0 clears the ×
    // of 6, Delete clears the ▲ of 3, and 7, which has no mark, must leave the ☆ of 5.
    const struct {
        Qt::Key key;
        const char16_t* mark;
    } presses[] = {{Qt::Key_1, u"◎"},     {Qt::Key_6, u"×"}, {Qt::Key_0, u""}, {Qt::Key_3, u"▲"},
                   {Qt::Key_Delete, u""}, {Qt::Key_5, u"☆"}, {Qt::Key_7, u"☆"}};
    for (const auto& press : presses) {
        QTest::keyClick(m_card, press.key);
        EXPECT_EQ(shownMark(3), QString::fromUtf16(press.mark)) << "key " << press.key;
        EXPECT_EQ(storedMark(3), QString::fromUtf16(press.mark)) << "key " << press.key;
    }
    EXPECT_EQ(shownMark(2), QString()) << "only the current runner";
}

TEST_F(UserMarksOnTheCard, MarksAreShownAgainAfterAnotherRaceAndAfterTheDayIsImportedAgain)
{
    ASSERT_NO_FATAL_FAILURE(focusCardOnRow(2));
    QTest::keyClick(m_card, Qt::Key_2);
    // The horse number is kept, not the row, and the row is looked up anew after each redraw.
    const int number = horseNumber(2);
    ASSERT_EQ(shownMark(2), QStringLiteral("○"));

    ASSERT_NO_FATAL_FAILURE(drawRace(1));
    EXPECT_EQ(shownMark(rowOf(number)), QString()) << "another race, other marks";
    ASSERT_NO_FATAL_FAILURE(drawRace(0));
    EXPECT_EQ(shownMark(rowOf(number)), QStringLiteral("○"));

    ASSERT_NO_FATAL_FAILURE(importTheDayAgain());
    ASSERT_NO_FATAL_FAILURE(drawRace(0));
    ASSERT_NE(rowOf(number), 0);
    EXPECT_EQ(shownMark(rowOf(number)), QStringLiteral("○"));
}

TEST_F(UserMarksOnTheCard, ANoteTypedInTheRunnerPanelIsStoredAndSignedOnTheCard)
{
    // Notes are stored by horse code, so the code is read up front and used to fetch the note from
    // the session.
    const QString code = horseCode(2);
    test::clickCell(*m_card, card_column::Detail, 2);
    auto* note = find<QLineEdit>("horseNote");
    ASSERT_TRUE(note && note->isVisible());
    EXPECT_EQ(note->text(), QString());

    const struct {
        const char16_t* typed;
        bool withSaveButton;
    } entries[] = {{u"次走も狙う", false}, {u"重馬場で見直し", true}};
    for (const auto& entry : entries) {
        const QString text = QString::fromUtf16(entry.typed);
        note->setFocus(Qt::OtherFocusReason);
        // The committed text replaces the selection; without it the second note would be added to
        // the first.
        note->selectAll();
        // Japanese comes from the input method as committed text.
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QApplication::sendEvent(note, &typed);
        if (entry.withSaveButton)
            test::clickButton(window(), QStringLiteral("horseNoteSave"));
        else
            QTest::keyClick(note, Qt::Key_Return);
        EXPECT_EQ(workflow::noteOfHorse(m_session->state, code), text);
        EXPECT_TRUE(shownMark(2).endsWith(QStringLiteral("✎"))) << shownMark(2).toStdString();
        // The item is addressed from 0, so index 1 is the runner that the helpers call row 2.
        EXPECT_TRUE(m_card->item(1, card_column::Name - 1)->toolTip().endsWith(text));
    }

    // Another race and back: the sign and the note are drawn again, and the
    // panel shows the note.
    ASSERT_NO_FATAL_FAILURE(drawRace(1));
    ASSERT_NO_FATAL_FAILURE(drawRace(0));
    // This runner has a note but no mark, so the cell holds the sign alone.
    EXPECT_EQ(shownMark(2), QStringLiteral("✎"));
    EXPECT_TRUE(m_card->item(1, card_column::Name - 1)->toolTip().endsWith(QStringLiteral("重馬場で見直し")));
    test::clickCell(*m_card, card_column::Detail, 2);
    EXPECT_EQ(note->text(), QStringLiteral("重馬場で見直し"));
    EXPECT_TRUE(m_messenger.messages.isEmpty());
}

TEST_F(UserMarksOnTheCard, AHistoryThatCannotBeWrittenOrARunningJobGiveAMessageAndChangeNothing)
{
    ASSERT_NO_FATAL_FAILURE(focusCardOnRow(2));
    // The mark is set from inside the job, so a job is certain to be running at that moment,
    // without any timing. The attempt must leave one message and no mark.
    window().actions().job(QStringLiteral("テストの処理"),
                           [&] { window().display().markRunner(2, QStringLiteral("◎")); });
    EXPECT_EQ(shownMark(2), QString());
    EXPECT_EQ(storedMark(2), QString());
    ASSERT_EQ(m_messenger.messages.size(), 1);

    // A folder where the history's file should be.
    const QString history = m_session->state.folders.historyPath();
    // The file has to go first, as a folder cannot be made where a file stands; SQLite then cannot
    // open the path as a database.
    QFile::remove(history);
    ASSERT_TRUE(QDir().mkpath(history));
    QTest::keyClick(m_card, Qt::Key_1);
    EXPECT_EQ(shownMark(2), QString());
    // The count includes the message from the running job, so the failed write adds exactly one.
    EXPECT_EQ(m_messenger.messages.size(), 2);
    EXPECT_TRUE(m_card->isVisible()) << "the window stays usable";
}

// Every mark is drawn white on the black 印 column, the thin rings of ◎ as
// well as the filled ▲: its brightest pixels are white, not a grey blur.
TEST_F(UserMarksOnTheCard, EveryMarkIsDrawnWhiteOnTheBlackColumn)
{
    // In the order of the menu.
    const struct {
        const char16_t* mark;
    } marks[] = {{u"◎"}, {u"○"}, {u"▲"}, {u"△"}, {u"☆"}, {u"×"}};
    // One mark a runner, as many as the race has runners (◎ first).
    const int runners = std::min<int>(std::size(marks), lastRunnerRow() - 1);
    // Three runners are the least that bring both the thin rings of ◎ and ○ and the filled ▲ into
    // the picture.
    ASSERT_GE(runners, 3);
    int row = 2;
    for (const auto& mark : std::span(marks).first(runners)) {
        // The span views the array itself, so the address difference is the mark's index, which is
        // also its menu entry: ▲ gives 2.
        ASSERT_NO_FATAL_FAILURE(pickFromMarkMenu(row, int(&mark - marks)));
        ASSERT_EQ(shownMark(row), QString::fromUtf16(mark.mark)) << "row " << row;
        ++row;
    }
    // Without focus the table paints no focus frame on the current cell, which could add bright
    // pixels of its own.
    m_card->clearFocus();
    QCoreApplication::processEvents();
    const QImage card = m_card->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The grabbed image is in device pixels: at 150 % a card 800 wide gives 1200, ratio 1.5, and a
    // cell starting at 40 is read from 60.
    const double ratio = card.width() / double(m_card->width());
    const QPoint viewport = m_card->viewport()->geometry().topLeft();
    row = 2;
    for (const auto& mark : std::span(marks).first(runners)) {
        // visualRect counts from the viewport's corner, but the picture covers the whole table
        // with its frame, so the rectangle is shifted by the viewport's position.
        const QRect cell =
            m_card->visualRect(m_card->model()->index(row - 1, card_column::UserMark - 1)).translated(viewport);
        int brightest = 0;
        // The last pixel row and column are left out because the grid line lies there: at ratio 1
        // a cell from 20 to 39 is read up to 38.
        for (int y = int(cell.top() * ratio); y < int((cell.bottom() + 1) * ratio) - 1; ++y) {
            for (int x = int(cell.left() * ratio); x < int((cell.right() + 1) * ratio) - 1; ++x) {
                const QColor pixel = card.pixelColor(x, y);
                // The weakest channel counts, so only a pixel near white scores high: pure yellow
                // gives 0 and a grey of 160 gives 160, both under the 240 asked for below.
                brightest = std::max(brightest, std::min({pixel.red(), pixel.green(), pixel.blue()}));
            }
        }
        EXPECT_GE(brightest, 0xF0) << QString::fromUtf16(mark.mark).toStdString() << " at its brightest " << brightest;
        ++row;
    }
    test::saveScreenshot(*m_card, QStringLiteral("card_every_user_mark"));
}

} // namespace
