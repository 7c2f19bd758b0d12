// What every command of tarbek-cli does alike: its own --help, completion of
// every option of its usage line and the values it takes, the help page and
// the manual page that list it, and no journal left beside the database.

#include "cli/command.h"
#include "cli/command_usage.h"
#include "cli/completion.h"
#include "cli/help_texts.h"
#include "support/cli_runner.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using tarbek::cli::Command;
using tarbek::cli::commands;
using tarbek::test::runCli;

namespace {

QString utf16(const char16_t* text)
{
    return QString::fromUtf16(text);
}

// Every file of a folder with its size and time: what a run changed.
QStringList folderState(const QString& folder)
{
    QStringList state;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        state << file.filePath() + u' ' + QString::number(file.size()) + u' ' +
                     QString::number(file.lastModified().toMSecsSinceEpoch());
    }
    state.sort();
    return state;
}

class CommandManners : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = new QTemporaryDir;
        ASSERT_EQ(runCli(s_folder->path(), {"demo", "20240602"}).status, 0);
        const auto imported = runCli(s_folder->path(), {"import", "kd3_hb240602.LZH"});
        ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }
    void SetUp() override
    {
        // The settings (login's INET-ID, the scale) in a folder of the test's own.
        m_hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        m_previousConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    }
    void TearDown() override
    {
        if (m_hadConfig)
            qputenv("XDG_CONFIG_HOME", m_previousConfig);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    QStringList complete(const QString& line) const
    {
        const QStringList words = line.split(u' ');
        return tarbek::cli::completionCandidates(words, int(words.size() - 1), s_folder->path());
    }

    static QTemporaryDir* s_folder;
    QTemporaryDir m_config;
    bool m_hadConfig = false;
    QByteArray m_previousConfig;
};

QTemporaryDir* CommandManners::s_folder = nullptr;

