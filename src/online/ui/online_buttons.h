#pragma once

#include "online/ui/online_controls.h"

#include <QObject>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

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
class OnlineButtons : public QObject {
    Q_OBJECT

public:
    OnlineButtons(app::ui::MainWindow& window, const OnlineControls& controls, app::UserSettings& settings);
    ~OnlineButtons() override;

    void login();
    void downloadWinOdds();
    void downloadPayouts();
    void cancel();

    // -1 once "キャンセル" was pressed during the running download, else 0.
    qint16 gblnCancelFlag() const { return m_gblnCancelFlag; }
    IpatClient& Http1() { return *m_client; }

private:
    void loginNow();
    // Runs one download of the workflow with the window's hooks, the cancel
    // button shown meanwhile, and shows what it did.
    void runDownload(workflow::DownloadRound (*download)(app::AppState&, const workflow::DownloadSetup&,
                                                         const online::DownloadHooks&));
    // The unload of the main window: no question or message any more, and
    // the connection is dropped.
    void unload();

    app::ui::MainWindow& m_window;
    app::UserSettings& m_settings;
    std::unique_ptr<IpatClient> m_client;
    QLineEdit* m_inetId;
    QLineEdit* m_token;
    QLabel* m_status;
    QPushButton* m_cancel;
    qint16 m_gblnCancelFlag = 0;
    bool m_unloading = false;
};

// Creates the handler of the window's online controls as a child of the
// window.
OnlineButtons& connectOnlineButtons(app::ui::MainWindow& window, app::UserSettings& settings);

} // namespace tarbek::online::ui
