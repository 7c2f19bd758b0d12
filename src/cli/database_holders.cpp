/*
 * Explains a busy database by naming the processes that have its file open. holdersOf compares the
 * descriptor links under /proc with the file's resolved path, and busyDatabaseText puts the
 * programs and process ids found into the message. The answer is a snapshot: a process may open or
 * close the file during the scan, so it suits a message, not a decision about locking.
 */
#include "cli/database_holders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace tarbek::cli {

namespace {

// Takes the name as comm gives it; an unknown name is shown unchanged.
QString shownProgram(const QString& program)
{
    if (program == u"tarbek")
        return QString::fromUtf16(u"タルベクのウィンドウ");
    if (program == u"tarbek-cli")
        return QString::fromUtf16(u"ほかの tarbek-cli");
    return program;
}

} // namespace

QList<FileHolder> holdersOf(const QString& path)
{
    QList<FileHolder> holders;
    // The links in /proc carry absolute, resolved paths, so a relative or symlinked path would
    // match none of them. A file that does not exist gives an empty path and no holders.
    const QString wanted = QFileInfo(path).canonicalFilePath();
    if (wanted.isEmpty())
        return holders;
    const qint64 self = ::getpid();
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        // Directories such as /proc/sys are not processes, and this process may have the database
        // open itself.
        if (!number || pid == self)
            continue;
        // Another user's descriptors cannot be read: they are not listed.
        const QDir descriptors(proc.filePath(entry + QStringLiteral("/fd")));
        const QStringList open = descriptors.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
        const bool holds = std::any_of(open.begin(), open.end(), [&](const QString& descriptor) {
            return QFileInfo(descriptors.filePath(descriptor)).symLinkTarget() == wanted;
        });
        if (!holds)
            continue;
        QFile comm(proc.filePath(entry + QStringLiteral("/comm")));
        // comm ends in a line break, hence the trim. A process that has ended meanwhile is still
        // listed, with an empty name.
        const QString program =
            comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
        holders.append({pid, program});
    }
    return holders;
}

QString busyDatabaseText(const QString& busyMessage, const QString& path)
{
    const QList<FileHolder> holders = holdersOf(path);
    if (holders.isEmpty())
        return busyMessage + QString::fromUtf16(u"タルベクのウィンドウかほかの tarbek-cli が書き込み中です。"
                                                u"終わってから、もう一度実行してください。");
    QStringList names;
    for (const FileHolder& holder : holders)
        names.append(QString::fromUtf16(u"%1（プロセス %2）").arg(shownProgram(holder.program)).arg(holder.pid));
    // The arg() applies to the second string alone, so a percent sign in busyMessage stays as it
    // is.
    return busyMessage + QString::fromUtf16(u"使用中: %1。終わってから、もう一度実行してください。")
                             .arg(names.join(QString::fromUtf16(u"、")));
}

} // namespace tarbek::cli
