// The main window on the screen it opens on (run on a large screen, a
// laptop's and a small one, each at 100 % and 150 %): it opens within the
// screen's available area, every control can be reached, no cell is cut,
// the card grows with the window and the window opens at the size last used.

#include "app/main_form_growth.h"
#include "app/settings.h"
#include "app/ui/desktop.h"
#include "app/ui/main_window.h"
#include "display/race_card.h"
#include "display/ui/cell_text.h"
#include "display/ui/frozen_columns.h"
#include "display/ui/grid_painter.h"
#include "support/artifacts.h"
#include "support/recording_messenger.h"
#include "support_gui/demo_desktop.h"
#include "support_gui/grid_clicks.h"
#include "support_gui/modal_dialog.h"
#include "support_gui/readability.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>

using namespace tarbek;

namespace {

// Checks the main window's geometry on the screen the test runs on, with a race open so that the
// card has contents. Expected sizes are derived from the screen, the viewport and the form's
// design size, so the same tests hold for large and small screens. After a resize the events are
// handled before anything is measured, because the card and the scroll ranges follow the window in
// its layout. The reachability check is shared by the opening, larger and smaller states.
class WindowFit : public ::testing::Test {
protected:
    void SetUp() override
    {
        demo::DemoDayOptions options;
        options.venues = 2;
        options.racesPerVenue = 4;
        options.maxRunners = 18;
        options.fullDay = true;
        // A set seed, with the other options, keeps the generated day the same from run to run.
        options.seed = 11;
        m_session = test::startDesktopWithDemoDay(m_install.path(), m_settings, m_messenger, options);
        ASSERT_TRUE(m_session);
        // Frame and viewport sizes are reliable only once the window system has shown the window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
        m_card = window().findChild<QTableWidget*>(QStringLiteral("Spread1V2"));
        ASSERT_TRUE(m_card);
        QTest::mouseClick(window().findChild<QPushButton*>(QStringLiteral("OptRace_0")), Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    app::ui::MainWindow& window() { return *m_session->window; }
    QScrollArea& form() { return *window().formScroll(); }

    // Every control of the client area that shows, by object name.
    QList<QWidget*> shownControls()
    {
        QList<QWidget*> controls;
        // Direct children only: a widget inside a grid or panel moves with its parent, and its
        // position is relative to that parent and not to the form.
        for (QWidget* child : window().clientArea()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisibleTo(window().clientArea()) && !child->objectName().isEmpty())
                controls << child;
        }
        return controls;
    }

    // The client area's controls can each be scrolled into view whole.
    void expectEveryControlReachable(const char* when)
    {
        QWidget* client = window().clientArea();
        QWidget* viewport = form().viewport();
        // The range has to be exactly what does not fit: a client 1000 wide in a viewport of 700
        // gives 300, and one that fits gives 0.
        EXPECT_EQ(form().horizontalScrollBar()->maximum(), std::max(0, client->width() - viewport->width())) << when;
        EXPECT_EQ(form().verticalScrollBar()->maximum(), std::max(0, client->height() - viewport->height())) << when;
        for (QWidget* control : shownControls()) {
            const QString name = control->objectName();
            EXPECT_TRUE(client->rect().contains(control->geometry()))
                << name.toStdString() << " outside the form, " << when;
            // Scrolled as a user would, with the form's scroll bars.
            const auto bringIntoView = [](QScrollBar* bar, int start, int length, int view) {
                if (start < bar->value())
                    bar->setValue(start);
                else if (start + length > bar->value() + view)
                    bar->setValue(start + length - view);
            };
            bringIntoView(form().horizontalScrollBar(), control->x(), control->width(), viewport->width());
            bringIntoView(form().verticalScrollBar(), control->y(), control->height(), viewport->height());
            const QRect shown(control->mapTo(viewport, QPoint(0, 0)), control->size());
            // A control larger than the viewport cannot be shown whole, so only its place within
            // the form is checked.
            if (control->width() <= viewport->width() && control->height() <= viewport->height()) {
                EXPECT_TRUE(viewport->rect().contains(shown)) << name.toStdString() << " out of reach, " << when;
            }
        }
        // Back to the start, so that later checks and pictures are not taken from a scrolled form.
        form().horizontalScrollBar()->setValue(0);
        form().verticalScrollBar()->setValue(0);
    }

    QTemporaryDir m_install;
    QTemporaryDir m_config;
    app::UserSettings m_settings{m_config.path()};
    test::RecordingMessenger m_messenger;
    std::unique_ptr<app::ui::DesktopSession> m_session;
    QTableWidget* m_card = nullptr;
};

TEST_F(WindowFit, OpensWithinTheScreenWithEveryControlInReachAndNoCellCut)
{
    const QRect available = window().screen()->availableGeometry();
    EXPECT_TRUE(available.contains(window().frameGeometry()))
        << "frame " << window().frameGeometry().width() << "×" << window().frameGeometry().height() << " on "
        << available.width() << "×" << available.height();
    expectEveryControlReachable("on opening");
    // The joined list is compared with an empty text, so that a failure prints the cut cells
    // themselves.
    EXPECT_EQ(test::cutCellsOfWindow(window()).join(u'\n').toStdString(), "");
    test::saveScreenshot(window(), QStringLiteral("main_window") + test::screenSuffix());

    // Where the screen has room, the window opens large enough for the whole
    // card: every column of a runner's row and every row in view.
    const QSize preferred = window().property("preferredClientSize").toSize();
    // On a narrower screen the card may scroll, so the check applies only where the preferred
    // width was reached.
    if (form().viewport()->width() >= preferred.width()) {
        EXPECT_EQ(m_card->horizontalScrollBar()->maximum(), 0) << "a whole row in view";
        EXPECT_EQ(form().horizontalScrollBar()->maximum(), 0);
    }
    // Does not depend on the window's own preferred size, so a preferred size that is too small
    // cannot hide a cut card on a large screen.
    if (window().screen()->availableGeometry().width() >= 1900) {
        EXPECT_EQ(m_card->horizontalScrollBar()->maximum(), 0) << "a large screen shows the whole card row";
    }
}

TEST_F(WindowFit, TheCardScrolledFullyRightEndsAtItsLastWholeColumn)
{
    QScrollBar* sideways = m_card->horizontalScrollBar();
    sideways->setValue(sideways->maximum());
    QCoreApplication::processEvents();
    const QHeaderView* header = m_card->horizontalHeader();
    int lastColumn = -1;
    for (int visual = header->count() - 1; visual >= 0 && lastColumn < 0; --visual) {
        if (!m_card->isColumnHidden(header->logicalIndex(visual)))
            lastColumn = header->logicalIndex(visual);
    }
    ASSERT_GE(lastColumn, 0);
    EXPECT_LE(m_card->columnViewportPosition(lastColumn) + m_card->columnWidth(lastColumn),
              m_card->viewport()->width());
    // Beside the frozen columns a scrolled column starts right at their edge:
    // none shows only a strip of its colour there.
    const display::ui::FrozenColumns* frozen = display::ui::FrozenColumns::of(*m_card);
    ASSERT_TRUE(frozen);
    const int edge = frozen->isVisible() ? frozen->width() : 0;
    QStringList cut;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (m_card->isColumnHidden(column) || frozen->isFrozen(column))
            continue;
        const int left = m_card->columnViewportPosition(column);
        const int right = left + m_card->columnWidth(column);
        if (right > edge && left < edge)
            cut << QStringLiteral("%1 (%2 of %3 px shown)")
                       .arg(test::cellText(*m_card, column + 1, 1))
                       .arg(right - edge)
                       .arg(m_card->columnWidth(column));
    }
    EXPECT_EQ(cut.join(u' ').toStdString(), "") << "columns cut at the frozen columns' edge";
    EXPECT_EQ(test::cutCellsOfWindow(window()).join(u'\n').toStdString(), "");
    test::saveScreenshot(window(), QStringLiteral("card_scrolled_right") + test::screenSuffix());
}

TEST_F(WindowFit, TheCardGrowsWithTheWindowAndSmallerTheFormScrolls)
{
    const QRect cardAtDesign(9, 105, 695, 318);
    // Larger than the design: the card takes the extra room, the bet grid
    // stays beside it.
    window().resize(1400, 900);
    QCoreApplication::processEvents();
    const QSize client = window().clientArea()->size();
    // Makes sure the window really became larger than the design; otherwise the growth below would
    // prove nothing.
    ASSERT_GE(client.width(), 1300);
    // All extra width and height goes to the card: a client 600 wider and 300 higher than the
    // design makes the card 600 wider and 300 higher.
    EXPECT_EQ(m_card->size(), cardAtDesign.size() + (client - app::kMainFormDesignSize));
    const QWidget* bets = window().findChild<QWidget*>(QStringLiteral("vaSpread1"));
    // The gap to the bet grid stays at its design value, 736 - 704 = 32 pixels.
    EXPECT_EQ(bets->x() - (m_card->x() + m_card->width()), 736 - (9 + 695));
    expectEveryControlReachable("larger");

    // Smaller: the form keeps its design and scrolls.
    window().resize(700, 420);
    QCoreApplication::processEvents();
    // Below the design size the client area stops shrinking, and the scroll bars make up the
    // difference.
    EXPECT_EQ(window().clientArea()->size(), app::kMainFormDesignSize);
    EXPECT_EQ(m_card->geometry(), cardAtDesign);
    EXPECT_GT(form().horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(form().verticalScrollBar()->maximum(), 0);
    expectEveryControlReachable("smaller");
}

// Maximised, the card's rows grow to fill its frame: below its last row
// there is no blank larger than two of its rows.
TEST_F(WindowFit, MaximisedTheCardsRowsFillItsFrame)
{
    const QSize before = m_card->size();
    window().showMaximized();
    // A failed QTRY_* would only return from the test: the waits are checked here.
    ASSERT_TRUE(QTest::qWaitFor([this] { return window().isMaximized(); }, 5000));
    // On a small screen the window already filled it: the card keeps its size.
    static_cast<void>(QTest::qWaitFor([&] { return m_card->size() != before; }, 500));
    QCoreApplication::processEvents();
    const int rows = m_card->verticalHeader()->length();
    const int room = m_card->viewport()->height();
    const int runnerRow = m_card->rowHeight(1);
    EXPECT_LE(room - rows, 2 * runnerRow) << "rows " << rows << " px in a view " << room << " px high";
    EXPECT_EQ(m_card->verticalScrollBar()->maximum(), std::max(0, rows - room)) << "every row in view or in reach";
    EXPECT_EQ(test::cutCellsOfWindow(window()).join(u'\n').toStdString(), "");
    test::saveScreenshot(window(), QStringLiteral("main_window_maximised") + test::screenSuffix());
}

// The runner panel opens with all of it in view, its buttons at its bottom
// too, the form scrolled to it where the window is lower than the form.
TEST_F(WindowFit, TheRunnerPanelOpensWholeInView)
{
    test::clickCell(*m_card, display::card_column::Detail, 2);
    auto* panel = window().findChild<QWidget*>(QStringLiteral("SSFrame1"));
    ASSERT_TRUE(panel);
    ASSERT_TRUE(QTest::qWaitFor([panel] { return panel->isVisible(); }, 5000));
    QCoreApplication::processEvents();
    QWidget* viewport = form().viewport();
    const auto inView = [viewport](const QWidget* widget) {
        return viewport->rect().contains(QRect(widget->mapTo(viewport, QPoint(0, 0)), widget->size()));
    };
    if (panel->height() <= viewport->height() && panel->width() <= viewport->width()) {
        EXPECT_TRUE(inView(panel)) << "panel at " << panel->mapTo(viewport, QPoint(0, 0)).y() << ", " << panel->height()
                                   << " px high in a view " << viewport->height() << " px high";
    }
    for (const char* name : {"SSCommand1", "raceOddsButton", "horseNoteSave", "horseNote"}) {
        const auto* control = panel->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_TRUE(control) << name;
        EXPECT_TRUE(inView(control)) << name << " out of view";
    }
    test::saveScreenshot(window(), QStringLiteral("runner_panel") + test::screenSuffix());

    // Without odds downloaded the odds page says so, its 「単勝」 whole on
    // one line, as the button's caption reads.
    auto* pages = panel->findChild<QTabWidget*>(QStringLiteral("runnerPages"));
    ASSERT_TRUE(pages);
    auto* odds = pages->findChild<QWidget*>(QStringLiteral("runnerOddsChart"));
    ASSERT_TRUE(odds);
    pages->setCurrentWidget(odds);
    QCoreApplication::processEvents();
    const QLabel* empty = nullptr;
    for (const QLabel* label : odds->findChildren<QLabel*>()) {
        if (label->isVisible() && !label->text().isEmpty())
            empty = label;
    }
    ASSERT_TRUE(empty) << "the odds page says why it is empty";
    QStringList lines;
    for (const QString& paragraph : empty->text().split(u'\n')) {
        QTextLayout layout(paragraph, empty->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(empty->contentsRect().width());
            lines << paragraph.mid(line.textStart(), line.textLength()).remove(QChar(0x2060));
        }
        layout.endLayout();
    }
    const QString caption = QString::fromUtf16(u"「単勝」");
    EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [&](const QString& l) { return l.contains(caption); }))
        << lines.join(u'|').toStdString();
    test::saveScreenshot(*panel, QStringLiteral("runner_panel_odds_page") + test::screenSuffix());
}

