#pragma once

class QCheckBox;
class QLabel;
class QPushButton;

namespace tarbek::app::ui {
class MainWindow;
}

namespace tarbek::rating::ui {

// The controls of the main window's frame "指数の再計算" (Frame2), and the
// status label its progress goes to.
struct RecomputeControls {
    QPushButton* run = nullptr;     // Command7 "実行"
    QCheckBox* additions = nullptr; // SSCheck2 "加算処理をする"
    QLabel* status = nullptr;       // lblStatus
};

// Wires the main window's frame "指数の再計算": its button Command7 "実行"
// runs the index computation in recompute mode with the state of the check
// box SSCheck2 "加算処理をする", showing progress in the status label
// lblStatus and the completion message through the window's messenger.
void connectRecompute(app::ui::MainWindow& window);

} // namespace tarbek::rating::ui
