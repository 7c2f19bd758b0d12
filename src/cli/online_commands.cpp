#include "cli/command.h"

#include "app/settings.h"
#include "display/race_buttons.h"
#include "history/history_writer.h"
#include "online/downloads.h"
#include "online/ipat_client.h"
#include "online/ipat_login.h"

namespace tarbek::cli {

namespace {

using online::DownloadEnd;

// The address setting as the user can change it.
QString addressSettingHint(const app::UserSettings& settings)
{
    return QStringLiteral("[IPAT] Address in ") + settings.filePath();
}

// A download with its progress and messages as lines on standard error. The
// question after a failed race or meeting is answered by --yes; there is no
// one to ask. Exit status 0 only when the download ran to its end.
int runDownload(CommandContext& context, const char* usage,
                DownloadEnd (*download)(const online::DownloadContext&, const online::DownloadHooks&))
{
    QStringList arguments = context.arguments();
    const bool goOn = arguments.removeAll(QStringLiteral("--yes")) > 0;
    if (!arguments.isEmpty()) {
        context.err() << "usage: tarbek-cli [--folder DIR] " << usage << "\n";
        return 2;
    }
    app::AppState& state = context.openState();
    const QString date = display::GetKaisaibi(state.database).value_or(QString());
    if (date.isEmpty()) {
        context.err() << QString::fromUtf16(u"注意: 出馬表読込を行ってください。") << "\n";
        return 1;
    }
    const app::UserSettings settings;
    QTextStream& err = context.err();
    online::DownloadHooks hooks;
    hooks.setStatus = [&err](const QString& text) {
        if (!text.isEmpty())
            err << text << Qt::endl;
    };
    hooks.showMessage = [&err](const QString& text, const QString& title, common::MessageIcon) {
        err << title << ": " << text << Qt::endl;
    };
    hooks.askContinue = [&err, goOn](const QString& question, const QString& title) {
        err << title << ": " << question << (goOn ? " --yes" : " (--yes で続行)") << Qt::endl;
        return goOn;
    };

    online::IpatClient client;
    const online::DownloadContext downloadContext{client, settings.ipatAddress(), state.database, date,
                                                  settings.loginToken()};
    const DownloadEnd end = download(downloadContext, hooks);
    if (end == DownloadEnd::NoAddress)
        err << addressSettingHint(settings) << Qt::endl;
    // The payouts stored, even by a download cut short, go into the history.
    if (download == &online::downloadPayouts && end != DownloadEnd::NoAddress) {
        const QString historyFailure = history::recordResults(state.folders, state.database, {date});
        if (!historyFailure.isEmpty()) {
            err << history::historyFailureTitle() << ": " << historyFailure << Qt::endl;
            return 1;
        }
    }
    return end == DownloadEnd::Completed ? 0 : 1;
}

} // namespace

int runLogin(CommandContext& context)
{
    const QStringList& arguments = context.arguments();
    if (arguments.size() > 1) {
        context.err() << "usage: tarbek-cli [--folder DIR] login [INET-ID]\n";
        return 2;
    }
    app::UserSettings settings;
    // A given INET-ID is kept for later logins, as the window keeps the typed one.
    if (!arguments.isEmpty())
        settings.setValue(QStringLiteral("ID"), QStringLiteral("ID"), arguments.first());
    online::IpatClient client;
    const online::LoginOutcome outcome = online::login(client, settings.ipatAddress(), settings.inetId());
    using Kind = online::LoginOutcome::Kind;
    switch (outcome.kind) {
    case Kind::Success:
        // The token is stored, never printed.
        settings.setValue(QStringLiteral("ID"), QStringLiteral("ZID"), outcome.token);
        context.err() << outcome.message << "\n";
        return 0;
    case Kind::TransportError:
        context.err() << outcome.message << "\n";
        if (settings.ipatAddress().isEmpty())
            context.err() << addressSettingHint(settings) << "\n";
        return 1;
    default:
        context.err() << outcome.title << ": " << outcome.message << "\n";
        return 1;
    }
}

int runOdds(CommandContext& context)
{
    return runDownload(context, "odds [--yes]", &online::downloadWinOdds);
}

int runPayouts(CommandContext& context)
{
    return runDownload(context, "payouts [--yes]", &online::downloadPayouts);
}

int runAddress(CommandContext& context)
{
    const QStringList& arguments = context.arguments();
    if (arguments.size() > 1) {
        context.err() << "usage: tarbek-cli [--folder DIR] address [URL]\n";
        return 2;
    }
    app::UserSettings settings;
    if (arguments.isEmpty()) {
        const QString address = settings.ipatAddress();
        context.out() << (address.isEmpty() ? QStringLiteral("(none)") : address) << "\n";
        return 0;
    }
    // Refused before it is stored: an address the client would never use.
    online::IpatClient::checkedAddress(arguments.first());
    settings.setValue(QStringLiteral("IPAT"), QStringLiteral("Address"), arguments.first());
    return 0;
}

} // namespace tarbek::cli
