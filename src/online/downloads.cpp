/*
 * Requests pages from the service meeting by meeting and stores win odds per race or payouts per
 * meeting. Both functions drive a local Download object, which relays progress to the hooks,
 * counts successes and failures and builds the result. A page goes from the request through a text
 * conversion and classifyPage to a parser, then into the database inside a transaction. A marker
 * that ends the download returns at once, while an exception is recorded and the user is asked
 * whether to go on. start() must succeed before the first request, since it gives the client its
 * address.
 */
#include "online/downloads.h"

#include "db/database.h"
#include "online/instr_func.h"
#include "online/ipat_client.h"
#include "online/odds_page.h"
#include "online/online_messages.h"
#include "online/online_store.h"
#include "online/page_markers.h"
#include "online/payout_page.h"

namespace tarbek::online {
namespace {

using common::MessageIcon;

// A failure inside one race or meeting, turned into the status text.
OnlineError errorOf(const std::exception& error)
{
    // A transport error already carries its own number and text, so it passes through unchanged.
    // Whatever is neither this nor a layout error gets the database number, even if it came from
    // elsewhere.
    if (const auto* transport = dynamic_cast<const TransportError*>(&error))
        return transport->error();
    if (dynamic_cast<const PageLayoutError*>(&error))
        return {kErrorPageLayout, QString::fromUtf8(error.what())};
    return {kErrorDatabase, QString::fromUtf8(error.what())};
}

// The state of one download, from start() to one of the end functions, which hand back the
// collected result. It keeps references to the context and the hooks, so both must outlive it.
class Download {
public:
    Download(const DownloadContext& context, const DownloadHooks& hooks) : m_context(context), m_hooks(hooks) {}

    void status(const QString& text) const
    {
        // A hook may be left unset, and calling an empty std::function throws, so each relay tests
        // its hook first.
        if (m_hooks.setStatus)
            m_hooks.setStatus(text);
    }
    void message(const QString& text, const QString& title, common::MessageIcon icon) const
    {
        if (m_hooks.showMessage)
            m_hooks.showMessage(text, title, icon);
    }
    void events() const
    {
        if (m_hooks.processEvents)
            m_hooks.processEvents();
    }
    bool cancelled() const { return m_hooks.cancelled && m_hooks.cancelled(); }
    void fetched(FetchOutcome outcome)
    {
        // AlreadyFinal counts as got. With one race already final and two failed, endCompleted()
        // therefore reports a partial download with 2 failures, not an empty one.
        if (outcome == FetchOutcome::Failed)
            ++m_failed;
        else
            ++m_got;
        if (m_hooks.fetched)
            m_hooks.fetched(outcome);
    }

    // False when the address is missing or unsafe: the action ends with the
    // error in the status text before any request.
    bool start()
    {
        status({});
        // Drops a request still in flight and the kept connections, so the new download begins on
        // a fresh one.
        m_context.client.reset();
        m_context.client.setAddress(m_context.address);
        try {
            IpatClient::checkedAddress(m_context.address);
        } catch (const TransportError& error) {
            m_result.reason = errorStatusText(error.error());
            status(m_result.reason);
            return false;
        }
        return true;
    }

    DownloadResult endWithoutAddress() { return end(DownloadEnd::NoAddress); }

    DownloadResult endByMarker(PageVerdict verdict)
    {
        m_result.reason = verdictMessage(verdict);
        m_result.reasonTitle = verdictTitle(verdict);
        message(m_result.reason, m_result.reasonTitle, common::MessageIcon::Error);
        // An expired login gets an end value of its own, so the caller can tell it from the other
        // markers without reading the message text.
        return end(verdict == PageVerdict::LoginError ? DownloadEnd::LoginRejected : DownloadEnd::StoppedByMarker);
    }

    // The end after the last race or meeting: 完了 only when none failed.
    DownloadResult endCompleted(const QString& doneText, const QString& partlyText, const QString& noneText)
    {
        // The failures are tested first: a day with nothing to request has zero in both counts and
        // gets the done text. The other two texts take the number of failures as their argument.
        if (m_failed == 0)
            message(doneText, text::doneTitle, common::MessageIcon::Information);
        else if (m_got == 0)
            message(noneText.arg(m_failed), text::noneTitle, common::MessageIcon::Warning);
        else
            message(partlyText.arg(m_failed), text::partlyTitle, common::MessageIcon::Warning);
        status({});
        return end(DownloadEnd::Completed);
    }

