#include "cli/cli.h"
#include "cli/text_observer.h"
#include "common/clock.h"
#include "support/cli_runner.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <vector>

using namespace tarbek;

namespace {

QString u16(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// What a terminal shows of the text: a carriage return goes back to the
// start of the line, "ESC [K" clears the rest of it.
QStringList screenLines(const QString& text)
{
    QStringList lines;
    QString line;
    qsizetype column = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\n') {
            lines.append(line);
            line.clear();
            column = 0;
        } else if (c == u'\r') {
            column = 0;
        } else if (c == u'\x1b' && text.mid(i, 3) == QStringLiteral("\x1b[K")) {
            line.truncate(column);
            i += 2;
        } else {
            if (column < line.size())
                line[column] = c;
            else
                line.append(c);
            ++column;
        }
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

// Each line against its pattern, the whole line.
void expectLines(const QStringList& lines, const QStringList& patterns, const QString& where)
{
    ASSERT_EQ(lines.size(), patterns.size()) << where.toStdString() << "\n" << lines.join(u'\n').toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(patterns.at(i)));
        EXPECT_TRUE(pattern.match(lines.at(i)).hasMatch())
            << where.toStdString() << ": line " << i << " " << lines.at(i).toStdString() << " against "
            << patterns.at(i).toStdString();
    }
}

const QString kTime = QStringLiteral(" \\(\\d+\\.\\d s\\)");

struct ImportRun {
    int status = -1;
    QString out;
    QString err;
};

ImportRun runCommand(const QString& folder, const QStringList& arguments, bool terminal)
{
    ImportRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.status = cli::run(QStringList{QStringLiteral("tarbek-cli"), QStringLiteral("--folder"), folder} + arguments,
                          out, err, common::systemClock(), terminal);
    out.flush();
    err.flush();
    return run;
}

ImportRun runImport(const QString& folder, const QStringList& options, bool terminal)
{
    return runCommand(folder, options + QStringList{QStringLiteral("import"), QStringLiteral("kd3_hb240602.LZH")},
                      terminal);
}

// The lines a day's import leaves on standard error: the archive, then a
// line per stage whose count ends at its total (the runners read, the
// horses, the races ranked).
QStringList dayImportStages()
{
    return {
        QStringLiteral("kd3_hb240602\\.LZH \\(KD3\\)"), u16(u"出馬表　読込み済み (\\d+)/\\1") + kTime,
        u16(u"競走馬　読込み済み \\d+件") + kTime,      u16(u"予想オッズ　読込み済み") + kTime,
        u16(u"ランキング作成済み (\\d+)/\\1R") + kTime,
    };
}

// The summary line of the day's import on standard output.
QString dayImportSummary()
{
    return u16(u"出馬表 kd3_hb240602\\.LZH を読込みました（\\d+ レース、出走 \\d+ 頭）。") + kTime;
}

TEST(ProgressOutput, ADayImportShowsALinePerStageOnATerminalAndInALogAndOnlyTheSummaryWhenQuiet)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const test::CliRun demo = test::runCli(folder.path(), {QStringLiteral("demo"), QStringLiteral("20240602")});
    ASSERT_EQ(demo.status, 0) << demo.err.toStdString();

    const QStringList stages = dayImportStages();
    const QString summary = dayImportSummary();

    const struct {
        const char* name;
        QStringList options;
        bool terminal;
        QStringList err; // the lines left on the screen
    } cases[] = {
        {"terminal", {}, true, stages},
        {"log", {}, false, stages},
        {"quiet", {QStringLiteral("--quiet")}, true, {}},
        {"quiet in a log", {QStringLiteral("--quiet")}, false, {}},
    };
    for (const auto& c : cases) {
        const ImportRun run = runImport(folder.path(), c.options, c.terminal);
        const QString where = QString::fromLatin1(c.name);
        ASSERT_EQ(run.status, 0) << c.name << ": " << run.err.toStdString();
        expectLines(screenLines(run.err), c.err, where);
        // The summary is the command's result, the same in every style.
        expectLines(run.out.split(u'\n', Qt::SkipEmptyParts), {summary}, where);
        EXPECT_TRUE(run.out.endsWith(u'\n')) << c.name;
        if (c.terminal && !c.options.contains(QStringLiteral("--quiet"))) {
            // The line was drawn in place: a bar, the percent, the race in hand.
            EXPECT_TRUE(run.err.contains(QStringLiteral("\r"))) << c.name;
            EXPECT_TRUE(run.err.contains(QStringLiteral("] 100%"))) << c.name;
            EXPECT_TRUE(run.err.contains(QStringLiteral("12/"))) << c.name;
        } else {
            // A log gets no progress steps and no redrawing.
            EXPECT_FALSE(run.err.contains(u'\r')) << c.name;
            EXPECT_FALSE(run.err.contains(u'%')) << c.name;
        }
        EXPECT_FALSE(run.err.contains(u16(u"R目を作成中"))) << c.name;
    }
}

