#include "cli/command.h"
#include "cli/day_check.h"

#include "app/settings.h"
#include "online/downloads.h"
#include "online/ipat_client.h"
#include "online/odds_rounds.h"
#include "workflow/download_rounds.h"
#include "workflow/login.h"

#include <optional>

namespace tarbek::cli {

namespace {

using online::DownloadEnd;

// The address setting as the user can change it.
QString addressSettingHint(const app::UserSettings& settings)
{
    return QString::fromUtf16(u"アドレスは設定ファイル %1 の [IPAT] Address です（tarbek-cli address URL で設定）")
        .arg(settings.filePath());
}

using DownloadFunction = workflow::DownloadRound (*)(app::AppState&, const workflow::DownloadSetup&,
                                                     const online::DownloadHooks&);

// The hint for a command that needs an imported day.
void sayNoDay(CommandContext& context)
{
    context.err() << QString::fromUtf16(u"注意: ") << workflow::noDayText() << "\n";
}

// What a round's summary line names as its error: what ended it early, as
// its message said it, or else the last race that failed.
QString errorOfRound(const workflow::DownloadRound& round)
{
    if (round.outcome.status == workflow::Outcome::Status::Refused)
        return round.reasonTitle.isEmpty() ? round.outcome.reason
                                           : round.reasonTitle + QStringLiteral(": ") + round.outcome.reason;
    return round.outcome.problems.isEmpty() ? QString() : round.outcome.problems.last();
}

// A download with its progress and messages as lines on standard error. The
// question after a failed race or meeting is answered by --yes; there is no
// one to ask. Exit status 0 only when the download ran to its end, got every
// race (or meeting) and the history kept what it stored.
int runDownload(CommandContext& context, DownloadFunction download)
{
    QStringList arguments = context.arguments();
    const bool goOn = arguments.removeAll(QStringLiteral("--yes")) > 0;
    if (!arguments.isEmpty())
        return usageError(context);
    app::AppState& state = context.openState();
    const app::UserSettings settings;
    QTextStream& err = context.err();
    online::DownloadHooks hooks;
    // Progress on standard error, an error there with the program's name;
    // the closing 完了 on standard output.
    hooks.setStatus = [&err](const QString& text) {
        if (text.isEmpty())
            return;
        if (online::isErrorStatusText(text))
            err << "tarbek-cli: ";
        err << text << Qt::endl;
    };
    QTextStream& out = context.out();
    hooks.showMessage = [&err, &out](const QString& text, const QString& title, common::MessageIcon icon) {
        if (icon == common::MessageIcon::Information)
            out << title << ": " << text << Qt::endl;
        else
            err << "tarbek-cli: " << title << ": " << text << Qt::endl;
    };
    hooks.askContinue = [&err, goOn](const QString& question, const QString& title) {
        err << title << ": " << question << (goOn ? " --yes" : " (--yes で続行)") << Qt::endl;
        return goOn;
    };

    online::IpatClient client;
    const workflow::DownloadSetup setup{client, settings.ipatAddress(), settings.loginToken(), &context.clock()};
    const workflow::DownloadRound round = download(state, setup, hooks);
    printNotes(context, round.outcome.notes);
    if (round.outcome.status == workflow::Outcome::Status::NothingToDo) {
        sayNoDay(context);
        return 1;
    }
    for (const QString& failure : round.snapshotFailures)
        err << failure << Qt::endl;
    if (*round.end == DownloadEnd::NoAddress)
        err << addressSettingHint(settings) << Qt::endl;
    return *round.end == DownloadEnd::Completed && round.outcome.problems.isEmpty() && round.outcome.warnings.isEmpty()
               ? 0
               : 1;
}

} // namespace

int runLogin(CommandContext& context)
{
    const QStringList& arguments = context.arguments();
    if (arguments.size() > 1)
        return usageError(context);
    app::UserSettings settings;
    // A given INET-ID is kept for later logins, as the window keeps the typed one.
    if (!arguments.isEmpty())
        settings.setInetId(arguments.first());
    online::IpatClient client;
    const workflow::Login login = workflow::login(client, settings, settings.inetId());
    const online::LoginOutcome& answer = login.answer;
    using Kind = online::LoginOutcome::Kind;
    switch (answer.kind) {
    case Kind::Success:
        // The token is stored, never printed. A token that could not be
        // stored is of no use to the next command.
        for (const QString& problem : login.outcome.problems)
            context.err() << "tarbek-cli: " << problem << "\n";
        if (!login.outcome.problems.isEmpty())
            return 1;
        context.out() << answer.message << "\n";
        return 0;
    case Kind::TransportError:
        context.err() << "tarbek-cli: " << answer.message << "\n";
        if (settings.ipatAddress().isEmpty())
            context.err() << addressSettingHint(settings) << "\n";
        return 1;
    default:
        context.err() << "tarbek-cli: " << answer.title << ": " << answer.message << "\n";
        return 1;
    }
}

// Takes "--name VALUE" out of the arguments; nothing when absent, an empty
// text when the value is missing.
std::optional<QString> takeOption(QStringList& arguments, const QString& name)
{
    const qsizetype at = arguments.indexOf(name);
    if (at < 0)
        return std::nullopt;
    const QString value = at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
    arguments.remove(at, at + 1 < arguments.size() ? 2 : 1);
    return value;
}

// The unattended race day: a win-odds download every few minutes until the
// day's last race has started (or until a given time), one summary line per
// round on standard output. A failed race or round is reported and the run
// goes on, also after the service refused the login: the journal says once
// how to log in again, and the next round reads the token anew. The exit
// status is 0 only when the last round, at the stop time, got every race.
int runOddsRounds(CommandContext& context, QStringList arguments, common::Clock& clock)
{
    bool everyIsNumber = false;
    const int every = takeOption(arguments, QStringLiteral("--every")).value_or(QString()).toInt(&everyIsNumber);
    const std::optional<QString> untilText = takeOption(arguments, QStringLiteral("--until"));
    std::optional<QTime> until;
    if (untilText) {
        until = QTime::fromString(*untilText, QStringLiteral("H:mm"));
        if (!until->isValid())
            return usageError(context,
                              QString::fromUtf16(u"--until には時刻を HH:MM の形で指定してください: ") + *untilText);
    }
    arguments.removeAll(QStringLiteral("--yes"));
    const bool anyDay = arguments.removeAll(QStringLiteral("--any-day")) > 0;
    if (!everyIsNumber || every < 1)
        return usageError(context, QString::fromUtf16(u"--every には 1 以上の分数を指定してください"));
    if (!arguments.isEmpty())
        return usageError(context);
    app::AppState& state = context.openState();
    const QString date = workflow::meetingDate(state);
    if (date.isEmpty()) {
        sayNoDay(context);
        return 1;
    }
    // Last week's card would be followed all day by odds that no longer
    // move, each round reported as done.
    if (!anyDay && !loadedDayIsToday(date, clock.now())) {
        context.err() << "tarbek-cli: " << loadedDayIsNotTodayText(date, clock.now()) << "\n";
        return 1;
    }
    const std::optional<QDateTime> stop = online::oddsRoundsStop(state.database, date, until);
    if (!stop) {
        context.err() << QString::fromUtf16(u"発走時刻が分かりません。--until HH:MM で終了時刻を指定してください。")
                      << "\n";
        return 2;
    }
    const app::UserSettings settings;
    online::IpatClient client;
    // Progress and messages are left out: each round says what it did in its
    // summary line.
    QString roundError;
    online::DownloadHooks hooks;
    // No one to ask: a failed race is skipped and the round goes on.
    hooks.askContinue = [](const QString&, const QString&) { return true; };
    context.out() << QString::fromUtf16(u"%1 まで %2 分ごとに単勝オッズを取得します。")
                         .arg(stop->toString(QStringLiteral("HH:mm")))
                         .arg(every)
                  << Qt::endl;
    // Each round opens the history anew, so that a history that could not be
    // opened (or was repaired) meanwhile is tried again, and says what it
    // could not keep there, a line each.
    const auto round = [&](const online::DownloadHooks& roundHooks) {
        roundError.clear();
        const workflow::DownloadSetup setup{client, settings.ipatAddress(), settings.loginToken(), &clock};
        const workflow::DownloadRound done = workflow::downloadWinOdds(state, setup, roundHooks);
        roundError = errorOfRound(done);
        printNotes(context, done.outcome.notes);
        for (const QString& warning : done.outcome.warnings)
            context.err() << warning << Qt::endl;
        return done.end.value_or(DownloadEnd::Completed);
    };
    bool loginRejected = false;
    const auto report = [&](online::OddsRound done) {
        if (done.error.isEmpty())
            done.error = roundError;
        context.out() << online::oddsRoundSummary(done) << Qt::endl;
        if (done.end == DownloadEnd::LoginRejected && !loginRejected) {
            context.err() << QString::fromUtf16(u"ログインが無効になりました。tarbek-cli login（またはウィンドウの"
                                                u"ログイン）でログインし直してください。それまで毎回取得を試します。")
                          << Qt::endl;
            loginRejected = true;
        } else if (done.end == DownloadEnd::Completed && loginRejected) {
            context.err() << QString::fromUtf16(u"ログインが有効になりました。取得を再開しました。") << Qt::endl;
            loginRejected = false;
        }
    };
    switch (online::runOddsRounds(clock, *stop, every, round, report, hooks)) {
    case online::OddsRoundsEnd::Stopped:
        context.out() << QString::fromUtf16(u"終了時刻になりました。") << Qt::endl;
        return 0;
    case online::OddsRoundsEnd::StoppedShort:
        context.out() << QString::fromUtf16(u"終了時刻になりました。最後の回で取得できなかったレースがあります。")
                      << Qt::endl;
        return 1;
    case online::OddsRoundsEnd::NoAddress:
        context.err() << addressSettingHint(settings) << Qt::endl;
        return 1;
    }
    return 1;
}

int runOdds(CommandContext& context)
{
    if (context.arguments().contains(QStringLiteral("--every")) ||
        context.arguments().contains(QStringLiteral("--until")))
        return runOddsRounds(context, context.arguments(), context.clock());
    return runDownload(context, &workflow::downloadWinOdds);
}

int runPayouts(CommandContext& context)
{
    return runDownload(context, &workflow::downloadPayouts);
}

int runAddress(CommandContext& context)
{
    const QStringList& arguments = context.arguments();
    if (arguments.size() > 1)
        return usageError(context);
    app::UserSettings settings;
    if (arguments.isEmpty()) {
        const QString address = settings.ipatAddress();
        context.out() << (address.isEmpty() ? QString::fromUtf16(u"（未設定）") : address) << "\n";
        return 0;
    }
    // Refused before it is stored: an address the client would never use is
    // a bad value.
    try {
        online::IpatClient::checkedAddress(arguments.first());
    } catch (const online::TransportError& error) {
        return usageError(context, QString::fromStdString(error.what()));
    }
    settings.setIpatAddress(arguments.first());
    return 0;
}

} // namespace tarbek::cli
