#pragma once

#include <QStringList>

namespace tarbek::app {

// The first argument of the desktop program's command line (the program's
// path left out) that neither the program (--help, --version) nor Qt's
// application object (-platform NAME, -style NAME, -reverse, ...) takes;
// empty when there is none. Without this a mistyped option would start the
// window as if nothing had been asked.
QString unknownDesktopArgument(const QStringList& arguments);

// The line the program prints on standard error for such an argument.
QString unknownDesktopArgumentText(const QString& argument);

} // namespace tarbek::app
