#include "online/ui/online_buttons.h"

#include "app/app_state.h"
#include "app/settings.h"
#include "app/ui/main_window.h"
#include "app/ui/messenger.h"
#include "app/ui/user_actions.h"
#include "common/clock.h"
#include "display/day_on_screen.h"
#include "online/downloads.h"
#include "online/ipat_client.h"
#include "online/odds_rounds.h"
#include "workflow/download_rounds.h"
#include "workflow/login.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>

#include <utility>

namespace tarbek::online::ui {

namespace {

using common::MessageIcon;

QString autoRefreshCaption()
{
    return QString::fromUtf16(u"オッズ自動更新");
}

// Hides the cancel button when a download ends, however it ends.
struct HideCancel {
    QPushButton* button;
    ~HideCancel() { button->hide(); }
};

// What a download of the automatic refresh says in the status bar: how it
// ended, why it failed (what ended it early, as its message said it, or else
// the last race that failed), and what else to note (the history, the races
// that failed beside those stored).
struct AutoTickResult {
    OddsRefreshSchedule::TickEnd end = OddsRefreshSchedule::TickEnd::Fetched;
    QString failure;
    QString note;
};

// The races of one download, as the download told them: a race already
// final is not asked for.
struct RaceCounts {
    int requested = 0;
    int stored = 0;
};

AutoTickResult autoTickResult(const workflow::DownloadRound& round, const RaceCounts& races)
{
    using TickEnd = OddsRefreshSchedule::TickEnd;
    using Status = workflow::Outcome::Status;
    const workflow::Outcome& outcome = round.outcome;
    AutoTickResult result;
    QStringList notes = outcome.warnings + outcome.notes;
    if (outcome.status == Status::NothingToDo) {
        result.end = TickEnd::Failed;
        result.failure = outcome.reason;
    } else if (round.end == DownloadEnd::LoginRejected) {
        result.end = TickEnd::LoginRejected;
    } else if (outcome.status == Status::Refused) {
        result.end = TickEnd::Failed;
        result.failure =
            round.reasonTitle.isEmpty() ? outcome.reason : round.reasonTitle + QStringLiteral(": ") + outcome.reason;
    } else if (round.end == DownloadEnd::Cancelled) {
        result.end = TickEnd::Cancelled;
    } else if (races.stored > 0) {
        // Some odds are new: the time of the download is theirs, and the
        // races that failed are named beside it.
        if (races.requested > races.stored && !outcome.problems.isEmpty())
            notes.prepend(QString::fromUtf16(u"%1レースは取得できませんでした（%2）")
                              .arg(races.requested - races.stored)
                              .arg(outcome.problems.last()));
    } else if (!outcome.problems.isEmpty()) {
        result.end = TickEnd::Failed;
        result.failure = outcome.problems.last();
    } else {
        result.end = TickEnd::NothingToFetch;
    }
    result.note = notes.join(QString::fromUtf16(u"　"));
    return result;
}

} // namespace

OnlineButtons::OnlineButtons(app::ui::MainWindow& window, const OnlineControls& controls, app::UserSettings& settings)
    : QObject(&window), m_window(window), m_settings(settings), m_client(std::make_unique<IpatClient>()),
      m_inetId(controls.inetId), m_token(controls.token), m_status(controls.status), m_cancel(controls.cancel),
      m_clock(&common::systemClock()), m_autoOdds(controls.autoOdds), m_autoOddsMinutes(controls.autoOddsMinutes),
      m_autoTimer(new QTimer(this)), m_schedule(settings.autoOddsMinutes())
{
    m_storedToken = settings.loginToken();
    connect(controls.login, &QPushButton::clicked, this, &OnlineButtons::login);
    connect(controls.winOdds, &QPushButton::clicked, this, &OnlineButtons::downloadWinOdds);
    connect(controls.payouts, &QPushButton::clicked, this, &OnlineButtons::downloadPayouts);
    connect(m_cancel, &QPushButton::clicked, this, &OnlineButtons::cancel);
    connect(&window, &app::ui::MainWindow::unloading, this, &OnlineButtons::unload);
    connect(&window, &app::ui::MainWindow::refreshed, this, &OnlineButtons::followDayOnScreen);

    m_autoOddsMinutes->setRange(OddsRefreshSchedule::kMinMinutes, OddsRefreshSchedule::kMaxMinutes);
    m_autoOddsMinutes->setValue(m_schedule.intervalMinutes());
    m_autoTimer->setInterval(kAutoRefreshPollMs);
    connect(m_autoTimer, &QTimer::timeout, this, &OnlineButtons::autoRefreshTick);
    connect(m_autoOddsMinutes, &QSpinBox::valueChanged, this, &OnlineButtons::changeAutoRefreshInterval);
    m_autoOdds->setChecked(settings.autoOddsRefresh());
    connect(m_autoOdds, &QCheckBox::toggled, this, &OnlineButtons::switchAutoRefresh);
    // A race day goes on where the user left it: the refresh starts with the
    // window, its first download once the event loop runs.
    if (m_autoOdds->isChecked())
        startAutoRefresh();
}

OnlineButtons::~OnlineButtons() = default;

QString OnlineButtons::tokenForRound()
{
    // The settings' token when another login changed it since the window
    // last looked, else the hidden box's, which also keeps a token the
    // settings could not.
    const QString stored = m_settings.loginToken();
    if (stored != m_storedToken) {
        m_storedToken = stored;
        if (!stored.isEmpty())
            m_token->setText(stored);
    }
    return m_token->text();
}

void OnlineButtons::setAutoRefreshPollMs(int milliseconds)
{
    m_autoTimer->setInterval(milliseconds);
}

int OnlineButtons::autoRefreshPollMs() const
{
    return m_autoTimer->interval();
}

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
        m_storedToken = m_settings.loginToken();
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
    const HideCancel hideCancel{m_cancel};

