// The main form's typed controls: each holds the control of its object name,
// and every name the placement tables place is a control of the form, so
// that a renamed control fails here rather than staying unplaced or unwired.

#include "app/main_form_layout.h"
#include "app/ui/desktop.h"
#include "app/ui/main_form.h"
#include "app/ui/main_window.h"
#include "support/recording_messenger.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tarbek;

namespace {

// Starts the real desktop on empty temporary folders, so the form under test is the one the
// program builds. The session is declared last and so destroyed before everything it was started
// with.
class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        int status = -1;
        m_session = app::ui::startDesktop(m_install.path(), m_settings, m_messenger, &status);
        ASSERT_TRUE(m_session);
    }

    // Refers into the window owned by the session, so the result is valid only as long as
    // m_session is.
    const app::ui::MainForm& form() const { return m_session->window->form(); }

    // The one widget of the window with that object name.
    QWidget* onlyWidgetNamed(const QString& name) const
    {
        // A missing name and a name used twice both give null. The callers compare the result with
        // a control they know is not null, so either case fails the test.
        const QList<QWidget*> found = m_session->window->findChildren<QWidget*>(name);
        return found.size() == 1 ? found.first() : nullptr;
    }

    QTemporaryDir m_install;
    QTemporaryDir m_config;
    app::UserSettings m_settings{m_config.path()};
    test::RecordingMessenger m_messenger;
    std::unique_ptr<app::ui::DesktopSession> m_session;
};

TEST_F(MainFormTest, EachTypedControlIsTheOneWidgetOfItsName)
{
    const app::ui::MainForm& f = form();
    // Pairs each typed member with the object name it must have. lblStatus stands here three times
    // because the online part, the recomputation part and the form itself share that one label.
    QList<std::pair<QWidget*, QString>> controls = {
        {f.picture, "Picture1"},
        {f.venueFrame, "Frame1"},
        {f.raceFrame, "Frame3"},
        {f.race.blindfold, "SSCheck1"},
        {f.race.meetingDate, "Lblkaisaibi"},
        {f.race.postTime, "Label4"},
        {f.race.showPayouts, "SSCommand2"},
        {f.race.card, "Spread1V2"},
        {f.race.development, "vaSpread7"},
        {f.race.suggestions, "vaSpread1"},
        {f.race.payouts, "Spread3V2"},
        {f.race.training, "vaSpread2"},
        {f.race.pastRuns, "Spread2"},
        {f.race.runnerViewCaption, "runnerViewCaption"},
        {f.race.forecastNotice, "forecastNotice"},
        {f.race.runnerPanel, "SSFrame1"},
        {f.race.profile, "Spread1"},
        {f.race.totals, "Spread1S"},
        {f.race.closeRunnerPanel, "SSCommand1"},
        {f.inetIdCaption, "Label1_6"},
        {f.online.inetId, "TextID"},
        {f.online.token, "TextZID"},
        {f.online.login, "Command5"},
        {f.online.winOdds, "Command6"},
        {f.online.payouts, "Cmdmodoshi"},
        {f.online.cancel, "CmdCancel"},
        {f.online.autoOdds, "chkAutoOdds"},
        {f.online.autoOddsMinutes, "spnAutoOddsMinutes"},
        {f.online.status, "lblStatus"},
        {f.recomputeFrame, "Frame2"},
        {f.recompute.run, "Command7"},
        {f.recompute.additions, "SSCheck2"},
        {f.recompute.status, "lblStatus"},
        {f.status, "lblStatus"},
        {f.spareCombo, "Combo1"},
    };
    // Array index and name suffix both count from zero: venues[0] is OptKaisai_0. The loop bounds
    // are the display constants, so a larger constant extends the check by itself.
    for (int i = 0; i < display::kVenueButtons; ++i)
        controls.append({f.race.venues[i], QStringLiteral("OptKaisai_%1").arg(i)});
    for (int i = 0; i < display::kRaceButtons; ++i)
        controls.append({f.race.races[i], QStringLiteral("OptRace_%1").arg(i)});
    // The labels count from zero but the buttons from one: i = 3 checks Label1_3 and Command4.
    // Label1_6 and Command5 to Command7 have other roles and are in the table above.
    for (int i = 0; i < 4; ++i) {
        controls.append({f.race.headerLabels[i], QStringLiteral("Label1_%1").arg(i)});
        controls.append({f.spareButtons[i], QStringLiteral("Command%1").arg(i + 1)});
    }
    for (const auto& [control, name] : controls) {
        // Must come before the comparisons: a member left null would equal the null that
        // onlyWidgetNamed gives for a missing or doubled name, and the test would pass.
        ASSERT_TRUE(control) << name.toStdString();
        EXPECT_EQ(control, onlyWidgetNamed(name)) << name.toStdString();
        // The lookup by name has to lead to the same widget as the typed member, because the
        // placement tables know controls only by name.
        EXPECT_EQ(control, f.named(name)) << name.toStdString();
    }
    // Compares counts only: a table added to the client area but not to the form's grids shows up
    // here as a difference of one.
    EXPECT_EQ(f.grids().size(), m_session->window->clientArea()->findChildren<QTableWidget*>().size());
}

TEST_F(MainFormTest, EveryPlacedNameIsAControlOfTheForm)
{
    // Both tables are gathered into one list, since a name has to meet the same conditions whether
    // it is placed in design units or in pixels.
    QStringList names;
    for (const app::DesignPlacement& placement : app::mainFormDesignPlacements())
        names.append(placement.name);
    for (const app::PixelPlacement& placement : app::mainFormPixelPlacements())
        names.append(placement.name);
    for (const QString& name : names) {
        QWidget* control = form().named(name);
        // Stops at the first unknown name, before the null pointer is used for its object name.
        ASSERT_TRUE(control) << name.toStdString();
        EXPECT_EQ(control->objectName(), name);
        EXPECT_EQ(control, onlyWidgetNamed(name)) << name.toStdString();
    }
    // Shows that an unknown name gives null, without which the assertion in the loop would prove
    // nothing.
    EXPECT_EQ(form().named(QStringLiteral("noSuchControl")), nullptr);
}

} // namespace
