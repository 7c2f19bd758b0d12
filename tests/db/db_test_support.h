#pragma once

#include "db/database.h"
#include "db/snapshot.h"

#include <QString>
#include <QStringList>

#include <sys/stat.h>

namespace tarbek::test {

// "a b c" → {"a", "b", "c"}: keeps the long column lists of the tests readable.
inline QStringList words(const char* text)
{
    return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

inline qint64 rowCount(db::Database& database, const QString& table)
{
    return database.query(QStringLiteral("SELECT count(*) AS cnt FROM \"%1\"").arg(table))
        .value(QStringLiteral("cnt"))
        .toLongLong();
}

// Permission bits of a file (for example 0600), or -1 when it does not exist.
inline int fileMode(const QString& path)
{
    struct stat info {};
    if (::stat(path.toLocal8Bit().constData(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 07777);
}

} // namespace tarbek::test
