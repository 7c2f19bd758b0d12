/*
 * Resolves a typed archive name to the spelling and record format of the list that contains it.
 */
#include "cli/listed_archive.h"

namespace tarbek::cli {

std::optional<ListedArchive> findListedArchive(const QStringList& kd2, const QStringList& kd3, const QString& wanted)
{
    // An empty result stands for no match.
    const auto find = [&wanted](const QStringList& names) -> QString {
        for (const QString& name : names) {
            if (name.compare(wanted, Qt::CaseInsensitive) == 0)
                return name;
        }
        return {};
    };
    // The order decides for a name that is in both lists: it is taken as KD3.
    if (const QString name = find(kd3); !name.isEmpty())
        return ListedArchive{name, import::RecordFormat::KD3};
    if (const QString name = find(kd2); !name.isEmpty())
        return ListedArchive{name, import::RecordFormat::KD2};
    return std::nullopt;
}

} // namespace tarbek::cli
