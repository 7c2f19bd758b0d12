/*
 * Builds an application state in a temporary folder and creates its working folders before the
 * race database is opened, throwing when a folder step fails.
 */
#include "support/temp_install.h"

#include "db/schema.h"

#include <QFile>

#include <stdexcept>

namespace tarbek::test {

// m_dir is declared before m_state, so its path exists for the state and the folder outlives it.
TempInstall::TempInstall() : m_state(std::make_unique<app::AppState>(m_dir.path()))
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    const QString error = m_state->folders.ensureWorkingFolders();
    if (!error.isEmpty())
        throw std::runtime_error(error.toStdString());
    db::openRaceDatabase(m_state->database, m_state->folders.dbPath());
}

QString TempInstall::writeWorkFile(const QString& name, const QByteArray& bytes) const
{
    const QString path = m_state->folders.workFolder() + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error(("cannot write " + path).toStdString());
    return path;
}

} // namespace tarbek::test
