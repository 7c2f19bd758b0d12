#pragma once

#include "app/app_state.h"
#include "app/single_instance.h"
#include "cli/text_observer.h"
#include "common/clock.h"

#include <QStringList>
#include <QTextStream>

#include <memory>

namespace tarbek::db {
class Database;
}

namespace tarbek::cli {

struct Command;

// The exit statuses of every command: done; refused or failed; a usage error
// (an unknown command or option, a bad value, a missing argument).
constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// What a command gets: its own arguments, the installation folder's state and
// the two output streams.
class CommandContext {
public:
    CommandContext(const app::AppFolders& folders, QStringList arguments, QTextStream& out, QTextStream& err,
                   common::Clock& clock);
    // Leaves no rollback journal beside the race database.
    ~CommandContext();
    CommandContext(const CommandContext&) = delete;
    CommandContext& operator=(const CommandContext&) = delete;

    const QStringList& arguments() const { return m_arguments; }
    QTextStream& out() { return m_out; }
    QTextStream& err() { return m_err; }
    common::Clock& clock() { return m_clock; }
    // How progress shows on standard error: --quiet, and whether it is a
    // terminal.
    ProgressStyle progressStyle() const { return m_progressStyle; }
    void setProgressStyle(ProgressStyle style) { m_progressStyle = style; }
    // The command being run, whose usage line a usage error prints.
    const Command* command() const { return m_command; }
    void setCommand(const Command& command) { m_command = &command; }

    // Creates the working folders and the database where missing and opens it.
    // Throws std::runtime_error with a message naming the path and the reason.
    app::AppState& openState();
    // Takes the installation's lock for the rest of the command, as the
    // desktop holds it while it runs: commands that replace the day's data
    // never run under an open window. Throws std::runtime_error when the
    // desktop (or another such command) holds it, or when the lock file cannot
    // be created (the message names its path and the reason).
    void holdInstallation();
    const app::AppFolders& folders() const { return m_state->folders; }

private:
    std::unique_ptr<app::AppState> m_state;
    QStringList m_arguments;
    QTextStream& m_out;
    QTextStream& m_err;
    common::Clock& m_clock;
    std::unique_ptr<app::SingleInstanceLock> m_lock;
    bool m_opened = false;
    ProgressStyle m_progressStyle = ProgressStyle::Lines;
    const Command* m_command = nullptr;
};

// Reports a usage error on standard error: what is wrong (when given), the
// command's usage line as the command table has it, and a hint on its
// arguments (when given). Returns kExitUsage.
int usageError(CommandContext& context, const QString& problem = {}, const QString& hint = {});

// Prints what the history caught up of earlier operations, a line each, on
// standard error.
void printNotes(CommandContext& context, const QStringList& notes);

// Before a command reads the history: writes what the race database marks as
// missing from it, so that every day is read, and says so on standard error.
// While the window holds the installation, the window writes them: the
// command names the days and reads the history as it is. False when the
// history could not be written (locked, a full disk): the warning is shown.
bool catchUpBeforeReading(CommandContext& context);

using CommandFunction = int (*)(CommandContext&);

struct Command {
    const char* name;
    const char* usage;
    const char* summary;
    CommandFunction run;
};

// Every command of tarbek-cli, in the order the help lists them. A new
// command is a line of the table and a run function: the help, the usage
// errors and the shell's completion read the table.
const QList<Command>& commands();

// The races the ranking goes through: those of the imported day with
// forecast odds.
int rankedRaceCount(db::Database& database);

// The commands, one file each.
int runInfo(CommandContext& context);
int runList(CommandContext& context);
int runImport(CommandContext& context);
int runImportAll(CommandContext& context);
int runReport(CommandContext& context);
int runCard(CommandContext& context);
int runMark(CommandContext& context);
int runNote(CommandContext& context);
int runWatch(CommandContext& context);
int runOddsHistory(CommandContext& context);
int runLookup(CommandContext& context);
int runRank(CommandContext& context);
int runDemo(CommandContext& context);
int runResults(CommandContext& context);
int runExport(CommandContext& context);
int runLogin(CommandContext& context);
int runOdds(CommandContext& context);
int runPayouts(CommandContext& context);
int runAddress(CommandContext& context);
int runScale(CommandContext& context);
int runModel(CommandContext& context);
int runHistoryCsv(CommandContext& context);
int runBets(CommandContext& context);
int runBacktest(CommandContext& context);

} // namespace tarbek::cli
