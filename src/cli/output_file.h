#pragma once

#include <QByteArray>
#include <QString>
#include <QTextStream>

namespace tarbek::cli {

// The name of standard output wherever a command names a file to write.
inline bool isStandardOutput(const QString& path)
{
    return path == QLatin1String("-");
}

// Writes bytes as they are to the stream's device, after what the stream
// holds; a stream without a device (a test's) takes `text`, the same output
// as text. Throws std::runtime_error when the device refuses them or its
// flush fails (a full disk, /dev/full, a closed pipe).
void writeStandardOutput(QTextStream& out, const QByteArray& bytes, const QString& text);

// Writes bytes to path: "-" is standard output (as writeStandardOutput); a
// regular file, or a path where nothing is yet, is written under a
// temporary name and renamed into place when whole, so that a reader never
// sees half a file; anything else (a named pipe, /dev/stdout on a pipe, a
// terminal) is opened for writing as it is, never replaced. Throws
// std::runtime_error naming the path and the cause.
void writeOutputFile(QTextStream& out, const QString& path, const QByteArray& bytes, const QString& text);

} // namespace tarbek::cli
