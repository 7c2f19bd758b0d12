#include "db/compaction.h"

#include "db/database.h"
#include "db/file_permissions.h"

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
    database.execute(QStringLiteral("VACUUM"));
}

} // namespace tarbek::db
