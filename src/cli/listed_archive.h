#pragma once

#include "import/record_format.h"

#include <QStringList>

#include <optional>

namespace tarbek::cli {

struct ListedArchive {
    QString name; // as the list spells it
    import::RecordFormat format;
};

// The archive named on the command line as a dialog lists it: found without
// regard to case, in the KD3 list first, then in the KD2 list.
std::optional<ListedArchive> findListedArchive(const QStringList& kd2, const QStringList& kd3, const QString& wanted);

} // namespace tarbek::cli
