#include "support/cli_runner.h"

#include "cli/cli.h"

#include <QTextStream>

namespace tarbek::test {

CliRun runCli(const QString& folder, const QStringList& arguments)
{
    CliRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.status = cli::run(QStringList{QStringLiteral("tarbek-cli"), QStringLiteral("--folder"), folder} + arguments, out, err);
    out.flush();
    err.flush();
    return run;
}

} // namespace tarbek::test
