#pragma once

#include "display/day_on_screen.h"
#include "display/ui/race_controls.h"

#include <QList>
#include <QObject>
#include <QString>

class QDialog;
class QLineEdit;
class QMenu;
class QTabWidget;
class QWidget;

namespace tarbek::app {
struct AppState;
}
namespace tarbek::app::ui {
class Messenger;
class UserActions;
} // namespace tarbek::app::ui
namespace tarbek::display::ui {

class CardKeyboard;
class ContributionBars;
class OddsChartView;

// The main window's race display: meeting date, venue and race buttons, the
// race card with its header labels and race development, the runner panel,
// the bet suggestions and the payouts. It computes and keeps nothing itself:
// the day on screen (DayOnScreen) chooses and reads, and this class paints
// what it gives and routes the clicks to it.
class RaceDisplay : public QObject {
    Q_OBJECT

public:
    // Fills and wires the controls of the main window's client area (its
    // child `client`), showing `day`.
    RaceDisplay(QWidget& client, const RaceControls& controls, DayOnScreen& day, app::AppState& state,
                app::ui::Messenger& messenger, app::ui::UserActions& actions);

    // The reload of the activation handler: meeting date, venues, first venue.
    void refresh();
    void clickVenue(int index);
    void clickRace(int index);
    void clickCard(int column, int row);
    // Gives the runner of a card row the user's mark (an empty mark clears
    // it), in the history and on the card.
    void markRunner(int row, const QString& mark);
    // Stores the note the runner panel's note field holds for its horse and
    // shows it on the card; nothing when it is unchanged.
    void saveHorseNote();
    // Draws the race on screen again (after a download stored its odds or
    // payouts); nothing when no race is shown.
    void redrawRace();
    // Opens the main race of the venue on screen, as its race button does:
    // 11R where the venue has it, else 1R; nothing when neither is there.
    void openMainRace();
    // Gives the keyboard focus to the selected race button, or to the selected
    // venue when no race is chosen: where the user left off before a dialog.
    void focusSelectedRace();

    // The day it shows; its figures, as the day on screen holds them.
    DayOnScreen& day() { return m_day; }
    const QString& CurKaisaibi() const { return m_day.CurKaisaibi(); }
    const QString& CurBasyo() const { return m_day.CurBasyo(); }
    const QString& CurRacecd() const { return m_day.CurRacecd(); }
    int CurRno() const { return m_day.CurRno(); }
    int LateRaceFrom() const { return m_day.LateRaceFrom(); }
    const QString& CurJyoken1() const { return m_day.CurJyoken1(); }
    const QString& CurUmacd() const { return m_day.CurUmacd(); }

signals:
    // After the meeting date, venues and races have been reloaded.
    void refreshed();

private:
    void ClearRno();
    // The card, 展開, the suggestions and the payouts with their fixed texts.
    void paintEmptyGrids();
    // Every race panel as before the first race click: the grids, the header
    // labels and the runner panel.
    void clearRacePanels();
    void showPayoutGrid();
    void showRunnerViewCaption(const QString& caption);
    // The notice below the card, unless the runner panel covers it.
    void showForecastNotice();
    void closeRunnerPanel();
    void drawRaceOdds();
    // The runner panel's odds chart, larger, in a window of its own.
    void showRunnerOdds();
    // Its title and chart, for the panel's horse.
    void drawRunnerOddsWindow();
    // Draws race `index` + 1 of the venue, keeping the current runner and an
    // open runner panel as redrawRace() does.
    void drawRaceAgain(int index);
    void openRunnerDetail(int row);
    void showRaceOdds();
    void openTraining(int row);
    void askRank(int column, int row);
    void openMarkMenu(int row);

    QWidget& m_client;
    RaceControls m_controls;
    DayOnScreen& m_day;
    app::AppState& m_state;
    app::ui::Messenger& m_messenger;
    app::ui::UserActions& m_actions;

    // The grids of m_controls, by what they show.
    QTableWidget* m_card;
    QTableWidget* m_development;
    QTableWidget* m_suggestions;
    QTableWidget* m_payouts;
    QTableWidget* m_training;
    QTableWidget* m_pastRuns;
    QTableWidget* m_profile;
    QTableWidget* m_totals;
    CardKeyboard* m_keyboard;
    // The note of the runner panel's horse.
    QLineEdit* m_horseNote;
    // The menu of the user's marks for the clicked 印 cell of m_markRow.
    QMenu* m_markMenu;
    int m_markRow = 0;
    // The odds movement: the runner's chart in the runner panel and the
    // whole race's in a window of its own.
    OddsChartView* m_runnerOdds;
    // The card row of the runner panel's horse.
    int m_runnerRow = 0;
    // Why the runner got its 勝率, in a page beside the runner's odds chart.
    QTabWidget* m_runnerPages;
    ContributionBars* m_runnerForecast;
    QDialog* m_raceOddsWindow = nullptr;
    OddsChartView* m_raceOdds = nullptr;
    // The runner panel's chart as drawn, and the larger window a click on it
    // opens, which follows the panel's horse and closes with the panel.
    OddsChart m_runnerChart;
    QDialog* m_runnerOddsWindow = nullptr;
    OddsChartView* m_runnerOddsLarge = nullptr;
    // While the race on screen is drawn again: the runner's larger chart
    // stays open, to be drawn anew with the panel.
    bool m_redrawingRace = false;
};

} // namespace tarbek::display::ui
