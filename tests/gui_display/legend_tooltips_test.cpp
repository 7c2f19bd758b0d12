// The race screen explains its colours where they are: hovering a race button
// shows its race and what its colour means.

#include "app/settings.h"
#include "app/ui/desktop.h"
#include "app/ui/main_window.h"
#include "demo/demo_day.h"
#include "display/ui/race_display.h"
#include "support/artifacts.h"
#include "support/recording_messenger.h"
#include "support_gui/demo_desktop.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cstdlib>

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

// The ground of a shown tooltip (its commonest colour) and its text (the
// colour farthest from the ground), inside its frame.
struct TipColours {
    QColor ground;
    QColor text;
};

TipColours coloursOf(QLabel& tip)
{
    const QImage image = tip.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect inside = image.rect().adjusted(3, 3, -3, -3);
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    TipColours colours;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            colours.ground = QColor(it.key());
        }
    }
    const auto distance = [&colours](const QColor& colour) {
        return std::abs(colour.red() - colours.ground.red()) + std::abs(colour.green() - colours.ground.green()) +
               std::abs(colour.blue() - colours.ground.blue());
    };
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (!colours.text.isValid() || distance(QColor(it.key())) > distance(colours.text))
            colours.text = QColor(it.key());
    }
    return colours;
}

// Dark neutral text on a light ground, as a legend reads whatever colour
// the widget under it has.
void expectDarkOnLight(QLabel& tip, const QString& where)
{
    const TipColours colours = coloursOf(tip);
    SCOPED_TRACE(where.toStdString());
    EXPECT_GE(qGray(colours.ground.rgb()), 200) << "ground " << colours.ground.name().toStdString();
    EXPECT_LE(qGray(colours.text.rgb()), 80) << "text " << colours.text.name().toStdString();
    EXPECT_LE(colours.text.hsvSaturation(), 80) << "text " << colours.text.name().toStdString();
}

// Shows the tooltip of a widget, or of the point of a view's viewport, as a
// hover does; the tip shown, if any.
QLabel* hover(QWidget& widget, const QPoint& at)
{
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, at, widget.mapToGlobal(at));
    QApplication::sendEvent(&widget, &help);
    return shownToolTip();
}

// The desktop with a day of two venues of twelve races each.
class LegendTooltips : public ::testing::Test {
protected:
    void SetUp() override
    {
        demo::DemoDayOptions options;
        options.venues = 2;
        options.racesPerVenue = 12;
        m_session = test::startDesktopWithDemoDay(m_install.path(), m_settings, m_messenger, options);
        ASSERT_TRUE(m_session);
    }

    QTemporaryDir m_install;
    QTemporaryDir m_config;
    app::UserSettings m_settings{m_config.path()};
    test::RecordingMessenger m_messenger;
    std::unique_ptr<app::ui::DesktopSession> m_session;
};

TEST_F(LegendTooltips, HoveringARaceButtonShowsItsRaceAndTheMeaningOfItsColour)
{
    auto& window = *m_session->window;

    auto* button = window.findChild<QPushButton*>(QStringLiteral("OptRace_10"));
    ASSERT_TRUE(button->isEnabled());
    QLabel* tip = hover(*button, button->rect().center());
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

// Every race button, whatever its text colour (blue, yellow, magenta, black),
// and every legend of the card shows dark text on a light ground.
TEST_F(LegendTooltips, EveryLegendIsDarkTextOnALightGround)
{
    auto& window = *m_session->window;

    QSet<QString> buttonStyles;
    QPushButton* magenta = nullptr;
    for (int venue = 0; venue < 2; ++venue) {
        window.display().clickVenue(venue);
        for (int race = 0; race < 12; ++race) {
            auto* button = window.findChild<QPushButton*>(QStringLiteral("OptRace_%1").arg(race));
            if (!button->isEnabled())
                continue;
            QLabel* tip = hover(*button, button->rect().center());
            ASSERT_TRUE(tip) << race;
            expectDarkOnLight(
                *tip, QStringLiteral("race %1 of venue %2: %3").arg(race + 1).arg(venue).arg(button->styleSheet()));
            buttonStyles.insert(button->styleSheet());
            if (!magenta && button->styleSheet().contains(QStringLiteral("#ff00ff"), Qt::CaseInsensitive))
                magenta = button;
        }
    }
    EXPECT_GE(buttonStyles.size(), 2) << "race buttons of more than one colour";
    ASSERT_TRUE(magenta) << "a magenta race button";
    QLabel* tip = hover(*magenta, magenta->rect().center());
    ASSERT_TRUE(tip);
    saveWithToolTip(window, *tip, QStringLiteral("race_button_tooltip_magenta"));

    // One cell of each column of the card that explains itself.
    QTest::mouseClick(magenta, Qt::LeftButton);
    auto* card = window.findChild<QTableWidget*>(QStringLiteral("Spread1V2"));
    ASSERT_TRUE(card);
    int legends = 0;
    for (int column = 0; column < card->columnCount(); ++column) {
        for (int row = 0; row < card->rowCount(); ++row) {
            QTableWidgetItem* item = card->item(row, column);
            if (!item || item->toolTip().isEmpty() || card->isColumnHidden(column))
                continue;
            card->scrollToItem(item);
            QLabel* cellTip = hover(*card->viewport(), card->visualItemRect(item).center());
            ASSERT_TRUE(cellTip) << "column " << column + 1 << " row " << row + 1;
            expectDarkOnLight(*cellTip, QStringLiteral("card column %1 row %2").arg(column + 1).arg(row + 1));
            ++legends;
            break;
        }
    }
    EXPECT_GE(legends, 5);

    // And every other control of the window that explains itself.
    int controls = 0;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->toolTip().isEmpty() || !widget->isVisible())
            continue;
        QLabel* controlTip = hover(*widget, widget->rect().center());
        ASSERT_TRUE(controlTip) << widget->objectName().toStdString();
        expectDarkOnLight(*controlTip, widget->objectName() + u' ' + widget->styleSheet());
        ++controls;
    }
    EXPECT_GE(controls, 12) << "the race buttons at least";
    QToolTip::hideText();
}

} // namespace
