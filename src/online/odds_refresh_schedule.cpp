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
    m_failureTold.reset();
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

OddsRefreshSchedule::Step OddsRefreshSchedule::poll(const QDateTime& now, bool jobRunning,
                                                    const std::optional<QDateTime>& lastRaceStart)
{
    m_status.clear();
    if (!isDue(now))
        return Step::Wait;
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
    if (jobRunning) {
        m_next = nextOnGrid(now);
        return Step::Skip;
    }
    // The grid runs from the moment that was due, not from when the timer
    // came round to it, so that it does not drift through the day.
    m_lastDue = m_next;
    return Step::Run;
}

void OddsRefreshSchedule::ticked(const QDateTime& now, TickEnd how, const QString& failure, const QString& note)
{
    const bool last = m_lastRaceStart && m_next >= *m_lastRaceStart;
    QString failureToTell;
    bool cleared = false;
    if (how == TickEnd::Fetched) {
        m_lastFetched = now;
        cleared = m_failureTold.has_value();
        m_failureTold.reset();
    } else if (how == TickEnd::Failed && m_failureTold != failure) {
        failureToTell = failureText(failure);
        m_failureTold = failure;
    }
    if (last) {
        end(failureToTell);
        return;
    }
    m_next = nextOnGrid(now);
    if (how == TickEnd::Failed) {
        // Told once: the same failure at every moment would bury the
        // status bar, and the next moment tries again anyway.
        m_status =
            failureToTell.isEmpty() ? QString() : failureToTell + QString::fromUtf16(u"次回の更新で再試行します。");
        return;
    }
    m_status = (cleared ? QString::fromUtf16(u"オッズ自動更新：取得を再開しました。") : QString()) +
               oddsRefreshStatus(m_lastFetched, m_next);
    if (!note.isEmpty())
        m_status += QString::fromUtf16(u"　") + note;
}

QDateTime OddsRefreshSchedule::nextOnGrid(const QDateTime& now) const
{
    const QDateTime anchor = m_lastDue.isValid() ? m_lastDue : m_next;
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
