#pragma once

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tarbek::online::ui {

// The online controls of the main window, which the window builds (with
// their object names) and OnlineButtons wires.
struct OnlineControls {
    QLineEdit* inetId = nullptr;    // TextID
    QLineEdit* token = nullptr;     // TextZID, hidden
    QPushButton* login = nullptr;   // Command5 "ログイン"
    QPushButton* winOdds = nullptr; // Command6 "単勝"
    QPushButton* payouts = nullptr; // Cmdmodoshi "払戻"
    QPushButton* cancel = nullptr;  // CmdCancel "キャンセル", shown while a download runs
    QLabel* status = nullptr;       // lblStatus, the window's status bar
    // "オッズ自動更新" and its interval in minutes: the win odds downloaded
    // by themselves while it is ticked.
    QCheckBox* autoOdds = nullptr;       // chkAutoOdds
    QSpinBox* autoOddsMinutes = nullptr; // spnAutoOddsMinutes
};

} // namespace tarbek::online::ui
