/*
 * Calls cli::run inside the test process and collects its output and errors as strings; the
 * overload without a clock passes on the system clock.
 */
#include "support/cli_runner.h"

#include "cli/cli.h"
#include "common/clock.h"

#include <QTextStream>

namespace tarbek::test {

CliRun runCli(const QString& folder, const QStringList& arguments)
{
    return runCli(folder, arguments, common::systemClock());
}

CliRun runCli(const QString& folder, const QStringList& arguments, common::Clock& clock)
{
    CliRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.status = cli::run(QStringList{QStringLiteral("tarbek-cli"), QStringLiteral("--folder"), folder} + arguments,
                          out, err, clock);
    // QTextStream buffers, so the strings in run are complete only after flushing.
    out.flush();
    err.flush();
    return run;
}

} // namespace tarbek::test