// `COMMAND --help` and `-h`, wherever they stand among the arguments, print
// the command's usage on standard output and do nothing else: no data
// written, no setting saved, no archive looked for.
TEST_F(CommandManners, EveryCommandHasItsOwnHelpAndDoesNothingElse)
{
    // Arguments that would make each command act, with the help among them.
    const QHash<QString, QStringList> acting = {
        {"login", {"someone"}},
        {"note", {"1", "11", "5", utf16(u"逃げ")}},
        {"mark", {"1", "11", "5", utf16(u"◎")}},
        {"import", {"kd3_hb240602.LZH"}},
        {"scale", {"150"}},
        {"address", {"https://example.invalid/"}},
        {"lookup", {"load", "MY_data", "x.csv"}},
        {"results", {"kd3_ib240602.LZH"}},
    };
    const QStringList before = folderState(s_folder->path());
    for (const Command& command : commands()) {
        const QString name = QString::fromLatin1(command.name);
        for (const char* help : {"--help", "-h"}) {
            const QStringList arguments = QStringList{name} + acting.value(name) + QStringList{help};
            const auto run = runCli(s_folder->path(), arguments);
            const std::string what = arguments.join(u' ').toStdString();
            EXPECT_EQ(run.status, 0) << what << "\n" << run.err.toStdString();
            EXPECT_TRUE(run.err.isEmpty()) << what << ": " << run.err.toStdString();
            EXPECT_TRUE(run.out.startsWith(utf16(u"使い方: tarbek-cli [--folder DIR] [--quiet] ") +
                                           QString::fromUtf8(command.usage) + u'\n'))
                << what << ": " << run.out.toStdString();
            EXPECT_TRUE(run.out.contains(QString::fromUtf8(command.summary))) << what;
        }
    }
    EXPECT_EQ(folderState(s_folder->path()), before);
    // No setting was written: login kept no "--help", scale no step.
    EXPECT_TRUE(QDir(m_config.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
}

// For each command the shell is offered every option of its usage line,
// the values of an option that lists them, and nothing after an option that
// takes a file but the shell's own file completion.
TEST_F(CommandManners, CompletionOffersEveryOptionAndItsValuesForEachCommand)
{
    for (const Command& command : commands()) {
        const QString name = QString::fromLatin1(command.name);
        const tarbek::cli::CommandUsage usage = tarbek::cli::usageOf(command);
        const QStringList offered = complete(QStringLiteral("tarbek-cli %1 ").arg(name));
        for (const tarbek::cli::UsageOption& option : usage.options) {
            EXPECT_TRUE(offered.contains(option.name)) << name.toStdString() << " " << option.name.toStdString();
            if (!option.takesValue())
                continue;
            const QStringList values = complete(QStringLiteral("tarbek-cli %1 %2 ").arg(name, option.name));
            if (option.placeholder == u"FILE") {
                EXPECT_EQ(values, QStringList{QString::fromLatin1(tarbek::cli::kCompleteFiles)}) << name.toStdString();
                continue;
            }
            for (const QString& choice : option.choices)
                EXPECT_TRUE(values.contains(choice))
                    << name.toStdString() << " " << option.name.toStdString() << " " << choice.toStdString();
            // A value is not an option.
            for (const QString& value : values)
                EXPECT_FALSE(value.startsWith(QLatin1String("--"))) << name.toStdString() << " " << value.toStdString();
        }
        EXPECT_TRUE(offered.contains(QStringLiteral("--help"))) << name.toStdString();
    }

    // Options with digits are whole, the values of a choice are offered.
    const struct {
        QString line;
        QStringList expected;
    } cases[] = {
        {"tarbek-cli history-csv ", {"--cp932"}},
        {"tarbek-cli demo ", {"--kd2", "--days"}},
        {"tarbek-cli report --by ", {"rank", "ninki", "winprob"}},
        {"tarbek-cli report --surface ", {utf16(u"芝"), utf16(u"ダ")}},
        {"tarbek-cli report --encoding ", {"utf8", "cp932"}},
        {"tarbek-cli scale ", {"100", "150", "200", "desktop"}},
        {"tarbek-cli lookup ", {"export", "load"}},
        {"tarbek-cli lookup export ", {utf16(u"T_指数"), "MY_data"}},
        {"tarbek-cli mark 1 11 5 ", {utf16(u"◎"), utf16(u"○"), utf16(u"×"), "-"}},
        {"tarbek-cli mark 1 11 ", {"1", "2", "5"}},
    };
    for (const auto& c : cases) {
        const QStringList offered = complete(c.line);
        for (const QString& expected : c.expected)
            EXPECT_TRUE(offered.contains(expected)) << c.line.toStdString() << " lacks " << expected.toStdString()
                                                    << ": " << offered.join(u',').toStdString();
    }
    // The races in the order of their numbers (the shell keeps the order).
    const QStringList races = complete(QStringLiteral("tarbek-cli card 1 "));
    QStringList numbers;
    for (const QString& race : races) {
        if (!race.startsWith(u'-'))
            numbers << race;
    }
    EXPECT_EQ(numbers.mid(0, 3), (QStringList{"1", "2", "3"})) << races.join(u',').toStdString();
    EXPECT_EQ(numbers.value(9), QStringLiteral("10"));
    // After a file option the shell completes paths.
    EXPECT_EQ(complete(QStringLiteral("tarbek-cli export --output ")),
              QStringList{QString::fromLatin1(tarbek::cli::kCompleteFiles)});
}

// The help page lists every command and every option of its usage line,
// and the options before the command, as --help names them.
TEST_F(CommandManners, TheHelpPageListsEveryCommandAndOptionOfTheHelp)
{
    QFile page(QStringLiteral(TARBEK_HELP_SOURCE "/cli.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    const auto help = runCli(s_folder->path(), {"--help"});
    ASSERT_EQ(help.status, 0);
    for (const Command& command : commands()) {
        const QString name = QString::fromLatin1(command.name);
        ASSERT_TRUE(help.out.contains(QStringLiteral("  ") + name)) << name.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("<code>") + name + u' ') ||
                    html.contains(QStringLiteral("<code>") + name + QStringLiteral("</code>")))
            << "cli.html lacks the command " << name.toStdString();
        for (const QString& option : tarbek::cli::optionNames(command))
            EXPECT_TRUE(
                html.contains(QRegularExpression(QRegularExpression::escape(option) + QStringLiteral("(?![a-z0-9-])"))))
                << "cli.html lacks " << name.toStdString() << " " << option.toStdString();
    }
    for (const tarbek::cli::HelpEntry& option : tarbek::cli::globalOptions()) {
        const QString term = QString::fromUtf16(option.term).section(u' ', 0, 0);
        EXPECT_TRUE(help.out.contains(term)) << term.toStdString();
        EXPECT_TRUE(html.contains(term)) << "cli.html lacks " << term.toStdString();
    }
}

// The manual page has the sections a manual page has, every command with its
// usage, and renders without a warning of troff.
TEST_F(CommandManners, TheManualPageHasItsSectionsAndRendersWithoutWarnings)
{
    const QString page = tarbek::cli::manualPage(QStringLiteral("0"));
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "OPTIONS", "FILES", "ENVIRONMENT",
                                "EXIT STATUS", "EXAMPLES", "SEE ALSO"})
        EXPECT_TRUE(page.contains(QStringLiteral("\n.SH %1\n").arg(QLatin1String(section)))) << section;
    for (const Command& command : commands())
        EXPECT_TRUE(page.contains(QStringLiteral(".TP\n\\fB") +
                                  QString::fromLatin1(command.name).replace(u'-', QStringLiteral("\\-")) +
                                  QStringLiteral("\\fR")))
            << command.name;
    EXPECT_TRUE(page.contains(QStringLiteral("\n.nh\n"))) << "names must not be hyphenated";

    const QString groff = QStandardPaths::findExecutable(QStringLiteral("groff"));
    if (groff.isEmpty())
        GTEST_SKIP() << "groff is not installed";
    QProcess render;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    render.setProcessEnvironment(environment);
    render.start(groff, {"-man", "-Tutf8", "-ww", "-z", "-rLL=78n", "-K", "utf8"});
    ASSERT_TRUE(render.waitForStarted(10000));
    render.write(page.toUtf8());
    render.closeWriteChannel();
    ASSERT_TRUE(render.waitForFinished(60000));
    EXPECT_EQ(QString::fromUtf8(render.readAllStandardError()), QString());
}

// A command that wrote to the race database leaves no journal beside it.
TEST_F(CommandManners, NoJournalStaysAfterACommand)
{
    QTemporaryDir folder;
    ASSERT_EQ(runCli(folder.path(), {"demo", "20240602"}).status, 0);
    ASSERT_EQ(runCli(folder.path(), {"import", "kd3_hb240602.LZH"}).status, 0);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("tbekPro.mdb-journal"))));
    ASSERT_EQ(runCli(folder.path(), {"rank"}).status, 0);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("tbekPro.mdb-journal"))));
}

} // namespace
