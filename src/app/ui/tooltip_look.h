#pragma once

class QApplication;

namespace tarbek::app::ui {

// Every tooltip of the program reads as dark text on a light ground,
// whatever the colours of the widget it explains or of the desktop's theme.
// A tooltip is a child window of its widget, so the colours of that widget's
// style sheet (a magenta race button) would otherwise reach it.
void keepToolTipsDarkOnLight(QApplication& application);

} // namespace tarbek::app::ui
