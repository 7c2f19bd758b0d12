#include "cli/cli.h"

#include "app/folder_location.h"
#include "cli/command.h"
#include "cli/completion.h"
#include "common/clock.h"
#include "common/cp932.h"
#include "common/version.h"
#include "db/database.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <exception>
#include <unistd.h>

namespace tarbek::cli {

namespace {

void printUsage(QTextStream& stream)
{
    stream << "usage: tarbek-cli [--folder DIR] [--quiet] COMMAND ...\n"
              "       tarbek-cli --help | --version\n"
              "タルベクの一括処理: 出馬表の読込、指数の計算、払戻の登録、オッズの取得、成績検証、書き出し。\n"
              "options:\n"
              "  --folder DIR  data folder (default: the program's folder when it is writable and holds\n"
              "                tbekPro.mdb or a file named portable, else $XDG_DATA_HOME/tarbek,\n"
              "                that is ~/.local/share/tarbek)\n"
              "  --quiet       no progress on standard error: messages and the summary only\n"
              "  --help        show this help and exit\n"
              "  --version     show the version and exit\n"
              "commands:\n";
    for (const Command& command : commands())
        stream << "  " << command.usage << "\n      " << QString::fromUtf8(command.summary) << "\n";
    stream << "unattended race day:\n"
              "  systemctl --user enable --now tarbek-odds.timer\n"
              "      土日の 9:30 から最終レースの発走まで、5 分ごとに単勝オッズを取得します"
              "（パッケージの tarbek-odds.service: odds --every 5）\n";
}

} // namespace

int run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    return run(arguments, out, err, common::systemClock());
}

int run(const QStringList& arguments, QTextStream& out, QTextStream& err, common::Clock& clock)
{
    return run(arguments, out, err, clock, false);
}

int run(const QStringList& arguments, QTextStream& out, QTextStream& err, common::Clock& clock, bool errIsTerminal)
{
    QStringList rest = arguments.mid(1);
    const app::FolderLocation location = app::locateFolders(app::currentFolderEnvironment());
    // The shell's completion (see the bash completion file): the words of the
    // line as typed and the index of the word being completed.
    if (rest.size() >= 2 && rest.first() == QLatin1String("__complete")) {
        for (const QString& candidate : completionCandidates(rest.mid(2), rest.at(1).toInt(), location.dataFolder))
            out << candidate << "\n";
        return 0;
    }
    QString folder = location.dataFolder;
    bool folderGiven = false;
    bool quiet = false;
    while (!rest.isEmpty()) {
        if (rest.first() == QLatin1String("--quiet")) {
            quiet = true;
            rest.removeFirst();
            continue;
        }
        if (rest.first() != QLatin1String("--folder"))
            break;
        if (rest.size() < 2) {
            err << "tarbek-cli: --folder needs a folder\n";
            return 2;
        }
        folder = rest.at(1);
        folderGiven = true;
        rest = rest.mid(2);
    }
    if (rest.isEmpty() || rest.first() == QLatin1String("help") || rest.first() == QLatin1String("--help")) {
        printUsage(rest.isEmpty() ? err : out);
        return rest.isEmpty() ? 2 : 0;
    }
    if (rest.first() == QLatin1String("--version")) {
        out << "tarbek-cli (タルベク) " << common::kVersion << "\n";
        return 0;
    }
    if (const QString missing = common::cp932ConverterError(); !missing.isEmpty()) {
        err << "tarbek-cli: " << missing << "\n";
        return 1;
    }
    const QString name = rest.takeFirst();
    for (const Command& command : commands()) {
        if (name != QLatin1String(command.name))
            continue;
        // The per-user data folder is made at the first command; a folder
        // given on the command line must exist.
        if (!folderGiven && !location.portable && !QDir().mkpath(folder)) {
            err << "tarbek-cli: " << QString::fromUtf16(u"フォルダを作成できません: ") << folder << "\n";
            return 1;
        }
        // --quiet is global: it may also follow the command's own arguments.
        quiet = rest.removeAll(QStringLiteral("--quiet")) > 0 || quiet;
        CommandContext context(app::AppFolders(QDir(folder).absolutePath(), location.shareFolder), rest, out, err,
                               clock);
        context.setProgressStyle(quiet           ? ProgressStyle::Quiet
                                 : errIsTerminal ? ProgressStyle::Terminal
                                                 : ProgressStyle::Lines);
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
    const int status = run(arguments, out, err, common::systemClock(), isatty(fileno(stderr)) != 0);
    out.flush();
    err.flush();
    return status;
}

} // namespace tarbek::cli
