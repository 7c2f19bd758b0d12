#pragma once

#include <QPixmap>

namespace tarbek::app::ui {

// The title picture of the main window (230 × 92), drawn by the program.
QPixmap titlePicture(const QSize& size);

} // namespace tarbek::app::ui
