#pragma once

#include "db/database.h"
#include "db/snapshot.h"

#include <QString>

namespace tarbek::test {

// The meeting date the race database holds (T_kaisaibiM), empty when none.
inline QString meetingDate(db::Database& database)
{
    const db::Snapshot rows = database.query(QStringLiteral("SELECT kaisaibi FROM T_kaisaibiM"));
    return rows.isEmpty() ? QString() : rows.value(QStringLiteral("kaisaibi")).toString();
}

} // namespace tarbek::test
