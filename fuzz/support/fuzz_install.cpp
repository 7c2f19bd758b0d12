/*
 * Gives the fuzz targets their common ground: one Qt application, and one temporary installation
 * with an open race database and a work folder for input files. The application is made first,
 * because opening the database needs it. Set-up trouble ends the process through fail(), so it
 * shows as a crash and not as inputs that test nothing.
 */
#include "support/fuzz_install.h"

#include "db/schema.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace tarbek::fuzz {

namespace {

[[noreturn]] void fail(const QString& what)
{
    std::fprintf(stderr, "fuzz set-up failed: %s\n", qPrintable(what));
    std::abort();
}

} // namespace

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // Static, because QCoreApplication keeps references to argc and argv, which must stay valid as
    // long as the object does.
    static int argc = 1;
    static char name[] = "tarbek-fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

FuzzInstall& FuzzInstall::instance()
{
    ensureApplication();
    // Built after the application, so at process exit it is destroyed before it.
    static FuzzInstall install;
    return install;
}

FuzzInstall::FuzzInstall()
{
    if (!m_dir.isValid())
        fail(QStringLiteral("cannot create a temporary folder"));
    m_state = std::make_unique<app::AppState>(m_dir.path());
    const QString error = m_state->folders.ensureWorkingFolders();
    if (!error.isEmpty())
        fail(error);
    db::openRaceDatabase(m_state->database, m_state->folders.dbPath());
    // Each input commits at least once; waiting for the disk every time
    // would cost more than the reading itself.
    m_state->database.execute(QStringLiteral("PRAGMA synchronous = OFF"));
}

void FuzzInstall::writeWorkFile(const QString& name, QByteArrayView bytes) const
{
    QFile file(workFolder() + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), bytes.size()) != bytes.size())
        fail(QStringLiteral("cannot write %1").arg(file.fileName()));
    file.close();
    static const QDateTime stamp(QDate(2024, 6, 1), QTime(20, 0), Qt::UTC);
    file.setFileTime(stamp, QFileDevice::FileModificationTime);
}

void FuzzInstall::removeWorkFile(const QString& name) const
{
    QFile::remove(workFolder() + name);
}

} // namespace tarbek::fuzz
