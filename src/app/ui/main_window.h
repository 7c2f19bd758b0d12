#pragma once

#include "app/main_form_growth.h"
#include "app/ui/desktop_state.h"
#include "app/ui/main_form.h"

#include <QHash>
#include <QMainWindow>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

class QScrollArea;

namespace tarbek::app {
struct AppState;
class UserSettings;
} // namespace tarbek::app

namespace tarbek::display {
class DayOnScreen;
class HistoryReader;
} // namespace tarbek::display
namespace tarbek::display::ui {
class RaceDisplay;
}
namespace tarbek::workflow {
struct Outcome;
}

namespace tarbek::app::ui {

class FirstStartView;
class Messenger;
class UserActions;

// The main window MAIN_FRM: its menu, its areas and controls at their places,
// and the load, activation and unload handlers. What the areas show is filled
// by the display, online and rating parts of the program.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    MainWindow(AppState& state, UserSettings& settings, Messenger& messenger, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The reload that runs when the window becomes active while
    // RefreshPending is set (also run after the import dialog closes). While
    // a job runs it waits: the reload runs when the job ends.
    void refreshOnActivation();

    // Shows what an operation of the workflow did: what the history caught
    // up in the status bar; a day changed is reloaded at the next refresh; a
    // race whose odds or payouts changed is drawn again.
    void applyOutcome(const workflow::Outcome& outcome);

    // Opens the dialogs of the menu. Each is a hook that later parts set; an
    // unset hook leaves the menu item inert.
    std::function<void(MainWindow&)> showImportDialog;
    std::function<void(MainWindow&)> showResultsDialog;
    std::function<void(MainWindow&)> showExportDialog;
    std::function<void(MainWindow&)> showReportWindow;
    // Runs 一括読込 (every day of the data folder) as the program's one job.
    std::function<void(MainWindow&)> runImportAll;
    // The first start's 「デモデータで試す」: writes the demo days into the data
    // folder and imports them all, as one job.
    std::function<void(MainWindow&)> runDemoDays;

    AppState& state() { return m_state; }
    DesktopState& desktop() { return m_desktop; }
    Messenger& messenger() { return m_messenger; }
    // The wrapper every user action runs through: one job at a time, errors
    // shown as messages.
    UserActions& actions() { return *m_actions; }
    display::ui::RaceDisplay& display() { return *m_display; }
    // The meeting, venue, race and runner on screen.
    display::DayOnScreen& day() { return *m_day; }
    // The area that stands for the window's client area: 960 × 600 or
    // larger, inside a scroll area that shows all of it when the window is
    // at least that large.
    QWidget* clientArea() const { return m_client; }
    QScrollArea* formScroll() const { return m_formScroll; }
    // The controls of the client area.
    const MainForm& form() const { return m_form; }
    // The first start's guide in the card's place.
    FirstStartView* firstStartView() const { return m_guide; }

signals:
    // Emitted after the activation reload has run.
    void refreshed();
    // Emitted by the unload handler when the window closes.
    void unloading();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenu();
    void createViewMenu();
    // A menu command that opens a dialog: as a reading or a writing action,
    // with the focus back on the race afterwards.
    void runMenuDialog(const QString& caption, bool writes, const std::function<void()>& open);
    void chooseDisplayScale(std::optional<int> percent);
    void showNoDayHint(bool noDay);
    void showFirstStartGuide();
    void placeControls();
    // Moves and grows the controls for the client area's size.
    void followClientSize();
    void coverCardWithGuide();
    void applyGridLayouts();
    void lockGrids();
    void quitFromMenu();
    void openHelp();
    void greyOutWhileBusy(bool busy);

    AppState& m_state;
    DesktopState m_desktop;
    UserSettings& m_settings;
    Messenger& m_messenger;
    std::unique_ptr<UserActions> m_actions;
    QScrollArea* m_formScroll = nullptr;
    QWidget* m_client = nullptr;
    MainForm m_form;
    // Each control that follows the client area's size, at its design place.
    struct DesignPlace {
        QRect design;
        GrowthRule rule;
    };
    QHash<QWidget*, DesignPlace> m_designGeometry;
    // The day on screen reads the user's marks and the odds movement through
    // this reader of the installation's history.
    std::unique_ptr<display::HistoryReader> m_historyReader;
    std::unique_ptr<display::DayOnScreen> m_day;
    display::ui::RaceDisplay* m_display = nullptr;
    FirstStartView* m_guide = nullptr;
};

} // namespace tarbek::app::ui
