// The desktop used from the keyboard: Escape closes every dialog and the help
// window, and the focus then goes back to the race the user was at.

#include "app/settings.h"
#include "app/ui/desktop.h"
#include "app/ui/help_window.h"
#include "app/ui/main_window.h"
#include "demo/demo_day.h"
#include "display/race_card.h"
#include "support/recording_messenger.h"
#include "support_gui/demo_desktop.h"
#include "support_gui/grid_clicks.h"
#include "support_gui/modal_dialog.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace tarbek;

namespace {

// Members are destroyed in reverse order, so the session goes first, while the settings, the
// messenger and the temporary folders it was started with still exist.
class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        demo::DemoDayOptions options;
        // One venue with three races is enough for OptRace_2, whose number counts from zero, to be
        // a race of the card.
        options.venues = 1;
        options.racesPerVenue = 3;
        options.maxRunners = 8;
        m_session = test::startDesktopWithDemoDay(m_install.path(), m_settings, m_messenger, options);
        // The helpers below dereference the session, so a failed start has to end the test here.
        ASSERT_TRUE(m_session);
        window().activateWindow();
    }

public:
    // Public because the tests' lambdas reach it through a KeyboardTest reference, which protected
    // access from a derived test class does not allow.
    app::ui::MainWindow& window() { return *m_session->window; }
    template <typename Widget> Widget* find(const char* name)
    {
        return window().findChild<Widget*>(QString::fromLatin1(name));
    }

protected:
    // Escape as the keyboard gives it: to the widget with the focus, which
    // passes it on when it has no use for it.
    static void pressEscape(QWidget& window)
    {
        // focusWidget() is null when no child of the window has taken the focus; the key then goes
        // to the window itself.
        QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
        QTest::keyClick(target, Qt::Key_Escape);
    }

    QTemporaryDir m_install;
    QTemporaryDir m_config;
    // Reads the path of m_config while it is constructed, so m_config must be declared above it.
    app::UserSettings m_settings{m_config.path()};
    test::RecordingMessenger m_messenger;
    std::unique_ptr<app::ui::DesktopSession> m_session;
};

TEST_F(KeyboardTest, EscapeClosesEveryDialogAndTheFocusGoesBackToTheSelectedRace)
{
    // Each action blocks in its dialog's own event loop, so it is kept as a function and run later
    // by answerModalDialog, together with the answer that ends it.
    const struct {
        const char* what;
        std::function<void(KeyboardTest&)> open;
    } dialogs[] = {
        {"出馬表読込", [](KeyboardTest& t) { t.find<QAction>("syutuba")->trigger(); }},
        {"成績取込", [](KeyboardTest& t) { t.find<QAction>("seiseki")->trigger(); }},
        {"ファイル出力", [](KeyboardTest& t) { t.find<QAction>("FileOutput")->trigger(); }},
        {"成績検証", [](KeyboardTest& t) { t.find<QAction>("kensyo")->trigger(); }},
        {"ユーザー設定 (a jockey on the card)",
         [](KeyboardTest& t) { test::clickCell(*t.find<QTableWidget>("Spread1V2"), display::card_column::Jockey, 2); }},
    };
    // The third race is chosen so that a focus that merely falls back to the first race button is
    // noticed.
    auto* race = find<QPushButton>("OptRace_2");
    QTest::mouseClick(race, Qt::LeftButton);
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(dialog.what);
        // Somewhere else first, as after typing the INET-ID.
        find<QWidget>("TextID")->setFocus(Qt::OtherFocusReason);
        // Set inside the answer, right after the key, because the dialog may no longer exist once
        // the action has returned.
        bool closedByEscape = false;
        test::answerModalDialog([&] { dialog.open(*this); },
                                [&](QWidget& shown) {
                                    pressEscape(shown);
                                    closedByEscape = !shown.isVisible();
                                });
        EXPECT_TRUE(closedByEscape);
        // The selection has to survive as well as the focus: opening and leaving a dialog must not
        // choose another race.
        EXPECT_TRUE(race->isChecked());
        // The widget that has the focus whenever the main window is active.
        EXPECT_EQ(window().focusWidget(), race)
            << (window().focusWidget() ? window().focusWidget()->objectName().toStdString() : "nothing");
    }
}

TEST_F(KeyboardTest, TheHelpWindowClosesWithEscapeOrItsCloseButton)
{
    const QString help = m_install.path() + "/help";
    // The viewer reads its pages from the help folder of the installation, which is a new
    // temporary folder here, so the shipped pages are copied in first.
    QDir().mkpath(help);
    for (const QString& page : QDir(TARBEK_HELP_SOURCE).entryList(QDir::Files))
        QFile::copy(QStringLiteral(TARBEK_HELP_SOURCE) + u'/' + page, help + u'/' + page);

    // Two ways to close, each tried on a freshly opened window. An ASSERT inside one of these
    // lambdas leaves only the lambda, and the loop below goes on to its own check.
    const std::function<void(app::ui::HelpWindow&)> closers[] = {
        [](app::ui::HelpWindow& viewer) { pressEscape(viewer); },
        [](app::ui::HelpWindow& viewer) {
            auto* close = viewer.findChild<QPushButton*>("helpClose");
            ASSERT_TRUE(close);
            EXPECT_EQ(close->text(), QString::fromUtf16(u"閉じる"));
            QTest::mouseClick(close, Qt::LeftButton);
        },
    };
    for (const auto& close : closers) {
        find<QAction>("HELP")->trigger();
        app::ui::HelpWindow* viewer = nullptr;
        // The help window is searched among the top-level windows, not the children of the main
        // window. Only a visible one counts, since the one closed in the first round may still
        // exist, hidden.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<app::ui::HelpWindow*>(widget); found && found->isVisible())
                viewer = found;
        }
        ASSERT_TRUE(viewer);
        viewer->activateWindow();
        // Closing may delete the window or only hide it. The QPointer turns null on deletion, so
        // the check below can accept both without touching a dead object.
        QPointer<app::ui::HelpWindow> watched(viewer);
        close(*viewer);
        EXPECT_TRUE(!watched || !watched->isVisible());
    }
}

} // namespace