    // The messages of the round (its 完了 box, a race that failed) wait until
    // the card shows what was stored: a 完了 over リアル単勝 still at 0.0
    // reads as a download that brought nothing. A question shows them first,
    // so that they keep their order.
    struct Message {
        QString text;
        QString title;
        common::MessageIcon icon;
    };
    QList<Message> pending;
    const auto showPending = [this, &pending] {
        const QList<Message> messages = std::exchange(pending, {});
        if (m_unloading)
            return;
        for (const Message& message : messages)
            m_window.messenger().inform(&m_window, message.text, message.title, message.icon);
    };
    DownloadHooks hooks;
    hooks.setStatus = [this](const QString& text) { m_status->setText(text); };
    hooks.showMessage = [&pending](const QString& text, const QString& title, common::MessageIcon icon) {
        pending.append({text, title, icon});
    };
    hooks.askContinue = [this, &showPending](const QString& question, const QString& title) {
        showPending();
        return !m_unloading && m_window.messenger().ask(&m_window, question, title, common::MessageIcon::Question);
    };
    hooks.processEvents = [] { app::ui::UserActions::processPendingEvents(); };
    hooks.cancelled = [this] { return m_gblnCancelFlag == -1; };

    const workflow::DownloadSetup setup{*m_client, m_settings.ipatAddress(), tokenForRound(), m_clock};
    workflow::DownloadRound round;
    try {
        round = download(m_window.state(), setup, hooks);
    } catch (...) {
        showPending();
        throw;
    }
    if (round.outcome.status == workflow::Outcome::Status::NothingToDo) {
        m_status->setText(round.outcome.reason);
        showPending();
        return;
    }
    if (m_unloading)
        return;
    // The card and the payout grid of the race on screen show what was stored.
    m_window.applyOutcome(round.outcome);
    showPending();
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
    m_autoTimer->stop();
    m_client->reset();
}

void OnlineButtons::switchAutoRefresh(bool on)
{
    // The refresh follows the box even when the settings cannot keep it;
    // the message says so.
    m_window.actions().write(autoRefreshCaption(), [this, on] { m_settings.setAutoOddsRefresh(on); });
    if (on) {
        startAutoRefresh();
        return;
    }
    m_schedule.stop();
    m_autoTimer->stop();
    // A "次回" that will not come is not left in view.
    if (!m_autoStatus.isEmpty() && m_status->text() == m_autoStatus)
        m_status->clear();
    m_autoStatus.clear();
}

void OnlineButtons::startAutoRefresh()
{
    m_schedule.start(m_clock->now());
    m_autoTimer->start();
    QMetaObject::invokeMethod(this, &OnlineButtons::autoRefreshTick, Qt::QueuedConnection);
}

void OnlineButtons::endAutoRefresh()
{
    m_autoTimer->stop();
    showAutoStatus();
    // Unticked without the switch's own handling, which would clear the
    // status bar: the reason the refresh ended is what the user needs.
    {
        const QSignalBlocker quiet(m_autoOdds);
        m_autoOdds->setChecked(false);
    }
    // Saved too: a box that comes back ticked at the next start would say
    // that odds are refreshing when they are not.
    m_window.actions().write(autoRefreshCaption(), [this] { m_settings.setAutoOddsRefresh(false); });
}

