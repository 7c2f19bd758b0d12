#pragma once

#include "db/database.h"
#include "display/grid_data.h"
#include "display/odds_movement.h"
#include "online/online_store.h"

#include <QObject>
#include <QString>

class QCheckBox;
class QDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableWidget;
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
class OddsChartView;

// The main window's race display: meeting date, venue and race buttons, the
// race card with its header labels and race development, the runner panel,
// the bet suggestions and the payouts. It computes nothing itself: the core
// gives every grid as data and this class paints it and routes the clicks.
class RaceDisplay : public QObject {
    Q_OBJECT

public:
    // Finds the controls of the main window's client area by object name.
    RaceDisplay(QWidget& client, app::AppState& state, app::ui::Messenger& messenger, app::ui::UserActions& actions);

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
    // Gives the keyboard focus to the selected race button, or to the selected
    // venue when no race is chosen: where the user left off before a dialog.
    void focusSelectedRace();

    const QString& CurKaisaibi() const { return m_CurKaisaibi; }
    const QString& CurBasyo() const { return m_CurBasyo; }
    const QString& CurRacecd() const { return m_CurRacecd; }
    int CurRno() const { return m_CurRno; }
    int LateRaceFrom() const { return m_LateRaceFrom; }
    const QString& CurJyoken1() const { return m_CurJyoken1; }
    const QString& CurUmacd() const { return m_CurUmacd; }
    // The meetings of the day as the online downloads request them.
    const QList<online::IpatMeeting>& IpatKaisaichi() const { return m_IpatKaisaichi; }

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
    void closeRunnerPanel();
    void drawHeader();
    void drawPanels();
    void openRunnerDetail(int row);
    void loadOddsSeries(const QString& raceCode);
    void loadUserMarks(const QString& raceCode);
    void showRaceOdds();
    void openTraining(int row);
    void askRank(int column, int row);
    void openMarkMenu(int row);
    void loadHorseNote();
    QString currentRaceCode() const;

    QWidget& m_client;
    app::AppState& m_state;
    app::ui::Messenger& m_messenger;
    app::ui::UserActions& m_actions;

    QTableWidget* m_card;
    QTableWidget* m_development;
    QTableWidget* m_suggestions;
    QTableWidget* m_payouts;
    QTableWidget* m_training;
    QTableWidget* m_pastRuns;
    QTableWidget* m_profile;
    QTableWidget* m_totals;
    QWidget* m_runnerPanel;
    // Names the horse whose past runs or training the lower grid shows.
    QLabel* m_runnerViewCaption;
    QCheckBox* m_blindfold;
    CardKeyboard* m_keyboard;
    // The note of the runner panel's horse, and the note as stored.
    QLineEdit* m_horseNote;
    QString m_horseNoteCode;
    QString m_storedHorseNote;
    // The menu of the user's marks for the clicked 印 cell of m_markRow.
    QMenu* m_markMenu;
    int m_markRow = 0;
    // The odds movement: the runner's chart in the runner panel and the
    // whole race's in a window of its own, from the race history.
    OddsChartView* m_runnerOdds;
    QDialog* m_raceOddsWindow = nullptr;
    OddsChartView* m_raceOdds = nullptr;
    QList<RunnerOdds> m_raceOddsSeries;
    db::Database m_history;

    GridData m_cardData;
    QStringList m_venuePrefixes;
    QString m_CurKaisaibi;
    QString m_CurBasyo;
    QString m_CurRacecd;
    int m_CurRno = 0;
    int m_LateRaceFrom = 0;
    QString m_CurJyoken1;
    QString m_CurUmacd;
    QList<online::IpatMeeting> m_IpatKaisaichi;
};

} // namespace tarbek::display::ui
