#pragma once

#include "common/progress_observer.h"

#include <QString>

namespace tarbek::import {

// A message of the import as the user reads it: text, title and icon. The
// import returns it; the screen that started the work decides how to show it.
struct ImportMessage {
    QString text;
    QString title;
    common::MessageIcon icon;
};

} // namespace tarbek::import
