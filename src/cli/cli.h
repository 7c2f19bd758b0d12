#pragma once

#include <QStringList>
#include <QTextStream>

namespace tarbek::common {
class Clock;
}

namespace tarbek::cli {

// Runs tarbek-cli with its arguments (the first is the program path). Output
// goes to out, progress and errors to err. Returns the exit status.
// Commands that wait or stamp times read `clock` (the computer's by default).
int run(const QStringList& arguments, QTextStream& out, QTextStream& err);
int run(const QStringList& arguments, QTextStream& out, QTextStream& err, common::Clock& clock);
// As above; errIsTerminal says that err writes to a terminal, where progress
// is a line redrawn in place (without it, a line per finished stage).
int run(const QStringList& arguments, QTextStream& out, QTextStream& err, common::Clock& clock, bool errIsTerminal);
int run(const QStringList& arguments);

} // namespace tarbek::cli
