#include "cli/cli.h"

#include "app/folder_location.h"
#include "cli/command.h"
#include "cli/command_usage.h"
#include "cli/completion.h"
#include "cli/database_holders.h"
#include "cli/help_texts.h"
#include "common/clock.h"
#include "common/cp932.h"
#include "common/version.h"
#include "db/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

#include <cstdio>
#include <exception>
#include <unistd.h>

namespace tarbek::cli {

namespace {

void printUsage(QTextStream& stream)
{
    stream << QString::fromUtf16(
        u"使い方: tarbek-cli [--folder DIR] [--quiet] COMMAND ...\n"
        u"        tarbek-cli COMMAND --help\n"
        u"        tarbek-cli --help | --version\n"
        u"タルベクの一括処理: 出馬表の読込、指数の計算、払戻の登録、オッズの取得、成績検証、書き出し。\n"
        u"オプション:\n");
    // The manual page reads the same entries (help_texts.cpp).
    for (const HelpEntry& option : globalOptions()) {
        const QString term = QString::fromUtf16(option.term);
        stream << "  " << term.leftJustified(12) << "  "
               << QString::fromUtf16(option.text).replace(u'\n', QStringLiteral("\n                ")) << "\n";
    }
    stream << QString::fromUtf16(u"コマンド:\n");
    for (const Command& command : commands())
        stream << "  " << command.usage << "\n      " << QString::fromUtf8(command.summary) << "\n";
    stream << QString::fromUtf16(u"無人の開催日:\n"
                                 u"  systemctl --user enable --now tarbek-odds.timer\n"
                                 u"      土日の 9:30 から最終レースの発走まで、5 分ごとに単勝オッズを取得します"
                                 u"（パッケージの tarbek-odds.service: odds --every 5）\n"
                                 u"終了コード:\n");
    for (const HelpEntry& status : exitStatuses())
        stream << "  " << QString::fromUtf16(status.term) << "  " << QString::fromUtf16(status.text) << "\n";
}

// `tarbek-cli COMMAND --help`: the command's usage line and what it does,
// from the command table, so that every command has one.
void printCommandHelp(QTextStream& out, const Command& command)
{
    out << QString::fromUtf16(u"使い方: tarbek-cli [--folder DIR] [--quiet] ") << QString::fromUtf8(command.usage)
        << "\n"
        << QString::fromUtf8(command.summary) << "\n"
        << QString::fromUtf16(u"全体のオプションと終了コード: tarbek-cli --help") << "\n";
}

// The first argument that looks like an option ("-x", "--x") and is none of
// the command's: never taken as a value or a text. A lone "-" is a value
// ("消す", standard output).
QString unknownOption(const Command& command, const QStringList& arguments)
{
    const QStringList known = optionNames(command);
    for (const QString& argument : arguments) {
        if (argument.startsWith(u'-') && argument != u"-" && !known.contains(argument))
            return argument;
    }
    return {};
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
    QStringList rest = arguments.mid(1);
    const app::FolderLocation location = app::locateFolders(app::currentFolderEnvironment());
    // The shell's completion (see the bash completion file): the words of the
    // line as typed and the index of the word being completed.
    // The manual page, made at the build from the same texts as --help.
    if (rest == QStringList{QStringLiteral("__manual-page")}) {
        out << manualPage(QString::fromLatin1(common::kVersion));
        return 0;
    }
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
            err << "tarbek-cli: " << QString::fromUtf16(u"--folder にはフォルダを指定してください") << "\n";
            return kExitUsage;
        }
        folder = rest.at(1);
        folderGiven = true;
        rest = rest.mid(2);
    }
    if (rest.isEmpty() || rest.first() == QLatin1String("help") || rest.first() == QLatin1String("--help")) {
        printUsage(rest.isEmpty() ? err : out);
        return rest.isEmpty() ? kExitUsage : kExitDone;
    }
    if (rest.first() == QLatin1String("--version")) {
        out << "tarbek-cli (タルベク) " << common::kVersion << "\n";
        return 0;
    }
    if (rest.first().startsWith(QLatin1String("--")))
        return unknownWord(err, u"不明なオプションです: ", rest.first());
    if (const QString missing = common::cp932ConverterError(); !missing.isEmpty()) {
        err << "tarbek-cli: " << missing << "\n";
        return 1;
    }
    const QString name = rest.takeFirst();
    for (const Command& command : commands()) {
        if (name != QLatin1String(command.name))
            continue;
        // --quiet is global: it may also follow the command's own arguments.
        quiet = rest.removeAll(QStringLiteral("--quiet")) > 0 || quiet;
        // Asked of every command alike, before anything is read or written:
        // `login --help` logs in with no "--help", `note ... --help` saves no note.
        if (rest.contains(QStringLiteral("--help")) || rest.contains(QStringLiteral("-h"))) {
            printCommandHelp(out, command);
            return kExitDone;
        }
        if (const QString unknown = unknownOption(command, rest); !unknown.isEmpty()) {
            CommandContext context(app::AppFolders(folder, location.shareFolder), {}, out, err, clock);
            context.setCommand(command);
            return usageError(context, QString::fromUtf16(u"不明なオプションです: ") + unknown);
        }
        // A mistyped --folder would otherwise become a new, empty data folder
        // that reports no days: only `info`, which is how a folder is set up,
        // makes one.
        if (folderGiven && !QFileInfo(folder).isDir() && name != QLatin1String("info")) {
            err << "tarbek-cli: "
                << QString::fromUtf16(u"フォルダがありません: %1（新しいデータフォルダは tarbek-cli --folder %1 info "
                                      u"で作ります）")
                       .arg(folder)
                << "\n";
            return kExitUsage;
        }
        // The per-user data folder is made at the first command; a folder
        // given on the command line must exist.
        if (!folderGiven && !location.portable && !QDir().mkpath(folder)) {
            err << "tarbek-cli: " << QString::fromUtf16(u"フォルダを作成できません: ") << folder << "\n";
            return 1;
        }
        CommandContext context(app::AppFolders(QDir(folder).absolutePath(), location.shareFolder), rest, out, err,
                               clock);
        context.setCommand(command);
        context.setProgressStyle(quiet           ? ProgressStyle::Quiet
                                 : errIsTerminal ? ProgressStyle::Terminal
                                                 : ProgressStyle::Lines);
        try {
            return command.run(context);
        } catch (const db::DatabaseBusy& busy) {
            err << "tarbek-cli: " << busyDatabaseText(QString::fromUtf8(busy.what()), busy.path()) << "\n";
            return kExitFailed;
        } catch (const std::exception& error) {
            err << "tarbek-cli: " << QString::fromUtf8(error.what()) << "\n";
            return 1;
        }
    }
    return unknownWord(err, u"不明なコマンドです: ", name);
}

int run(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = run(arguments, out, err, common::systemClock(), isatty(fileno(stderr)) != 0);
    out.flush();
    // A full disk or a closed pipe under standard output loses the result:
    // the command did not do what it was asked, whatever it said.
    auto* device = qobject_cast<QFileDevice*>(out.device());
    const bool lost =
        out.status() != QTextStream::Ok || (device && (!device->flush() || device->error() != QFileDevice::NoError));
    if (lost) {
        err << "tarbek-cli: " << QString::fromUtf16(u"標準出力に書き込めません: ")
            << (device ? device->errorString() : QString()) << "\n";
    }
    err.flush();
    return lost && status == kExitDone ? kExitFailed : status;
}

} // namespace tarbek::cli
