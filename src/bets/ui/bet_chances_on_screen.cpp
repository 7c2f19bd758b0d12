/*
 * Connects the betting figures to the main window: it places a button beside the payouts,
 * registers itself to receive the races the day on screen reads, and opens a window listing the
 * combinations. For each race addTo first lets RaceChances compute and store the results, then
 * enables the button and queues a redraw of that window.
 */
#include "bets/ui/bet_chances_on_screen.h"

#include "app/settings.h"
#include "app/ui/main_window.h"
#include "app/ui/user_actions.h"
#include "app/ui/window_placement.h"
#include "bets/ui/bet_chances_window.h"
#include "display/day_on_screen.h"
#include "workflow/history_reading.h"

#include <QEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace tarbek::bets::ui {

// The two lambdas hold references to `window` and `settings`, which must therefore outlive this
// object; being a child of `window` covers the first.
BetChancesOnScreen::BetChancesOnScreen(app::ui::MainWindow& window, app::UserSettings& settings)
    : QObject(&window), RaceChances([&window] { return workflow::historyForReading(window.state()); },
                                    [&settings] {
                                        return StakeRules{.bank = settings.betBank(),
                                                          .fraction = settings.kellyFraction(),
                                                          .raceCap = settings.raceStakeCap()};
                                    }),
      m_main(window), m_payouts(window.form().race.payouts),
      m_button(new QPushButton(QString::fromUtf16(u"買い目の確率"), window.clientArea()))
{
    m_button->setObjectName(QStringLiteral("betChancesButton"));
    m_button->setToolTip(QString::fromUtf16(u"表示中のレースの全組番の確率・適正オッズ・期待値"));
    m_button->setEnabled(false);
    connect(m_button, &QPushButton::clicked, this,
            [this] { m_main.actions().read(QString::fromUtf16(u"買い目の確率"), [this] { open(); }); });
    // Right of the payouts, which the form's layout places and grows.
    m_payouts->installEventFilter(this);
    placeButton();
    // isHidden() rather than isVisible(): until the main window is shown the payouts are not
    // visible, even though nothing has hidden them.
    m_button->setVisible(!m_payouts->isHidden());
    // Registered last, since addTo uses the button.
    m_main.day().setRaceAdditions(this);
}

bool BetChancesOnScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_payouts && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeButton();
    // The button belongs to the payouts: where the past runs take their place
    // (the runner panel open), it would lie over their header.
    if (watched == m_payouts && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        m_button->setVisible(event->type() == QEvent::Show);
    return QObject::eventFilter(watched, event);
}

void BetChancesOnScreen::placeButton()
{
    // geometry() is relative to the parent, so the payouts and the button need parents with the
    // same origin. right() is the last pixel inside: payouts at x 100 and 300 wide give 399, and
    // the button starts at 407.
    const QRect payouts = m_payouts->geometry();
    const QSize size = m_button->sizeHint().expandedTo(QSize(110, 25));
    m_button->setGeometry(QRect(QPoint(payouts.right() + 8, payouts.top()), size));
}

void BetChancesOnScreen::addTo(display::RaceOnScreen& race, const QString& raceCode, const QHash<int, float>& liveOdds,
                               const forecast::RaceForecast& forecast, const display::WinOdds& odds)
{
    RaceChances::addTo(race, raceCode, liveOdds, forecast, odds);
    m_button->setEnabled(true);
    // The race becomes the one on screen once its reads are done: the
    // window names it from the day then.
    if (!m_redrawQueued) {
        m_redrawQueued = true;
        QTimer::singleShot(0, this, [this] {
            // Cleared before drawing so that a race arriving later queues its own redraw; until
            // then several reads share one.
            m_redrawQueued = false;
            redrawWindow();
        });
    }
}

// Only the way in is closed; the stored race stays, and the next addTo enables the button again.
void BetChancesOnScreen::forgotten()
{
    m_button->setEnabled(false);
    if (m_window)
        m_window->hide();
}

QString BetChancesOnScreen::raceCaption() const
{
    const display::DayOnScreen& day = m_main.day();
    return QString::fromUtf16(u"%1 %2R").arg(day.CurBasyo()).arg(day.CurRno());
}

void BetChancesOnScreen::open()
{
    if (!m_window) {
        // Made on first use with the main window as parent; later openings reuse it.
        m_window = new BetChancesWindow(*this, &m_main);
    }
    m_window->showRace(raceCaption());
    app::ui::showPlaced(*m_window);
    m_window->raise();
    m_window->activateWindow();
}

void BetChancesOnScreen::redrawWindow()
{
    // A hidden window needs no redraw, as open() calls showRace itself.
    if (m_window && m_window->isVisible() && m_main.day().CurRno() > 0)
        m_window->showRace(raceCaption());
}

void addBetChances(app::ui::MainWindow& window, app::UserSettings& settings)
{
    // The constructor makes the object a child of `window`, which deletes it.
    new BetChancesOnScreen(window, settings);
}

} // namespace tarbek::bets::ui
