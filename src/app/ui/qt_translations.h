#pragma once

#include <QString>

namespace tarbek::app::ui {

// Loads Qt's own Japanese texts (the standard buttons はい/いいえ/キャンセル of
// message boxes, the file dialog) into the running application, once per
// process whatever the system's language: every other text of the program is
// Japanese too. Returns an empty text when they are in place, else why not:
// the program then runs with Qt's English texts.
QString installQtJapaneseTranslations();

} // namespace tarbek::app::ui
