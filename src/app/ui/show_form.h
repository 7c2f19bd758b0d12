#pragma once

#include <QSize>
#include <QString>

#include <optional>

class QWidget;

namespace tarbek::app {
class UserSettings;
}

namespace tarbek::app::ui {

// Gives a window its client size from the window table, centres it on its
// owner window (on its screen when it has none) and, for the main window,
// restores the saved position, always within the screen's available area
// (placeWindow); then shows it, modal for the dialogs (returning when
// closed), modeless for the main window. The window's object name is its
// window name.
void ShowForm(QWidget& window, const UserSettings& settings, qint16 twipsPerPixel);

// Sizes and positions a window as ShowForm does, without showing it.
void prepareForm(QWidget& window, const UserSettings& settings, qint16 twipsPerPixel);

// The saved position ("Top", "Left" under the window's name) is in screen
// device units: pixels × TwipsPerPixel.
void LoadWindowPosition(QWidget& window, const UserSettings& settings, qint16 twipsPerPixel);
void SaveWindowPosition(const QWidget& window, UserSettings& settings, qint16 twipsPerPixel);

// The main window's size when it was last closed ("Width", "Height",
// in device units like the position), none before the first close. It is
// kept at every close, while the position is kept by "終了(&Q)" only.
std::optional<QSize> LoadWindowSize(const QWidget& window, const UserSettings& settings, qint16 twipsPerPixel);
void SaveWindowSize(const QWidget& window, UserSettings& settings, qint16 twipsPerPixel);

} // namespace tarbek::app::ui
