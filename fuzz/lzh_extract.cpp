// Archive bytes -> a real extraction into a temporary folder. Beyond the
// sanitizers it checks what the extractor promises: nothing is written
// outside the destination, a refused archive leaves the destination empty,
// and an accepted one leaves plain files only.
#include "import/archive_extractor.h"
#include "support/fuzz_install.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

const QDir::Filters kEverything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

[[noreturn]] void violated(const QString& what)
{
    std::fprintf(stderr, "extraction check failed: %s\n", qPrintable(what));
    std::abort();
}

// The destination is two levels below the sandbox, so that members named
// "../x" or "../../x" would land in a folder that is checked.
struct Sandbox {
    QTemporaryDir root;
    QString archive = root.filePath(QStringLiteral("input.lzh"));
    QString destination = root.filePath(QStringLiteral("outer/inner/dest"));

    Sandbox()
    {
        if (!root.isValid() || !QDir().mkpath(destination))
            violated(QStringLiteral("cannot make the sandbox"));
    }

    // Only the expected entries in the folders around the destination.
    void checkSurroundings() const
    {
        struct Level {
            QString folder;
            QStringList expected;
        };
        const Level levels[] = {
            {root.path(), {QStringLiteral("input.lzh"), QStringLiteral("outer")}},
            {root.filePath(QStringLiteral("outer")), {QStringLiteral("inner")}},
            {root.filePath(QStringLiteral("outer/inner")), {QStringLiteral("dest")}},
        };
        for (const Level& level : levels) {
            for (const QString& entry : QDir(level.folder).entryList(kEverything)) {
                if (!level.expected.contains(entry))
                    violated(QStringLiteral("written outside the destination: %1/%2").arg(level.folder, entry));
            }
        }
    }

    void clearDestination() const
    {
        QDir dest(destination);
        for (const QFileInfo& entry : dest.entryInfoList(kEverything)) {
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tarbek::fuzz::ensureApplication();
    static Sandbox sandbox;

    QFile archive(sandbox.archive);
    const QByteArrayView bytes = tarbek::fuzz::inputBytes(data, size);
    if (!archive.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        archive.write(bytes.data(), bytes.size()) != bytes.size())
        violated(QStringLiteral("cannot write the archive"));
    archive.close();

    const tarbek::import::ExtractResult result = tarbek::import::ExtractArchive(sandbox.archive, sandbox.destination);
    (void)result.description();

    sandbox.checkSurroundings();
    const QFileInfoList extracted = QDir(sandbox.destination).entryInfoList(kEverything);
    if (!result.ok() && !extracted.isEmpty())
        violated(
            QStringLiteral("refused archive (%1) left %2").arg(result.description(), extracted.first().fileName()));
    for (const QFileInfo& entry : extracted) {
        if (entry.isSymLink() || !entry.isFile())
            violated(QStringLiteral("not a plain member file: %1").arg(entry.fileName()));
    }
    sandbox.clearDestination();
    return 0;
}
