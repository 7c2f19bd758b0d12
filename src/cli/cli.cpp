#include "cli/cli.h"

#include "cli/command.h"
#include "common/clock.h"
#include "common/cp932.h"
#include "db/database.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <exception>

namespace tarbek::cli {

namespace {

void printUsage(QTextStream& stream)
{
    stream << "usage: tarbek-cli [--folder DIR] COMMAND ...\n"
              "  --folder DIR  installation folder (default: the program's folder)\n"
              "commands:\n";
    for (const Command& command : commands())
        stream << "  " << command.usage << "\n      " << QString::fromUtf8(command.summary) << "\n";
}

} // namespace

int run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    return run(arguments, out, err, common::systemClock());
}

int run(const QStringList& arguments, QTextStream& out, QTextStream& err, common::Clock& clock)
{
    QStringList rest = arguments.mid(1);
    QString folder = QCoreApplication::applicationDirPath();
    if (!rest.isEmpty() && rest.first() == QLatin1String("--folder")) {
        if (rest.size() < 2) {
            err << "tarbek-cli: --folder needs a folder\n";
            return 2;
        }
        folder = rest.at(1);
        rest = rest.mid(2);
    }
    if (rest.isEmpty() || rest.first() == QLatin1String("help") || rest.first() == QLatin1String("--help")) {
        printUsage(rest.isEmpty() ? err : out);
        return rest.isEmpty() ? 2 : 0;
    }
    if (const QString missing = common::cp932ConverterError(); !missing.isEmpty()) {
        err << "tarbek-cli: " << missing << "\n";
        return 1;
    }
    const QString name = rest.takeFirst();
    for (const Command& command : commands()) {
        if (name != QLatin1String(command.name))
            continue;
        CommandContext context(QDir(folder).absolutePath(), rest, out, err, clock);
        try {
            return command.run(context);
        } catch (const std::exception& error) {
            err << "tarbek-cli: " << QString::fromUtf8(error.what()) << "\n";
            return 1;
        }
    }
    err << "tarbek-cli: unknown command: " << name << "\n";
    printUsage(err);
    return 2;
}

int run(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = run(arguments, out, err);
    out.flush();
    err.flush();
    return status;
}

} // namespace tarbek::cli
