#include "cli/output_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

namespace tarbek::cli {

namespace {

[[noreturn]] void cannotWrite(const QString& path, const QString& cause)
{
    throw std::runtime_error(QString::fromUtf16(u"%1 に書き込めません: %2").arg(path, cause).toStdString());
}

} // namespace

void writeStandardOutput(QTextStream& out, const QByteArray& bytes, const QString& text)
{
    out.flush();
    QIODevice* device = out.device();
    if (!device) {
        out << text;
        return;
    }
    const qint64 written = device->write(bytes);
    // Standard output is buffered by the C library: a full disk shows only
    // when the buffer is flushed.
    auto* file = qobject_cast<QFileDevice*>(device);
    if (written != bytes.size() || (file && !file->flush()) || out.status() != QTextStream::Ok)
        cannotWrite(QString::fromUtf16(u"標準出力"), device->errorString());
}

void writeOutputFile(QTextStream& out, const QString& path, const QByteArray& bytes, const QString& text)
{
    if (isStandardOutput(path)) {
        writeStandardOutput(out, bytes, text);
        return;
    }
    const QFileInfo info(path);
    // /dev/stdout and /proc/self/fd/N name a descriptor the shell opened: a
    // rename would replace the link, not write where it leads.
    const bool descriptor = path.startsWith(QLatin1String("/dev/")) || path.startsWith(QLatin1String("/proc/"));
    if (info.exists() && (descriptor || !info.isFile())) {
        if (info.isDir())
            cannotWrite(path, QString::fromUtf16(u"フォルダです"));
        QFile device(path);
        if (!device.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || device.write(bytes) != bytes.size())
            cannotWrite(path, device.errorString());
        return;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        cannotWrite(path, file.errorString());
}

} // namespace tarbek::cli
