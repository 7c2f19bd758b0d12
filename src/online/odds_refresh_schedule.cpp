#include "online/odds_refresh_schedule.h"

#include <algorithm>

namespace tarbek::online {

namespace {

QString lastRaceStartedText()
{
    return QString::fromUtf16(u"最終レースが発走したため、オッズ自動更新を終了しました。");
}

QString noStartTimeText()
{
    return QString::fromUtf16(u"発走時刻が分からないため、オッズ自動更新を終了しました。");
}

QString failureText(const QString& reason)
{
    return QString::fromUtf16(u"オッズ自動更新：取得できませんでした（%1）。").arg(reason);
}

// The window's token is read from the settings before every download, so a
// login of either front end is the way out.
QString loginRejectedText()
{
    return QString::fromUtf16(
        u"オッズ自動更新：ログインが無効になりました。「ログイン」を押すか、tarbek-cli login を実行してください。");
}

QString retryText()
{
    return QString::fromUtf16(u"次回の更新で再試行します。");
}

QString nothingToFetchText()
{
    return QString::fromUtf16(u"オッズ自動更新：取得するレースがありませんでした。");
}

QString waitText(const OddsRefreshSchedule::Obstacle& obstacle)
{
    if (obstacle.kind == OddsRefreshSchedule::Obstacle::Kind::Dialog)
        return QString::fromUtf16(u"オッズ自動更新：ダイアログが閉じるのを待っています。");
    return QString::fromUtf16(u"オッズ自動更新：「%1」が終わるのを待っています。").arg(obstacle.job);
}

} // namespace

QString oddsRefreshStatus(const QDateTime& lastFetched, const QDateTime& next)
{
    const QString fetched =
        lastFetched.isValid() ? lastFetched.toString(QStringLiteral("HH:mm:ss")) : QStringLiteral("--:--:--");
    return QString::fromUtf16(u"最終取得 %1／次回 %2").arg(fetched, next.toString(QStringLiteral("HH:mm")));
}

OddsRefreshSchedule::OddsRefreshSchedule(int intervalMinutes)
    : m_minutes(std::clamp(intervalMinutes, kMinMinutes, kMaxMinutes))
{
}

void OddsRefreshSchedule::start(const QDateTime& now)
{
    m_on = true;
    m_ended = false;
    m_next = now;
    m_lastDue = QDateTime();
    m_ranAt = QDateTime();
    m_failureTold.reset();
    m_waitTold.clear();
    m_status.clear();
}

void OddsRefreshSchedule::stop()
{
    m_on = false;
    m_status.clear();
}

void OddsRefreshSchedule::setInterval(int minutes, const QDateTime& now)
{
    m_minutes = std::clamp(minutes, kMinMinutes, kMaxMinutes);
    if (m_on && !m_ended && m_lastDue.isValid())
        m_next = nextOnGrid(now);
}

bool OddsRefreshSchedule::isDue(const QDateTime& now) const
{
    return m_on && !m_ended && now >= m_next;
}

OddsRefreshSchedule::Step OddsRefreshSchedule::poll(const QDateTime& now, const Obstacle& obstacle,
                                                    const std::optional<QDateTime>& lastRaceStart)
{
    m_status.clear();
    if (!isDue(now))
        return Step::Wait;
    // The moment stays due; the window asks again at every beat of its timer.
    if (obstacle.kind != Obstacle::Kind::None) {
        const QString waiting = waitText(obstacle);
        if (waiting != m_waitTold) {
            m_status = waiting;
            m_waitTold = waiting;
        }
        return Step::Hold;
    }
    m_waitTold.clear();
    m_lastRaceStart = lastRaceStart;
    if (!m_lastRaceStart) {
        end({});
        return Step::Finish;
    }
    // The moment at the start of the last race is the last one; any later
    // moment finds the odds final.
    if (m_next > *m_lastRaceStart) {
        end({});
        return Step::Finish;
    }
    // The grid runs from the moment that was due, not from when the timer
    // came round to it or a dialog let it go, so that it does not drift
    // through the day.
    m_lastDue = m_next;
    m_ranAt = now;
    return Step::Run;
}

void OddsRefreshSchedule::ticked(const QDateTime& now, TickEnd how, const QString& failure, const QString& note)
{
    // A moment held until after the off was the last one as well.
    const bool last =
        m_lastRaceStart && (m_next >= *m_lastRaceStart || (m_ranAt.isValid() && m_ranAt >= *m_lastRaceStart));
    const bool failed = how == TickEnd::Failed || how == TickEnd::LoginRejected;
    QString failureToTell;
    bool cleared = false;
    if (how == TickEnd::Fetched) {
        m_lastFetched = now;
        cleared = m_failureTold.has_value();
        m_failureTold.reset();
    } else if (failed) {
        const QString text = how == TickEnd::LoginRejected ? loginRejectedText() : failureText(failure);
        if (m_failureTold != text) {
            failureToTell = text;
            m_failureTold = text;
        }
    }
    if (last) {
        end(failureToTell);
        return;
    }
    m_next = nextOnGrid(now);
    if (failed) {
        // Told once: the same failure at every moment would bury the
        // status bar, and the next moment tries again anyway.
        m_status = failureToTell.isEmpty() ? QString() : failureToTell + retryText();
        return;
    }
    // Nothing sent proves nothing about a failure told: it stays told, and
    // the time of the last download that fetched stays in view.
    const QString head = cleared ? QString::fromUtf16(u"オッズ自動更新：取得を再開しました。")
                         : how == TickEnd::NothingToFetch ? nothingToFetchText()
                                                          : QString();
    m_status = head + oddsRefreshStatus(m_lastFetched, m_next);
    if (!note.isEmpty())
        m_status += QString::fromUtf16(u"　") + note;
}

QDateTime OddsRefreshSchedule::nextOnGrid(const QDateTime& now) const
{
    // The grid starts at the start of the first moment's minute: the status
    // names the next moment by its minute, and the first one came whenever
    // the box was ticked.
    QDateTime anchor = m_lastDue.isValid() ? m_lastDue : m_next;
    anchor.setTime(QTime(anchor.time().hour(), anchor.time().minute()));
    const qint64 every = qint64{m_minutes} * 60;
    QDateTime next = anchor.addSecs(every);
    while (next <= now)
        next = next.addSecs(every);
    // The odds at the off are kept: one more download at the start of the
    // last race, however the grid falls.
    if (m_lastRaceStart && m_next < *m_lastRaceStart && next > *m_lastRaceStart)
        next = *m_lastRaceStart;
    return next;
}

void OddsRefreshSchedule::end(const QString& before)
{
    m_ended = true;
    const QString reason = m_lastRaceStart ? lastRaceStartedText() : noStartTimeText();
    const QString fetched =
        m_lastFetched.isValid()
            ? QString::fromUtf16(u"最終取得 %1／").arg(m_lastFetched.toString(QStringLiteral("HH:mm:ss")))
            : QString();
    m_status = before + fetched + reason;
}

} // namespace tarbek::online