// The dialogs of the menu open within the screen's available area; where it
// is lower than a dialog's design, the dialog's client area scrolls, every
// part of it in reach.
TEST_F(WindowFit, TheMenusDialogsFitTheScreenOrScroll)
{
    const struct {
        const char* action;
        const char* dialog;
    } dialogs[] = {{"syutuba", "DataSiji_frm"}, {"seiseki", "SeisekiSiji_frm"}, {"FileOutput", "FileOut_frm"}};
    const QRect available = window().screen()->availableGeometry();
    for (const auto& d : dialogs) {
        bool answered = false;
        test::answerModalDialog([&] { window().findChild<QAction*>(d.action)->trigger(); },
                                [&](QWidget& dialog) {
                                    answered = true;
                                    ASSERT_EQ(dialog.objectName(), d.dialog);
                                    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isVisible(); }, 5000));
                                    EXPECT_TRUE(available.contains(dialog.frameGeometry()))
                                        << d.dialog << " frame at " << dialog.frameGeometry().y() << ", "
                                        << dialog.frameGeometry().height() << " px high on " << available.height();
                                    auto* scroll = dialog.findChild<QScrollArea*>(QStringLiteral("clientScroll"));
                                    ASSERT_TRUE(scroll) << d.dialog;
                                    const QWidget* client = scroll->widget();
                                    ASSERT_TRUE(client && client->objectName() == "clientArea") << d.dialog;
                                    EXPECT_EQ(client->size(), QSize(640, 480)) << d.dialog;
                                    // The scroll bars settle once the dialog has its size.
                                    const auto settled = [&] {
                                        return scroll->verticalScrollBar()->maximum() ==
                                                   std::max(0, client->height() - scroll->viewport()->height()) &&
                                               scroll->horizontalScrollBar()->maximum() ==
                                                   std::max(0, client->width() - scroll->viewport()->width());
                                    };
                                    EXPECT_TRUE(QTest::qWaitFor(settled, 5000))
                                        << d.dialog << ": scroll range " << scroll->verticalScrollBar()->maximum()
                                        << " for " << client->height() << " px in " << scroll->viewport()->height();
                                    if (dialog.height() < client->height()) {
                                        EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << d.dialog;
                                    }
                                    test::saveScreenshot(dialog, QString::fromLatin1(d.dialog) + test::screenSuffix());
                                    static_cast<QDialog&>(dialog).reject();
                                });
        EXPECT_TRUE(answered) << d.dialog;
    }
}

