#pragma once

#include <QString>

namespace tarbek::online {

// Turns an HTML page into tab-separated text: every run of adjacent tags
// becomes one tab, everything else (line breaks included) stays. A "<" with no
// ">" after it ends the stripping; the rest of the text is kept as it is.
QString instrFunc(const QString& text);

} // namespace tarbek::online
