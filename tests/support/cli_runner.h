#pragma once

#include <QString>
#include <QStringList>

namespace tarbek::test {

// The outcome of one tarbek-cli run in this process.
struct CliRun {
    int status = -1;
    QString out;
    QString err;
};

// Runs tarbek-cli with --folder and the given arguments.
CliRun runCli(const QString& folder, const QStringList& arguments);

} // namespace tarbek::test
