#pragma once

#include "display/ui/race_controls.h"
#include "online/ui/online_controls.h"
#include "rating/ui/recompute.h"

#include <QHash>
#include <QList>
#include <QString>

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QWidget;

namespace tarbek::app::ui {

// The controls of the main window's client area, as typed pointers: the
// window builds them once and hands each part to the code that fills or
// wires it (the race display, the online buttons, the recomputation). Every
// control keeps its object name, by which the placement tables place it and
// the tests find it.
struct MainForm {
    QLabel* picture = nullptr;       // Picture1
    QGroupBox* venueFrame = nullptr; // Frame1, around the venue buttons
    QGroupBox* raceFrame = nullptr;  // Frame3, around the race buttons
    display::ui::RaceControls race;
    QLabel* inetIdCaption = nullptr; // Label1_6 "INET-ID"
    online::ui::OnlineControls online;
    QGroupBox* recomputeFrame = nullptr; // Frame2 "指数の再計算"
    rating::ui::RecomputeControls recompute;
    QLabel* status = nullptr; // lblStatus, the status bar
    // Controls the window carries without offering anything.
    std::array<QPushButton*, 4> spareButtons{}; // Command1 to 4
    QComboBox* spareCombo = nullptr;            // Combo1

    // The control of an object name, null for a name the form does not have.
    QWidget* named(const QString& objectName) const { return m_byName.value(objectName); }
    // Every grid of the form.
    QList<QTableWidget*> grids() const;

private:
    friend MainForm createMainForm(QWidget& client);
    QHash<QString, QWidget*> m_byName;
};

// Creates the controls of the main window's client area as the form designs
// them, before the load handler places them.
MainForm createMainForm(QWidget& client);

} // namespace tarbek::app::ui