// import-all draws its bar up to the last day and ends its line, so that the
// summary on standard output starts a line of its own; a log gets a line per
// day; --quiet, after the command as before it, leaves the summary only.
TEST(ProgressOutput, ImportAllEndsItsBarAtTheLastDayAndQuietLeavesTheSummary)
{
    const QString summary = u16(u"出馬表 2 日中 2 日を読込み、成績 2 件を登録しました。") + kTime;
    const struct {
        const char* name;
        QStringList options;
        bool terminal;
        QStringList err;
    } cases[] = {
        {"terminal", {}, true, {QStringLiteral("\\[#{30}\\] 2/2") + kTime}},
        {"log",
         {},
         false,
         {QStringLiteral("\\[1/2\\] kd3_hb240601\\.LZH"), QStringLiteral("\\[2/2\\] kd3_hb240602\\.LZH")}},
        {"quiet", {QStringLiteral("--quiet")}, true, {}},
    };
    for (const auto& c : cases) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ASSERT_EQ(test::runCli(folder.path(), {QStringLiteral("demo"), QStringLiteral("20240602"),
                                               QStringLiteral("--days"), QStringLiteral("2")})
                      .status,
                  0);
        const ImportRun run =
            runCommand(folder.path(), QStringList{QStringLiteral("import-all")} + c.options, c.terminal);
        const QString where = QString::fromLatin1(c.name);
        ASSERT_EQ(run.status, 0) << c.name << ": " << run.err.toStdString();
        expectLines(screenLines(run.err), c.err, where);
        EXPECT_TRUE(run.err.isEmpty() || run.err.endsWith(u'\n')) << c.name;
        expectLines(run.out.split(u'\n', Qt::SkipEmptyParts), {summary}, where);
    }
}

// A message in the middle of a stage goes on a line of its own above the
// stage's line, its text as the window shows it; the stage's line goes on.
TEST(ProgressOutput, AMessageInTheMiddleOfAStageKeepsItsOwnLine)
{
    for (const cli::ProgressStyle style : {cli::ProgressStyle::Terminal, cli::ProgressStyle::Lines}) {
        QString text;
        QTextStream stream(&text);
        {
            cli::TextObserver observer(stream, style);
            observer.setPanelText(u16(u"出馬表　読込み中！！"));
            observer.setProgress(40);
            observer.setPanelText(QStringLiteral("2/5"));
            observer.showMessage(u16(u"出馬表（kol_den2.txt）が見つかりません。\n"), u16(u"確認メッセージ"),
                                 common::MessageIcon::Information);
            observer.setProgress(100);
            observer.setPanelText(QStringLiteral("5/5"));
        } // the stage ends with the observer
        stream.flush();
        expectLines(screenLines(text),
                    {u16(u"確認メッセージ: 出馬表（kol_den2\\.txt）が見つかりません。"),
                     u16(u"出馬表　読込み済み 5/5") + kTime},
                    style == cli::ProgressStyle::Terminal ? QStringLiteral("terminal") : QStringLiteral("log"));
    }
}

// The real program, its standard error on a pseudo-terminal or on a pipe,
// its standard output on a pipe: what each received, as bytes.
struct ProgramRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

