#pragma once

#include <QString>

class QWidget;

namespace tarbek::test {

// Saves a picture of a widget as PNG into the folder for review artefacts:
// TARBEK_TEST_ARTIFACTS when set, else artifacts/ in the build folder.
// Returns the file written, or an empty text when no folder is set.
QString saveScreenshot(QWidget& widget, const QString& name);

// "_1366x768_150": the test screen's size in device pixels and the display
// scale in percent, for the names of pictures taken on several screens.
QString screenSuffix();

// Saves a text as name.txt (UTF-8) into the same folder; returns the file.
QString saveText(const QString& text, const QString& name);

} // namespace tarbek::test
