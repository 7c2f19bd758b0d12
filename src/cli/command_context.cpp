#include "cli/command.h"

#include "db/schema.h"

#include <stdexcept>

namespace tarbek::cli {

CommandContext::CommandContext(QString installationFolder, QStringList arguments, QTextStream& out, QTextStream& err)
    : m_state(std::make_unique<app::AppState>(installationFolder)),
      m_arguments(std::move(arguments)),
      m_out(out),
      m_err(err)
{
}

app::AppState& CommandContext::openState()
{
    if (m_opened)
        return *m_state;
    const QString folderError = m_state->folders.ensureWorkingFolders();
    if (!folderError.isEmpty())
        throw std::runtime_error(folderError.toStdString());
    db::openRaceDatabase(m_state->database, m_state->folders.dbPath());
    m_opened = true;
    return *m_state;
}

} // namespace tarbek::cli
