#pragma once

#include "online/odds_refresh_schedule.h"
#include "online/ui/online_controls.h"

#include <QDateTime>
#include <QObject>

#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;

namespace tarbek::common {
class Clock;
}

namespace tarbek::app {
struct AppState;
class UserSettings;
} // namespace tarbek::app
namespace tarbek::app::ui {
class MainWindow;
}

namespace tarbek::online {
class IpatClient;
struct DownloadHooks;
} // namespace tarbek::online
namespace tarbek::workflow {
struct DownloadRound;
struct DownloadSetup;
} // namespace tarbek::workflow

namespace tarbek::online::ui {

// The online controls of the main window: "ログイン" (Command5), "単勝"
// (Command6), "払戻" (Cmdmodoshi) and "キャンセル" (CmdCancel), with the HTTP
// client they share. Progress goes to the status label lblStatus, messages
// and questions through the window's messenger.
//
// "オッズ自動更新" downloads the win odds as "単勝" does, by itself at the
// chosen interval, until the day's last race has started: a timer asks the
// schedule every second what is due. Its downloads ask no question and show
// no message; the status bar says when the odds were fetched and when they
// will be next, or, once, why they could not be, or what a moment waits for
// (an open dialog, a running job). When the refresh ends the box unticks,
// and is saved so, while the status bar keeps why: a ticked box always means
// odds are being refreshed. Another race day loaded while it is ticked gets
// a schedule of its own.
class OnlineButtons : public QObject {
    Q_OBJECT

public:
    OnlineButtons(app::ui::MainWindow& window, const OnlineControls& controls, app::UserSettings& settings);
    ~OnlineButtons() override;

    void login();
    void downloadWinOdds();
    void downloadPayouts();
    void cancel();

    // The clock of the automatic refresh and of the snapshots every download
    // stamps; tests set their own before they tick the box.
    void setClock(const common::Clock& clock) { m_clock = &clock; }
    // What the automatic refresh has done and plans.
    const OddsRefreshSchedule& autoRefreshSchedule() const { return m_schedule; }
    // How often the timer of the automatic refresh asks its schedule. A test
    // on a manual clock asks more often, so that a moment it has moved the
    // clock past is seen at once and "nothing happened" takes no second.
    static constexpr int kAutoRefreshPollMs = 1000;
    void setAutoRefreshPollMs(int milliseconds);
    int autoRefreshPollMs() const;

    // -1 once "キャンセル" was pressed during the running download, else 0.
    qint16 gblnCancelFlag() const { return m_gblnCancelFlag; }
    IpatClient& Http1() { return *m_client; }

private:
    void loginNow();
    QString tokenForRound();
    // Runs one download of the workflow with the window's hooks, the cancel
    // button shown meanwhile, and shows what it did.
    void runDownload(workflow::DownloadRound (*download)(app::AppState&, const workflow::DownloadSetup&,
                                                         const online::DownloadHooks&));
    // The unload of the main window: no question or message any more, and
    // the connection is dropped.
    void unload();

    void switchAutoRefresh(bool on);
    // Switched on: the first download is due at once.
    void startAutoRefresh();
    // The refresh has ended (the last race started, no start time known):
    // the box is unticked and saved so, the status bar keeps why.
    void endAutoRefresh();
    // After each reload of the window: another day than the one shown before
    // starts the refresh anew when the box is ticked.
    void followDayOnScreen();
    void changeAutoRefreshInterval(int minutes);
    // At each beat of the timer: a download when one is due and neither a
    // dialog nor a job is in the way.
    void autoRefreshTick();
    // The download of one moment, as the program's job.
    void runAutoDownload();
    // The start time of the imported day's last race; nothing when unknown.
    std::optional<QDateTime> lastRaceStart();
    void showAutoStatus();

    app::ui::MainWindow& m_window;
    app::UserSettings& m_settings;
    std::unique_ptr<IpatClient> m_client;
    QLineEdit* m_inetId;
    QLineEdit* m_token;
    // The token the settings held when the window last looked: one that
    // differs now was written by another login (tarbek-cli's).
    QString m_storedToken;
    QLabel* m_status;
    QPushButton* m_cancel;
    qint16 m_gblnCancelFlag = 0;
    bool m_unloading = false;

    const common::Clock* m_clock;
    QCheckBox* m_autoOdds;
    QSpinBox* m_autoOddsMinutes;
    QTimer* m_autoTimer;
    OddsRefreshSchedule m_schedule;
    // Kept from the last moment no job ran: a job may hold the day half
    // written.
    std::optional<QDateTime> m_lastRaceStart;
    // The last text the refresh put in the status bar, cleared with it when
    // the box is unticked.
    QString m_autoStatus;
    bool m_autoDownloading = false;
    // The meeting date the window showed at its last reload.
    QString m_dayOnScreen;
};

// Creates the handler of the window's online controls as a child of the
// window.
OnlineButtons& connectOnlineButtons(app::ui::MainWindow& window, app::UserSettings& settings);

} // namespace tarbek::online::ui
