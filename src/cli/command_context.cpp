/*
 * Gives a command its working state and its ways to report. Construction only stores what it is
 * given; openState prepares folders and database on first use, and holdInstallation takes the lock
 * separately, so a command pays only for what it calls. Both may be called repeatedly, and both
 * report failure by throwing.
 */
#include "cli/command.h"

#include "app/settings.h"
#include "db/schema.h"

#include <stdexcept>

namespace tarbek::cli {

CommandContext::CommandContext(const app::AppFolders& folders, QStringList arguments, QTextStream& out,
                               QTextStream& err, common::Clock& clock)
    : m_state(std::make_unique<app::AppState>(folders)), m_arguments(std::move(arguments)), m_out(out), m_err(err),
      m_clock(clock)
{
}

CommandContext::~CommandContext()
{
    // A command that never opened the database has no journal to release.
    if (!m_opened)
        return;
    // An exception must not leave a destructor. The members are destroyed after this body, so the
    // database still exists here.
    try {
        db::releaseKeptJournal(m_state->database);
    } catch (const std::exception&) {
        // Busy: another connection writes, and its journal is its own.
    }
}

app::AppState& CommandContext::openState()
{
    if (m_opened)
        return *m_state;
    const QString folderError = m_state->folders.ensureWorkingFolders();
    if (!folderError.isEmpty())
        throw std::runtime_error(folderError.toStdString());
    m_state->folders.removeLeftovers();
    app::UserSettings().removeLeftovers();
    db::openRaceDatabase(m_state->database, m_state->folders.dbPath());
    // Set last: if a step above throws, the next call starts over and the destructor leaves the
    // database alone.
    m_opened = true;
    return *m_state;
}

void CommandContext::holdInstallation()
{
    if (m_lock)
        return;
    auto lock = std::make_unique<app::SingleInstanceLock>(m_state->folders.appFolder());
    switch (lock->tryAcquire()) {
    case app::SingleInstanceLock::Outcome::Acquired:
        // Stored only once acquired, so m_lock being set means the lock is held until the context
        // is destroyed.
        m_lock = std::move(lock);
        return;
    case app::SingleInstanceLock::Outcome::HeldElsewhere:
        throw std::runtime_error(
            QString::fromUtf16(
                u"タルベクが %1 で起動中のため実行できません。ウィンドウを閉じてから、もう一度実行してください。")
                .arg(lock->folder())
                .toStdString());
    case app::SingleInstanceLock::Outcome::Unavailable:
        throw std::runtime_error(lock->problem().toStdString());
    }
}

int usageError(CommandContext& context, const QString& problem, const QString& hint)
{
    QTextStream& err = context.err();
    if (!problem.isEmpty())
        err << "tarbek-cli: " << problem << "\n";
    if (const Command* command = context.command())
        err << QString::fromUtf16(u"使い方: ") << "tarbek-cli [--folder DIR] " << QString::fromUtf8(command->usage)
            << "\n";
    if (!hint.isEmpty())
        err << "  " << hint << "\n";
    return kExitUsage;
}

void printNotes(CommandContext& context, const QStringList& notes)
{
    for (const QString& note : notes)
        context.err() << note << "\n";
}

} // namespace tarbek::cli
