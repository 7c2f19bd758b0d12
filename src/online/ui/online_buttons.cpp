#include "online/ui/online_buttons.h"

#include "app/app_state.h"
#include "app/settings.h"
#include "app/ui/main_window.h"
#include "app/ui/messenger.h"
#include "app/ui/user_actions.h"
#include "online/downloads.h"
#include "online/ipat_client.h"
#include "workflow/download_rounds.h"
#include "workflow/login.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tarbek::online::ui {

namespace {

using common::MessageIcon;

} // namespace

OnlineButtons::OnlineButtons(app::ui::MainWindow& window, const OnlineControls& controls, app::UserSettings& settings)
    : QObject(&window), m_window(window), m_settings(settings), m_client(std::make_unique<IpatClient>()),
      m_inetId(controls.inetId), m_token(controls.token), m_status(controls.status), m_cancel(controls.cancel)
{
    connect(controls.login, &QPushButton::clicked, this, &OnlineButtons::login);
    connect(controls.winOdds, &QPushButton::clicked, this, &OnlineButtons::downloadWinOdds);
    connect(controls.payouts, &QPushButton::clicked, this, &OnlineButtons::downloadPayouts);
    connect(m_cancel, &QPushButton::clicked, this, &OnlineButtons::cancel);
    connect(&window, &app::ui::MainWindow::unloading, this, &OnlineButtons::unload);
}

OnlineButtons::~OnlineButtons() = default;

void OnlineButtons::login()
{
    m_window.actions().job(QString::fromUtf16(u"ログイン"), [this] { loginNow(); });
}

void OnlineButtons::loginNow()
{
    m_status->clear();
    const workflow::Login login = workflow::login(*m_client, m_settings, m_inetId->text());
    const LoginOutcome& answer = login.answer;
    switch (answer.kind) {
    case LoginOutcome::Kind::Success:
        // The token goes only to the hidden box and the owner-only settings.
        m_token->setText(answer.token);
        m_status->setText(answer.message);
        // A token the settings could not keep still works for this session
        // from the hidden box.
        for (const QString& problem : login.outcome.problems) {
            if (!m_unloading)
                m_window.messenger().inform(&m_window, problem, QString::fromUtf16(u"エラー"),
                                            common::MessageIcon::Error);
        }
        break;
    case LoginOutcome::Kind::TransportError:
        m_status->setText(answer.message);
        break;
    default:
        if (!m_unloading)
            m_window.messenger().inform(&m_window, answer.message, answer.title, common::MessageIcon::Error);
        break;
    }
}

void OnlineButtons::downloadWinOdds()
{
    m_window.actions().job(QString::fromUtf16(u"単勝"), [this] { runDownload(&workflow::downloadWinOdds); },
                           {m_cancel});
}

void OnlineButtons::downloadPayouts()
{
    m_window.actions().job(QString::fromUtf16(u"払戻"), [this] { runDownload(&workflow::downloadPayouts); },
                           {m_cancel});
}

void OnlineButtons::runDownload(workflow::DownloadRound (*download)(app::AppState&, const workflow::DownloadSetup&,
                                                                    const online::DownloadHooks&))
{
    m_gblnCancelFlag = 0;
    m_cancel->show();
    struct HideCancel {
        QPushButton* button;
        ~HideCancel() { button->hide(); }
    } hideCancel{m_cancel};

    DownloadHooks hooks;
    hooks.setStatus = [this](const QString& text) { m_status->setText(text); };
    hooks.showMessage = [this](const QString& text, const QString& title, common::MessageIcon icon) {
        if (!m_unloading)
            m_window.messenger().inform(&m_window, text, title, icon);
    };
    hooks.askContinue = [this](const QString& question, const QString& title) {
        return !m_unloading && m_window.messenger().ask(&m_window, question, title, common::MessageIcon::Question);
    };
    hooks.processEvents = [] { app::ui::UserActions::processPendingEvents(); };
    hooks.cancelled = [this] { return m_gblnCancelFlag == -1; };

    const workflow::DownloadSetup setup{*m_client, m_settings.ipatAddress(), m_token->text()};
    const workflow::DownloadRound round = download(m_window.state(), setup, hooks);
    if (round.outcome.status == workflow::Outcome::Status::NothingToDo) {
        m_status->setText(round.outcome.reason);
        return;
    }
    if (m_unloading)
        return;
    // The card and the payout grid of the race on screen show what was stored.
    m_window.applyOutcome(round.outcome);
}

void OnlineButtons::cancel()
{
    m_gblnCancelFlag = -1;
    m_status->clear();
}

void OnlineButtons::unload()
{
    m_unloading = true;
    m_gblnCancelFlag = -1;
    m_client->reset();
}

OnlineButtons& connectOnlineButtons(app::ui::MainWindow& window, app::UserSettings& settings)
{
    return *new OnlineButtons(window, window.form().online, settings);
}

} // namespace tarbek::online::ui