    DownloadResult endByCancel()
    {
        message(text::cancelled, text::cancelledTitle, common::MessageIcon::Information);
        status({});
        return end(DownloadEnd::Cancelled);
    }

    // Shows no message, because the user has just answered the question in goOnAfter(), which also
    // cleared the status text.
    DownloadResult endByUser() { return end(DownloadEnd::StoppedByUser); }

    // Shows the error and asks whether to go on; false ends the download.
    bool goOnAfter(const std::exception& error, const QString& questionStart)
    {
        // The failure is counted and recorded before the question, so the result holds it
        // whichever answer follows.
        fetched(FetchOutcome::Failed);
        m_result.failures.append(errorStatusText(errorOf(error)));
        status(m_result.failures.last());
        // Without an askContinue hook the answer is no, and the first failure ends the download.
        const bool goOn =
            m_hooks.askContinue && m_hooks.askContinue(questionStart + text::continueQuestion, text::continueTitle);
        if (!goOn)
            status({});
        return goOn;
    }

private:
    DownloadResult end(DownloadEnd how)
    {
        m_result.end = how;
        return m_result;
    }

    const DownloadContext& m_context;
    const DownloadHooks& m_hooks;
    DownloadResult m_result;
    int m_got = 0;    // races or meetings stored, or already final
    int m_failed = 0; // races or meetings that failed
};

// The day's meetings with a code to request. Only ASCII blanks count as no
// code: a Null code reads as a full-width space and is still requested.
QList<IpatMeeting> meetingsToRequest(db::Database& database)
{
    QList<IpatMeeting> meetings = GetKaisaichiIpat(database);
    // remove() changes the string it is called on, so the blanks are taken out of a copy and the
    // meeting keeps its code as it was read.
    meetings.removeIf([](const IpatMeeting& meeting) { return QString(meeting.code).remove(u' ').isEmpty(); });
    return meetings;
}

} // namespace

DownloadResult downloadWinOdds(const DownloadContext& context, const DownloadHooks& hooks)
{
    Download download(context, hooks);
    if (!download.start())
        return download.endWithoutAddress();
    for (const IpatMeeting& meeting : meetingsToRequest(context.database)) {
        for (int race = 1; race <= 12; ++race) {
            const QString raceName = meeting.venue + QString::number(race);
            try {
                // A false answer skips the request. The race code then tells a race on the card,
                // counted as already final, from a number the card does not have.
                if (!GetRno(context.database, context.date, meeting.venue, race, QStringLiteral("oddstan"))) {
                    // Races missing from the card are skipped the same way,
                    // but they count for nothing.
                    if (!raceCodeOf(context.database, context.date, meeting.venue, race).isEmpty())
                        download.fetched(FetchOutcome::AlreadyFinal);
                    download.status(raceName + QStringLiteral("Ｒ　確定オッズを取得済み"));
                    download.events();
                    continue;
                }
                const QString page = context.client.request(oddsRequest(meeting.code, race, context.token));
                // Taken straight after the answer arrives, before events() lets the window run
                // handlers that could delay the stamp.
                const QDateTime fetchedAt = context.clock->now();
                download.events();
                const QString text = instrFunc(page);
                const PageVerdict verdict = classifyPage(text);
                // Returning here leaves the current race uncounted and unstored; the races
                // committed before it stay.
                if (endsDownload(verdict))
                    return download.endByMarker(verdict);
                {
                    // The race's odds and its final mark are stored together:
                    // final odds are never fetched again, so the mark must not
                    // outlive odds that were not stored.
                    db::Database::Transaction raceOdds(context.database);
                    if (verdict != PageVerdict::NotThisRace) {
                        const OddsPage odds = odds_tan0517(text);
                        // The comparison with the card's runners comes before the store, so an
                        // exception from it leaves storeWinOdds() uncalled.
                        checkPageIsOfRace(odds, runnersOnCard(context.database, context.date, meeting.venue, race));
                        storeWinOdds(context.database, odds, context.date, meeting.venue, race);
                    }
                    // The converted text is searched, not the raw page, so the word inside a tag's
                    // attributes does not count.
                    if (text.contains(QStringLiteral("確定")))
                        SetRnoIpat(context.database, context.date, meeting.racePrefix, race, QStringLiteral("oddstan"));
                    raceOdds.commit();
                }
                // Runs after the commit, so a listener that reads the database finds the new odds.
                // It also runs before fetched(): if the listener throws, the race is counted once,
                // as failed.
                if (hooks.oddsStored && verdict != PageVerdict::NotThisRace) {
                    const QString raceCode = raceCodeOf(context.database, context.date, meeting.venue, race);
                    if (!raceCode.isEmpty())
                        hooks.oddsStored(raceCode, fetchedAt);
                }
                download.fetched(FetchOutcome::Stored);
                if (verdict != PageVerdict::NotThisRace) {
                    download.status(raceName + QStringLiteral("Ｒ完了"));
                    download.events();
                }
            } catch (const std::exception& error) {
                if (!download.goOnAfter(error, meeting.venue + QLatin1Char(' ') + QString::number(race) +
                                                   QStringLiteral("Ｒの取得に失敗しました。")))
                    return download.endByUser();
            }
            // Read after the race is dealt with, so a cancel click during the request still lets
            // that race be stored or reported first.
            if (download.cancelled())
                return download.endByCancel();
        }
    }
    return download.endCompleted(text::oddsDone, text::oddsPartly, text::oddsNone);
}

DownloadResult downloadPayouts(const DownloadContext& context, const DownloadHooks& hooks)
{
    Download download(context, hooks);
    if (!download.start())
        return download.endWithoutAddress();
    for (const IpatMeeting& meeting : meetingsToRequest(context.database)) {
        try {
            const QString page = context.client.request(payoutRequest(meeting.code, context.token));
            download.events();
            const QString text = preparePayoutPage(page);
            const PageVerdict verdict = classifyPage(text);
            if (endsDownload(verdict))
                return download.endByMarker(verdict);
            // A meeting whose page gets the verdict NotThisRace passes without a store, a count or
            // a status text.
            if (verdict != PageVerdict::NotThisRace) {
                const PayoutPage payouts = odds_SeisekiNew(text);
                // A page is taken only whole: every race of the meeting's card,
                // each block read to its end. Otherwise nothing of it is
                // stored, and the payouts stored before stay.
                if (payouts.failure) {
                    const QString reason =
                        payouts.cut ? pageCutText()
                                    : QString::fromUtf16(u"払戻のページを読めません（%1）").arg(*payouts.failure);
                    // Caught by the handler below like a transport failure. toStdString() writes
                    // UTF-8, which errorOf() reads back, so the Japanese text survives the trip
                    // through what().
                    throw PageLayoutError(reason.toStdString());
                }
                // An empty page needs its own test: if the card had no races either, the
                // comparison below would be 0 < 0 and let it pass.
                if (payouts.races.isEmpty())
                    throw PageLayoutError(notAPayoutPageText().toStdString());
                // With 12 races on the card, a page with 11 is refused here, before the
                // transaction opens.
                if (payouts.races.size() < racesOnCard(context.database, context.date, meeting.venue))
                    throw PageLayoutError(pageCutText().toStdString());
                {
                    // One transaction spans the whole meeting, unlike the odds, where each race
                    // has its own, because a payout page is taken whole or not at all.
                    db::Database::Transaction meetingPayouts(context.database);
                    for (const RacePayout& race : payouts.races)
                        storeRacePayout(context.database, race, context.date, meeting.venue);
                    meetingPayouts.commit();
                }
                download.fetched(FetchOutcome::Stored);
                download.status(meeting.venue + QStringLiteral("開催完了"));
                download.events();
            }
        } catch (const std::exception& error) {
            if (!download.goOnAfter(error, meeting.venue + QStringLiteral("開催取得に失敗しました。")))
                return download.endByUser();
        }
        if (download.cancelled())
            return download.endByCancel();
    }
    return download.endCompleted(text::payoutsDone, text::payoutsPartly, text::payoutsNone);
}

} // namespace tarbek::online
