#pragma once

#include <QList>
#include <QStringList>

namespace tarbek::cli {

struct Command;

// An option as a command's usage line names it: "--by rank|ninki" takes one
// of the listed values, "--csv FILE" a value of the kind its placeholder
// says, "--tsv" none.
struct UsageOption {
    QString name;        // "--by"
    QString placeholder; // "FILE", "yyyymmdd"; empty for a choice or no value
    QStringList choices; // the values a choice lists
    bool takesValue() const { return !placeholder.isEmpty() || !choices.isEmpty(); }
};

// A word of the command that is not an option, such as VENUE or
// "export|load": a placeholder, a choice of literal words, or both
// ("TEXT|-").
struct UsageArgument {
    QString placeholder;
    QStringList choices;
};

// What the usage line of a command says it takes. The line is the one
// description of a command's arguments that the help, the manual page, the
// shell's completion and the check of unknown options all read, so that an
// option added to the line is offered and accepted everywhere at once.
// Alternative forms ("odds [--yes] | odds --every MINUTES") each have their
// own arguments.
struct CommandUsage {
    QList<UsageOption> options;
    QList<QList<UsageArgument>> forms; // the arguments of each form, in order

    const UsageOption* option(const QString& name) const;
};

CommandUsage parseUsage(const QString& usage);
CommandUsage usageOf(const Command& command);

// The options of a command's usage line, in their order, each once.
QStringList optionNames(const Command& command);

} // namespace tarbek::cli
