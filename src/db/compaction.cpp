#include "db/compaction.h"

#include "db/database.h"
#include "db/file_permissions.h"
#include "db/snapshot.h"

#include <QFile>

namespace tarbek::db {

void CopyDatabaseCompactly(Database& database, const QString& copyPath)
{
    if (QFile::exists(copyPath) && !QFile::remove(copyPath))
        throw DbError(QStringLiteral("一時ファイルを削除できません: %1").arg(copyPath).toStdString());

    // VACUUM INTO accepts an existing empty file: creating it first keeps the
    // copy owner-only from its first byte.
    if (!createOwnerOnlyFile(copyPath))
        throw DbError(QStringLiteral("一時ファイルを作成できません: %1").arg(copyPath).toStdString());
    try {
        database.execute(QStringLiteral("VACUUM INTO ?"), {copyPath});
    } catch (const DbError&) {
        // The old file stays as it was; no half-written copy is left behind.
        QFile::remove(copyPath);
        throw;
    }
}

void CompactRaceDatabase(Database& database)
{
    if (database.inTransaction())
        throw DbError("トランザクションの途中ではデータベースを最適化できません");
    // VACUUM builds the compact copy in a temporary database before it writes
    // it back: in memory, that is one file less to write and sync.
    database.execute(QStringLiteral("PRAGMA temp_store = MEMORY"));
    try {
        database.execute(QStringLiteral("VACUUM"));
    } catch (const DbError&) {
        database.execute(QStringLiteral("PRAGMA temp_store = DEFAULT"));
        throw;
    }
    database.execute(QStringLiteral("PRAGMA temp_store = DEFAULT"));
}

bool compactionWorthwhile(Database& database)
{
    const qint64 pages = database.query(QStringLiteral("SELECT page_count AS n FROM pragma_page_count"))
                             .value(QStringLiteral("n"))
                             .toLongLong();
    const qint64 freePages = database.query(QStringLiteral("SELECT freelist_count AS n FROM pragma_freelist_count"))
                                 .value(QStringLiteral("n"))
                                 .toLongLong();
    return freePages > 0 && 4 * freePages >= pages;
}

} // namespace tarbek::db
