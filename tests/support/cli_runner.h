#pragma once

#include <QString>
#include <QStringList>

namespace tarbek::common {
class Clock;
}

namespace tarbek::test {

// The outcome of one tarbek-cli run in this process.
struct CliRun {
    int status = -1;
    QString out;
    QString err;
};

// Runs tarbek-cli with --folder and the given arguments, on the computer's
// clock or on the given one.
CliRun runCli(const QString& folder, const QStringList& arguments);
CliRun runCli(const QString& folder, const QStringList& arguments, common::Clock& clock);

} // namespace tarbek::test
