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
int run(const QStringList& arguments);

} // namespace tarbek::cli