TEST_F(WindowFit, OpensAtTheSizeLastUsed)
{
    const QSize room = window().screen()->availableGeometry().size();
    // The margins leave room for the window frame. An area of 1366 × 728 gives 1000 × 560, and one
    // of 1000 × 600 gives 960 × 520.
    const QSize chosen(std::min(room.width() - 40, 1000), std::min(room.height() - 80, 560));
    window().resize(chosen);
    QCoreApplication::processEvents();
    window().close();
    // The old session has to end before the new one starts. A plain assignment would build the
    // second session while the first still existed. From here on m_card points into a destroyed
    // window and must not be used.
    m_session.reset();

    int status = -1;
    m_session = app::ui::startDesktop(m_install.path(), m_settings, m_messenger, &status);
    ASSERT_TRUE(m_session) << status;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    // size() leaves the frame out, as resize() did, so the two compare directly; the frame is
    // checked on the next line.
    EXPECT_EQ(window().size(), chosen);
    EXPECT_TRUE(window().screen()->availableGeometry().contains(window().frameGeometry()));
}

// The current row is marked on the grid lines around it, never over its
// text: a card row has about half a pixel to spare above and below its kana
// and digits. Compared pixel by pixel, the card with one runner current and
// with another, at this screen's scale.
TEST_F(WindowFit, TheCurrentRowIsMarkedOnItsGridLinesNeverOverItsText)
{
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    m_card->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_card->selectionModel()->isRowSelected(1); }, 5000));
    const auto grabCard = [this] {
        QCoreApplication::processEvents();
        return m_card->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage firstCurrent = grabCard();
    test::saveScreenshot(window(), QStringLiteral("card_current_row") + test::screenSuffix());
    for (int step = 0; step < 3; ++step)
        QTest::keyClick(m_card, Qt::Key_Down);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_card->selectionModel()->isRowSelected(4); }, 5000));
    const QImage fourthCurrent = grabCard();
    ASSERT_EQ(firstCurrent.size(), fourthCurrent.size());

    const double ratio = firstCurrent.width() / static_cast<double>(m_card->width());
    const QPoint viewport = m_card->viewport()->geometry().topLeft();
    // In the grab's pixels: a rectangle of the card's viewport.
    const auto inGrab = [&](const QRect& rect) {
        const QRectF logical(rect.translated(viewport));
        return QRectF(logical.topLeft() * ratio, logical.size() * ratio);
    };
    QList<QRectF> texts;
    QList<QRectF> buttons;
    for (int row = 0; row < m_card->rowCount(); ++row) {
        for (int column = 0; column < m_card->columnCount(); ++column) {
            if (m_card->isColumnHidden(column))
                continue;
            const QRect cell = m_card->visualRect(m_card->model()->index(row, column));
            // The current runner's buttons light up whole, by design.
            if (display::ui::isPressableButton(*m_card, column + 1, row + 1))
                buttons << inGrab(cell);
            else
                texts << inGrab(display::ui::cellTextArea(display::ui::cellInsideGridLines(cell)));
        }
    }
    QStringList overText;
    int changed = 0;
    for (int y = 0; y < firstCurrent.height(); ++y) {
        for (int x = 0; x < firstCurrent.width(); ++x) {
            if (firstCurrent.pixel(x, y) == fourthCurrent.pixel(x, y))
                continue;
            const QPointF centre(x + 0.5, y + 0.5);
            const auto holds = [&centre](const QRectF& rect) { return rect.contains(centre); };
            if (std::any_of(buttons.cbegin(), buttons.cend(), holds))
                continue;
            ++changed;
            if (std::any_of(texts.cbegin(), texts.cend(), holds) && overText.size() < 10)
                overText << QStringLiteral("(%1, %2)").arg(x).arg(y);
        }
    }
    EXPECT_GT(changed, 2 * ratio * m_card->viewport()->width()) << "the marks of both rows show";
    EXPECT_EQ(overText.join(u' ').toStdString(), "") << "pixels of the mark inside a cell's text area";
    test::saveScreenshot(*m_card, QStringLiteral("card_fourth_runner_current") + test::screenSuffix());
}

} // namespace
