#pragma once

class QWidget;

namespace tarbek::app::ui {

// Sizes and places a top-level window or dialog before it is shown, at any
// display scale: its layout settled first (so that the first layout pass
// after showing neither resizes nor moves it), no larger than the available
// area of its screen where it can shrink, centred over `over` (by default
// the window of its parent) when that is visible, else over the available
// area, then moved as little as needed for its frame to lie within the area.
void placeWindow(QWidget& window, const QWidget* over = nullptr);

// The same without centring: a window at a position of its own (the main
// window at its saved place) is only fitted and moved into the area.
void keepOnScreen(QWidget& window);

// Shows a modeless window placed by placeWindow; a window already on screen
// is only raised.
void showPlaced(QWidget& window, const QWidget* over = nullptr);

} // namespace tarbek::app::ui
