#include "cli/cli.h"
#include "cli/text_observer.h"
#include "common/clock.h"
#include "support/cli_runner.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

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

TEST(ProgressOutput, ADayImportShowsALinePerStageOnATerminalAndInALogAndOnlyTheSummaryWhenQuiet)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const test::CliRun demo = test::runCli(folder.path(), {QStringLiteral("demo"), QStringLiteral("20240602")});
    ASSERT_EQ(demo.status, 0) << demo.err.toStdString();

    // The counts end at their totals: the runners read, the horses, the
    // races ranked.
    const QStringList stages = {
        QStringLiteral("kd3_hb240602\\.LZH \\(KD3\\)"), u16(u"出馬表　読込み中！！ (\\d+)/\\1") + kTime,
        u16(u"競走馬　読込み中！！ \\d+件") + kTime,    u16(u"予想オッズ　読込み中！！") + kTime,
        u16(u"ランキング作成中 (\\d+)/\\1R") + kTime,
    };
    const QString summary = u16(u"出馬表 kd3_hb240602\\.LZH を読込みました（\\d+ レース、出走 \\d+ 頭）。") + kTime;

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
                     u16(u"出馬表　読込み中！！ 5/5") + kTime},
                    style == cli::ProgressStyle::Terminal ? QStringLiteral("terminal") : QStringLiteral("log"));
    }
}

} // namespace
