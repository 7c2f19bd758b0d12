/*
 * Reads the tarbek-cli command line and runs the command it names. The shorter overloads of run
 * supply the streams, the clock and the terminal flag, and all end in the one with five
 * parameters. That one answers completion requests first, then takes the global options, help and
 * version, and last looks the command up in the table of commands(). The command works through a
 * CommandContext holding its folders, arguments, streams and clock, and its return value becomes
 * the exit status. A standard exception it throws is printed and gives status 1.
 */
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
    stream << QString::fromUtf16(
        u"使い方: tarbek-cli [--folder DIR] [--quiet] COMMAND ...\n"
        u"        tarbek-cli --help | --version\n"
        u"タルベクの一括処理: 出馬表の読込、指数の計算、払戻の登録、オッズの取得、成績検証、書き出し。\n"
        u"オプション:\n"
        u"  --folder DIR  データフォルダ（既定: プログラムのフォルダに書き込めて、tbekPro.mdb か portable\n"
        u"                という名前のファイルがあればそのフォルダ、なければ $XDG_DATA_HOME/tarbek、\n"
        u"                つまり ~/.local/share/tarbek）\n"
        u"  --quiet       進行状況を表示しません（メッセージと最後の要約だけ）\n"
        u"  --help        このヘルプを表示して終了します\n"
        u"  --version     バージョンを表示して終了します\n"
        u"コマンド:\n");
    for (const Command& command : commands())
        stream << "  " << command.usage << "\n      " << QString::fromUtf8(command.summary) << "\n";
    stream << QString::fromUtf16(u"無人の開催日:\n"
                                 u"  systemctl --user enable --now tarbek-odds.timer\n"
                                 u"      土日の 9:30 から最終レースの発走まで、5 分ごとに単勝オッズを取得します"
                                 u"（パッケージの tarbek-odds.service: odds --every 5）\n"
                                 u"終了コード:\n"
                                 u"  0  完了しました\n"
                                 u"  1  実行できなかったか失敗しました: 理由は標準エラー出力に出します\n"
                                 u"  2  使い方の誤り: 不明なコマンドやオプション、不正な値、引数の不足\n");
}

// A command line that names no known command or option: one line with the
// way to the list, not the whole help.
int unknownWord(QTextStream& err, const char16_t* what, const QString& word)
{
    err << "tarbek-cli: " << QString::fromUtf16(what) << word
        << QString::fromUtf16(u"（tarbek-cli --help で一覧を表示）") << "\n";
    return kExitUsage;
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
    // Drops the program path; what is left is consumed from the front, step by step.
    QStringList rest = arguments.mid(1);
    const app::FolderLocation location = app::locateFolders(app::currentFolderEnvironment());
    // The shell's completion (see the bash completion file): the words of the
    // line as typed and the index of the word being completed.
    if (rest.size() >= 2 && rest.first() == QLatin1String("__complete")) {
        // Answered before the options are parsed, because the typed words may include --folder or
        // --help, which are only text to complete here. An index that is no number reads as 0.
        for (const QString& candidate : completionCandidates(rest.mid(2), rest.at(1).toInt(), location.dataFolder))
            out << candidate << "\n";
        return 0;
    }
    QString folder = location.dataFolder;
    bool folderGiven = false;
    bool quiet = false;
    // Takes --quiet and --folder in either order and stops at the first other word. When --folder
    // is repeated, the last one counts.
    while (!rest.isEmpty()) {
        if (rest.first() == QLatin1String("--quiet")) {
            quiet = true;
            rest.removeFirst();
            continue;
        }
        if (rest.first() != QLatin1String("--folder"))
            break;
        if (rest.size() < 2) {
            err << "tarbek-cli: " << QString::fromUtf16(u"--folder にはフォルダを指定してください") << "\n";
            return kExitUsage;
        }
        folder = rest.at(1);
        folderGiven = true;
        rest = rest.mid(2);
    }
    // A bare call is a usage error: the help goes to err with status 2. Help that was asked for
    // goes to out with status 0.
    if (rest.isEmpty() || rest.first() == QLatin1String("help") || rest.first() == QLatin1String("--help")) {
        printUsage(rest.isEmpty() ? err : out);
        return rest.isEmpty() ? kExitUsage : kExitDone;
    }
    if (rest.first() == QLatin1String("--version")) {
        out << "tarbek-cli (タルベク) " << common::kVersion << "\n";
        return 0;
    }
    // Only the word in the command's place is checked: "--tsv card" is refused here, while a --tsv
    // after the command is left for the command to read.
    if (rest.first().startsWith(QLatin1String("--")))
        return unknownWord(err, u"不明なオプションです: ", rest.first());
    // Checked after help and version, so that both still work when the converter is missing.
    if (const QString missing = common::cp932ConverterError(); !missing.isEmpty()) {
        err << "tarbek-cli: " << missing << "\n";
        return 1;
    }
    // From here on, rest holds the command's own arguments.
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
        // A relative folder is made absolute, so that it no longer depends on the working
        // directory. rest holds no --quiet by now: removeAll stands left of the || above, so it
        // runs even when quiet was already set, and the command never sees the word.
        CommandContext context(app::AppFolders(QDir(folder).absolutePath(), location.shareFolder), rest, out, err,
                               clock);
        // The context keeps a pointer to this table entry, from which a usage error takes the
        // usage line.
        context.setCommand(command);
        // --quiet outweighs the terminal: progress is redrawn in place only when err is a terminal
        // and quiet is off.
        context.setProgressStyle(quiet           ? ProgressStyle::Quiet
                                 : errIsTerminal ? ProgressStyle::Terminal
                                                 : ProgressStyle::Lines);
        // The errors openState and holdInstallation throw end here when the command lets them
        // through, so a command needs no handler of its own for them.
        try {
            return command.run(context);
        } catch (const std::exception& error) {
            err << "tarbek-cli: " << QString::fromUtf8(error.what()) << "\n";
            return 1;
        }
    }
    // Reached only when no table entry has this name, as a match returns from inside the loop.
    return unknownWord(err, u"不明なコマンドです: ", name);
}

int run(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // It is stderr that is tested, since progress goes there: redirecting stdout to a file leaves
    // the redrawn line in place.
    const int status = run(arguments, out, err, common::systemClock(), isatty(fileno(stderr)) != 0);
    out.flush();
    err.flush();
    return status;
}

} // namespace tarbek::cli
