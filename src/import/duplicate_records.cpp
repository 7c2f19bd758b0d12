/*
 * Finds in one pass, through a hash of each key's first place, which record fills the row at each
 * place.
 */
#include "import/duplicate_records.h"

#include <QHash>

namespace tarbek::import {

std::vector<qsizetype> recordsWrittenAt(const QStringList& keys, DuplicateRule rule)
{
    std::vector<qsizetype> written(static_cast<size_t>(keys.size()), kNoRecord);
    QHash<QString, qsizetype> firstOfKey;
    firstOfKey.reserve(keys.size());
    for (qsizetype record = 0; record < keys.size(); ++record) {
        const auto first = firstOfKey.constFind(keys.at(record));
        if (first == firstOfKey.constEnd()) {
            firstOfKey.insert(keys.at(record), record);
            written[static_cast<size_t>(record)] = record;
        } else if (rule == DuplicateRule::KeepLast) {
            // The hash keeps the first place, so each repeat overwrites that slot: keys A, B, A
            // give 2, 1, -1, against 0, 1, -1 under KeepFirst.
            written[static_cast<size_t>(first.value())] = record;
        }
    }
    return written;
}

} // namespace tarbek::import