void OnlineButtons::followDayOnScreen()
{
    const QString shownBefore = std::exchange(m_dayOnScreen, m_window.day().CurKaisaibi());
    // The first reload after the start shows the day the refresh was started
    // for; a later one with another day has races of its own to follow,
    // whatever the schedule of the day before had done.
    if (m_autoOdds->isChecked() && !shownBefore.isEmpty() && m_dayOnScreen != shownBefore)
        startAutoRefresh();
}

void OnlineButtons::changeAutoRefreshInterval(int minutes)
{
    m_window.actions().write(autoRefreshCaption(), [this, minutes] { m_settings.setAutoOddsMinutes(minutes); });
    m_schedule.setInterval(minutes, m_clock->now());
}

void OnlineButtons::autoRefreshTick()
{
    // The timer also beats in the event loops of a download of its own.
    if (m_unloading || m_autoDownloading)
        return;
    const QDateTime now = m_clock->now();
    if (!m_schedule.isDue(now))
        return;
    // A dialog the user reads (a job's closing message box among them), or
    // a job, holds the moment until it is gone: the card must not change
    // under a message about it, and a job may hold the day half written.
    using Obstacle = OddsRefreshSchedule::Obstacle;
    Obstacle obstacle;
    if (QApplication::activeModalWidget())
        obstacle.kind = Obstacle::Kind::Dialog;
    else if (m_window.actions().busy())
        obstacle = {Obstacle::Kind::Job, m_window.actions().runningJob()};
    else
        m_lastRaceStart = lastRaceStart();
    switch (m_schedule.poll(now, obstacle, m_lastRaceStart)) {
    case OddsRefreshSchedule::Step::Wait:
        return;
    case OddsRefreshSchedule::Step::Hold:
        showAutoStatus();
        return;
    case OddsRefreshSchedule::Step::Finish:
        endAutoRefresh();
        return;
    case OddsRefreshSchedule::Step::Run:
        m_window.actions().job(autoRefreshCaption(), [this] { runAutoDownload(); }, {m_cancel});
        if (m_schedule.hasEnded())
            endAutoRefresh();
        return;
    }
}

void OnlineButtons::runAutoDownload()
{
    m_autoDownloading = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_autoDownloading};
    m_gblnCancelFlag = 0;
    m_cancel->show();
    const HideCancel hideCancel{m_cancel};

    // Nobody is asked: a race that fails is skipped, and the status bar
    // tells the failure after the download.
    DownloadHooks hooks;
    hooks.askContinue = [](const QString&, const QString&) { return true; };
    hooks.processEvents = [] { app::ui::UserActions::processPendingEvents(); };
    hooks.cancelled = [this] { return m_gblnCancelFlag == -1; };
    RaceCounts races;
    hooks.fetched = [&races](FetchOutcome outcome) {
        races.requested += outcome == FetchOutcome::AlreadyFinal ? 0 : 1;
        races.stored += outcome == FetchOutcome::Stored ? 1 : 0;
    };

    // Read anew for every round: a login of tarbek-cli since the last one
    // is what the service accepts now.
    const workflow::DownloadSetup setup{*m_client, m_settings.ipatAddress(), tokenForRound(), m_clock};
    AutoTickResult result;
    try {
        workflow::DownloadRound round = workflow::downloadWinOdds(m_window.state(), setup, hooks);
        result = autoTickResult(round, races);
        if (m_unloading)
            return;
        // The notes are in the refresh's own status text.
        round.outcome.notes.clear();
        m_window.applyOutcome(round.outcome);
    } catch (const std::exception& error) {
        // A transaction left open is the job's to end; any other error (the
        // database busy past its wait, say) is one failed moment.
        if (m_window.state().database.inTransaction())
            throw;
        result.end = OddsRefreshSchedule::TickEnd::Failed;
        result.failure = QString::fromUtf8(error.what());
    }
    m_schedule.ticked(m_clock->now(), result.end, result.failure, result.note);
    showAutoStatus();
}

std::optional<QDateTime> OnlineButtons::lastRaceStart()
{
    app::AppState& state = m_window.state();
    try {
        return oddsRoundsStop(state.database, workflow::meetingDate(state), std::nullopt);
    } catch (const std::exception&) {
        // Read again at the next moment; until then the last one known holds.
        return m_lastRaceStart;
    }
}

void OnlineButtons::showAutoStatus()
{
    const QString text = m_schedule.statusText();
    if (text.isEmpty())
        return;
    m_status->setText(text);
    m_autoStatus = text;
}

OnlineButtons& connectOnlineButtons(app::ui::MainWindow& window, app::UserSettings& settings)
{
    return *new OnlineButtons(window, window.form().online, settings);
}

} // namespace tarbek::online::ui