ProgramRun runProgram(const QStringList& arguments, bool terminal, unsigned short columns = 0)
{
    ProgramRun run;
    std::array<int, 2> outPipe{-1, -1};
    std::array<int, 2> errPair{-1, -1}; // read end, write end
    if (pipe(outPipe.data()) != 0)
        return run;
    if (terminal) {
        winsize size{};
        size.ws_row = 24;
        size.ws_col = columns;
        if (openpty(&errPair[0], &errPair[1], nullptr, nullptr, columns > 0 ? &size : nullptr) != 0)
            return run;
        // The bytes as the program wrote them, without the terminal's
        // newline translation.
        termios mode{};
        tcgetattr(errPair[1], &mode);
        mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        tcsetattr(errPair[1], TCSANOW, &mode);
    } else if (pipe(errPair.data()) != 0) {
        return run;
    }
    std::vector<QByteArray> words{QByteArrayLiteral(TARBEK_CLI_PATH)};
    for (const QString& argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, STDIN_FILENO);
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPair[1], STDERR_FILENO);
        for (const int fd : {outPipe[0], outPipe[1], errPair[0], errPair[1], nothing})
            close(fd);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPair[1]);
    // Both read to their end: a pipe's end of file, or the pseudo-terminal's
    // error once the program has closed it. A program that hangs is killed.
    std::array<pollfd, 2> reads{pollfd{outPipe[0], POLLIN, 0}, pollfd{errPair[0], POLLIN, 0}};
    std::array<QByteArray*, 2> into{&run.out, &run.err};
    QElapsedTimer timer;
    timer.start();
    int reading = 2;
    while (reading > 0 && timer.elapsed() < 120000) {
        if (poll(reads.data(), reads.size(), 1000) <= 0)
            continue;
        for (std::size_t i = 0; i < reads.size(); ++i) {
            if (reads[i].fd < 0 || reads[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t got = read(reads[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                into[i]->append(buffer, got);
                continue;
            }
            close(reads[i].fd);
            reads[i].fd = -1;
            --reading;
        }
    }
    if (reading > 0)
        kill(pid, SIGKILL);
    for (const pollfd& left : reads) {
        if (left.fd >= 0)
            close(left.fd);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The program itself finds out where its standard error goes: on a terminal
// each stage is one line redrawn in place with carriage returns and ended
// once; on a pipe each stage is one line; --quiet leaves the summary.
TEST(ProgressOutput, TheProgramDrawsInPlaceOnAPseudoTerminalAndWritesLinesOnAPipe)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_EQ(test::runCli(folder.path(), {QStringLiteral("demo"), QStringLiteral("20240602")}).status, 0);

    const QStringList stages = dayImportStages();
    const struct {
        const char* name;
        QStringList options;
        bool terminal;
        QStringList err;
    } cases[] = {
        {"pseudo-terminal", {}, true, stages},
        {"pipe", {}, false, stages},
        {"quiet on a pseudo-terminal", {QStringLiteral("--quiet")}, true, {}},
    };
    for (const auto& c : cases) {
        const ProgramRun run = runProgram(QStringList{QStringLiteral("--folder"), folder.path()} + c.options +
                                              QStringList{QStringLiteral("import"), QStringLiteral("kd3_hb240602.LZH")},
                                          c.terminal);
        const QString where = QString::fromLatin1(c.name);
        const QString err = QString::fromUtf8(run.err);
        ASSERT_EQ(run.status, 0) << c.name << ": " << err.toStdString();
        expectLines(screenLines(err), c.err, where);
        expectLines(QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts), {dayImportSummary()}, where);
        // A new line only where a stage ended, never per step.
        EXPECT_EQ(err.count(u'\n'), c.err.size()) << c.name << "\n" << err.toStdString();
        if (c.terminal && c.err.isEmpty()) {
            EXPECT_TRUE(err.isEmpty()) << c.name;
        } else if (c.terminal) {
            // The stages were redrawn, each line many times: a bar and the
            // percent counting up, the races counted on one line.
            EXPECT_GT(err.count(u'\r'), 4 * stages.size()) << c.name;
            EXPECT_TRUE(err.contains(QStringLiteral("] 100%"))) << c.name;
            EXPECT_TRUE(err.contains(u16(u"ランキング作成中 ["))) << c.name;
        } else {
            EXPECT_FALSE(err.contains(u'\r')) << c.name;
            EXPECT_FALSE(err.contains(u'%')) << c.name;
        }
    }
}

// On a narrow terminal every line drawn in place fits its width, so that
// the terminal never wraps it (a wrapped line leaves a copy per redraw): the
// bar narrows and the item in hand is cut, the finished lines stay whole
// where they fit.
TEST(ProgressOutput, EveryLineDrawnFitsANarrowTerminal)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_EQ(test::runCli(folder.path(), {QStringLiteral("demo"), QStringLiteral("20240602"), QStringLiteral("--days"),
                                           QStringLiteral("2")})
                  .status,
              0);
    for (const unsigned short columns : {40, 60}) {
        for (const char* command : {"import", "import-all"}) {
            QStringList arguments{QStringLiteral("--folder"), folder.path(), QLatin1String(command)};
            if (QLatin1String(command) == QLatin1String("import"))
                arguments << QStringLiteral("kd3_hb240602.LZH");
            const ProgramRun run = runProgram(arguments, true, columns);
            const std::string where = std::string(command) + " at " + std::to_string(columns);
            ASSERT_EQ(run.status, 0) << where << QString::fromUtf8(run.err).toStdString();
            const QString err = QString::fromUtf8(run.err);
            ASSERT_TRUE(err.contains(u'\r')) << where;
            for (QString drawn : err.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts)) {
                drawn.remove(QStringLiteral("\x1b[K"));
                EXPECT_LT(cli::displayWidth(drawn), columns) << where << ": " << drawn.toStdString();
            }
        }
    }
}

} // namespace
