#pragma once

#include "bets/race_chances.h"

#include <QObject>

class QPushButton;
class QTableWidget;

namespace tarbek::app {
class UserSettings;
}
namespace tarbek::app::ui {
class MainWindow;
}

namespace tarbek::bets::ui {

class BetChancesWindow;

// The bets on the main window's race display: every race drawn gets the
// Kelly stakes on its card and the forecast's chances in its suggestions and
// payouts (RaceChances, from the history and the settings' stake rules), and
// 「買い目の確率」 right of the payouts opens the window of every
// combination of the race on screen.
class BetChancesOnScreen : public QObject, private RaceChances {
    Q_OBJECT

public:
    // Kept by the window, whose day on screen it adds to for its lifetime.
    BetChancesOnScreen(app::ui::MainWindow& window, app::UserSettings& settings);

    QPushButton* button() const { return m_button; }
    // Null until first opened.
    BetChancesWindow* chancesWindow() const { return m_window; }
    const RaceChances& chances() const { return *this; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addTo(display::RaceOnScreen& race, const QString& raceCode, const QHash<int, float>& liveOdds,
               const forecast::RaceForecast& forecast, const display::WinOdds& odds) override;
    void forgotten() override;
    void open();
    void redrawWindow();
    void placeButton();
    QString raceCaption() const;

    app::ui::MainWindow& m_main;
    QTableWidget* m_payouts;
    QPushButton* m_button;
    BetChancesWindow* m_window = nullptr;
    bool m_redrawQueued = false;
};

// Gives the main window's race display its bets (kept by the window).
void addBetChances(app::ui::MainWindow& window, app::UserSettings& settings);

} // namespace tarbek::bets::ui
