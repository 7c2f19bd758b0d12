#include "workflow/download_rounds.h"

#include "app/app_state.h"
#include "db/database.h"
#include "display/race_buttons.h"
#include "history/history_store.h"
#include "history/history_writer.h"
#include "history/odds_snapshots.h"
#include "workflow/history_sync.h"

#include <memory>

namespace tarbek::workflow {

namespace {

online::DownloadContext contextOf(app::AppState& installation, const DownloadSetup& setup, const QString& date)
{
    return online::DownloadContext{setup.client, setup.address, installation.database, date, setup.token, setup.clock};
}

// Keeps each race's stored odds in the history as a snapshot, and keeps a
// failure to do so in view: once one happened, every later status text of the
// download carries it, so that no "Ｒ完了" hides it.
class SnapshotKeeper {
public:
    SnapshotKeeper(app::AppState& installation, const online::DownloadHooks& hooks, QStringList& failures)
        : m_installation(installation), m_hooks(hooks), m_failures(failures)
    {
        try {
            m_history = std::make_unique<db::Database>();
            history::openHistory(*m_history, installation.folders.historyPath());
        } catch (const std::exception& error) {
            m_history.reset();
            fail(QString::fromUtf16(u"履歴を開けないため、オッズの推移は記録されません: ") +
                 QString::fromUtf8(error.what()));
        }
    }

    // The caller's hooks with the snapshot and the lasting failure text added.
    online::DownloadHooks hooks()
    {
        online::DownloadHooks wrapped = m_hooks;
        wrapped.setStatus = [this](const QString& text) { showStatus(text); };
        wrapped.oddsStored = [this](const QString& raceCode, const QDateTime& fetchedAt) {
            keep(raceCode, fetchedAt);
            if (m_hooks.oddsStored)
                m_hooks.oddsStored(raceCode, fetchedAt);
        };
        return wrapped;
    }

private:
    void keep(const QString& raceCode, const QDateTime& fetchedAt)
    {
        if (!m_history)
            return;
        try {
            history::appendOddsSnapshot(*m_history, m_installation.database, raceCode, fetchedAt);
        } catch (const std::exception& error) {
            fail(QString::fromUtf16(u"履歴にオッズを書き込めませんでした（レース %1）: %2")
                     .arg(raceCode, QString::fromUtf8(error.what())));
        }
    }

    void fail(const QString& line)
    {
        m_failures.append(line);
        m_lasting =
            m_failures.size() == 1
                ? line
                : QString::fromUtf16(u"履歴に書き込めなかったもの %1 件。最後: %2").arg(m_failures.size()).arg(line);
        showStatus(m_shown);
    }

    void showStatus(const QString& text) const
    {
        m_shown = text;
        if (!m_hooks.setStatus)
            return;
        if (m_lasting.isEmpty())
            m_hooks.setStatus(text);
        else
            m_hooks.setStatus(text.isEmpty() ? m_lasting : text + QString::fromUtf16(u"　／　") + m_lasting);
    }

    app::AppState& m_installation;
    const online::DownloadHooks& m_hooks;
    QStringList& m_failures;
    std::unique_ptr<db::Database> m_history;
    QString m_lasting;
    mutable QString m_shown;
};

} // namespace

QString meetingDate(app::AppState& installation)
{
    return display::GetKaisaibi(installation.database).value_or(QString());
}

QString noDayText()
{
    return QString::fromUtf16(u"出馬表読込を行ってください。");
}

namespace {

// Every round first catches the history up (its warnings shown through the
// hooks), then finds the day's meeting date: none, and nothing is fetched.
DownloadRound startRound(app::AppState& installation, const DownloadSetup& setup, const online::DownloadHooks& hooks)
{
    DownloadRound round;
    round.outcome = catchUpHistory(installation, *setup.clock, [&hooks](const QString& text, const QString& title) {
        if (hooks.showMessage)
            hooks.showMessage(text, title, common::MessageIcon::Warning);
    });
    round.date = meetingDate(installation);
    if (round.date.isEmpty()) {
        round.outcome.status = Outcome::Status::NothingToDo;
        round.outcome.reason = noDayText();
    }
    return round;
}

// What the online step did, taken into the round.
void takeResult(DownloadRound& round, const online::DownloadResult& result)
{
    round.end = result.end;
    round.outcome.problems += result.failures;
    using online::DownloadEnd;
    if (result.end == DownloadEnd::StoppedByMarker || result.end == DownloadEnd::LoginRejected ||
        result.end == DownloadEnd::NoAddress) {
        round.outcome.status = Outcome::Status::Refused;
        round.outcome.reason = result.reason;
        round.reasonTitle = result.reasonTitle;
    }
}

} // namespace

DownloadRound downloadWinOdds(app::AppState& installation, const DownloadSetup& setup,
                              const online::DownloadHooks& hooks)
{
    DownloadRound round = startRound(installation, setup, hooks);
    if (round.date.isEmpty())
        return round;
    {
        SnapshotKeeper snapshots(installation, hooks, round.snapshotFailures);
        takeResult(round, online::downloadWinOdds(contextOf(installation, setup, round.date), snapshots.hooks()));
    }
    round.outcome.redrawRace = true;
    round.outcome.warnings += round.snapshotFailures;
    return round;
}

DownloadRound downloadPayouts(app::AppState& installation, const DownloadSetup& setup,
                              const online::DownloadHooks& hooks)
{
    DownloadRound round = startRound(installation, setup, hooks);
    if (round.date.isEmpty())
        return round;
    // Each meeting is stored in a transaction of its own; the mark before
    // them all makes a kill in the middle write the history at the next start.
    markResultsPending(installation.database, {round.date});
    takeResult(round, online::downloadPayouts(contextOf(installation, setup, round.date), hooks));
    round.outcome.redrawRace = true;
    const history::HistoryWrite written = writeResultsToHistory(installation, *setup.clock, {round.date});
    if (!written.written()) {
        round.outcome.warnings.append(written.message);
        if (hooks.showMessage)
            hooks.showMessage(written.message, history::historyFailureTitle(), common::MessageIcon::Warning);
    }
    return round;
}

} // namespace tarbek::workflow
