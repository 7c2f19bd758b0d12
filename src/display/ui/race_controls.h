#pragma once

#include "display/race_buttons.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace tarbek::display::ui {

// The controls of the main window that show the race day: the window builds
// them (with their object names) and RaceDisplay fills them and routes their
// clicks.
struct RaceControls {
    std::array<QRadioButton*, kVenueButtons> venues{}; // OptKaisai_0 to 2
    std::array<QPushButton*, kRaceButtons> races{};    // OptRace_0 to 11
    QCheckBox* blindfold = nullptr;                    // SSCheck1 "目隠し"
    QLabel* meetingDate = nullptr;                     // Lblkaisaibi
    std::array<QLabel*, 4> headerLabels{};             // Label1_0 to 3
    QLabel* postTime = nullptr;                        // Label4
    QLabel* postTimeCaption = nullptr;                 // "発走" above Label4
    // Beside the meeting date: the venue, race number and field size.
    QLabel* raceIdentity = nullptr;
    QPushButton* showPayouts = nullptr;  // SSCommand2 "配当表示"
    QTableWidget* card = nullptr;        // Spread1V2
    QTableWidget* development = nullptr; // vaSpread7
    QTableWidget* suggestions = nullptr; // vaSpread1
    QTableWidget* payouts = nullptr;     // Spread3V2
    QTableWidget* training = nullptr;    // vaSpread2
    QTableWidget* pastRuns = nullptr;    // Spread2
    // Names the horse whose past runs or training the lower grid shows.
    QLabel* runnerViewCaption = nullptr;
    // Below the card: why it shows no 勝率, when there is a reason to tell.
    QLabel* forecastNotice = nullptr;
    // The runner panel SSFrame1: profile Spread1, record totals Spread1S and
    // its "閉じる" button SSCommand1.
    QGroupBox* runnerPanel = nullptr;
    QTableWidget* profile = nullptr;
    QTableWidget* totals = nullptr;
    QPushButton* closeRunnerPanel = nullptr;
};

} // namespace tarbek::display::ui
