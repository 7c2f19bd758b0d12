#pragma once

#include "app/app_folders.h"

#include <QStringList>

namespace tarbek::cli {

// What the shell may complete at word `current` of a tarbek-cli command line
// (`words` as the shell split it, the program's name first): the commands
// and options, the venues of the imported day for `card` and
// `odds-history`, and the archive names in the data folder for `import` and
// `results`. Reads the data folder given by --folder on the line, else
// `folder`; creates nothing there. The shell filters by the typed prefix.
QStringList completionCandidates(const QStringList& words, int current, const QString& folder);

} // namespace tarbek::cli
