#pragma once

#include <QtGlobal>

namespace tarbek::app::ui {

// The values the desktop's windows share beside the installation.
struct DesktopState {
    // Screen device units per pixel: 15 at 96 dpi, 12 at 120 dpi.
    qint16 TwipsPerPixel = 15;
    // The main window reloads dates, venues and races at its next
    // activation, or when the running job ends.
    bool RefreshPending = false;
};

} // namespace tarbek::app::ui
