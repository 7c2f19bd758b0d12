// The race screen explains its colours where they are: hovering a race button
// shows its race and what its colour means.

#include "app/settings.h"
#include "app/ui/desktop.h"
#include "app/ui/main_window.h"
#include "demo/demo_day.h"
#include "support/artifacts.h"
#include "support/recording_messenger.h"
#include "support_gui/demo_desktop.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace tarbek;

namespace {

// The tooltip window Qt shows, if one is visible.
QLabel* shownToolTip()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible())
            return qobject_cast<QLabel*>(widget);
    }
    return nullptr;
}

// The window with the tooltip drawn over it where the user sees it.
void saveWithToolTip(QWidget& window, QLabel& tip, const QString& name)
{
    QPixmap picture = window.grab();
    QPainter painter(&picture);
    painter.drawPixmap(window.mapFromGlobal(tip.mapToGlobal(QPoint(0, 0))), tip.grab());
    painter.end();
    QLabel shown;
    shown.setPixmap(picture);
    shown.resize(picture.size());
    test::saveScreenshot(shown, name);
}

TEST(LegendTooltips, HoveringARaceButtonShowsItsRaceAndTheMeaningOfItsColour)
{
    QTemporaryDir install;
    QTemporaryDir config;
    app::UserSettings settings{config.path()};
    test::RecordingMessenger messenger;
    demo::DemoDayOptions options;
    options.venues = 2;
    options.racesPerVenue = 12;
    const auto session = test::startDesktopWithDemoDay(install.path(), settings, messenger, options);
    ASSERT_TRUE(session);
    auto& window = *session->window;

    auto* button = window.findChild<QPushButton*>(QStringLiteral("OptRace_10"));
    ASSERT_TRUE(button->isEnabled());
    const QPoint inside = button->rect().center();
    QHelpEvent hover(QEvent::ToolTip, inside, button->mapToGlobal(inside));
    QApplication::sendEvent(button, &hover);
    QLabel* tip = shownToolTip();
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->text(), button->toolTip());
    EXPECT_TRUE(tip->text().startsWith(QString::fromUtf16(u"11R　"))) << tip->text().toStdString();
    EXPECT_TRUE(tip->text().contains(QString::fromUtf16(u"発走")));
    EXPECT_TRUE(tip->text().contains(QString::fromUtf16(u"▶ "))) << "the button's own colour is marked";
    saveWithToolTip(window, *tip, QStringLiteral("race_button_tooltip"));
    QToolTip::hideText();

    // The picture of the help page's legend: a drawn race card.
    QTest::mouseClick(button, Qt::LeftButton);
    test::saveScreenshot(window, QStringLiteral("help_racecard_picture"));
}

} // namespace
