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
// Every option of the command's usage line, the values of a choice
// ("--by rank|ninki", mark's symbols, scale's steps, lookup's export|load) and
// the horses of a race are offered; a FILE or DIR is answered by
// kCompleteFiles or kCompleteFolders alone, for the shell to complete itself.
QStringList completionCandidates(const QStringList& words, int current, const QString& folder);

inline constexpr const char* kCompleteFiles = "__files";
inline constexpr const char* kCompleteFolders = "__folders";

} // namespace tarbek::cli
