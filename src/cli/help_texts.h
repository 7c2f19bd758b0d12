#pragma once

#include <QList>
#include <QString>

namespace tarbek::cli {

// A term and what it means, as `tarbek-cli --help` and the manual page both
// show it; a line break in the text is where the help wraps it.
struct HelpEntry {
    const char16_t* term;
    const char16_t* text;
};

// The options before the command.
const QList<HelpEntry>& globalOptions();

// The exit statuses of every command.
const QList<HelpEntry>& exitStatuses();

// The manual page of tarbek-cli in man's own markup: the commands, their
// usage lines and summaries from the command table and the options and exit
// statuses above, so that the page says what --help says.
QString manualPage(const QString& version);

} // namespace tarbek::cli
