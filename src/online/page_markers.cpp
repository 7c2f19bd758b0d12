/*
 * Sorts a page by the marker phrases in its text; the other functions derive from that verdict
 * whether to stop and what to show.
 */
#include "online/page_markers.h"

#include "online/online_messages.h"

namespace tarbek::online {

PageVerdict classifyPage(const QString& strippedText)
{
    // The first match wins, so a page holding both 認証エラー and 検索エラー is a LoginError.
    if (strippedText.contains(QStringLiteral("Internal Server Error")))
        return PageVerdict::ServiceStopped;
    if (strippedText.contains(QStringLiteral("認証エラー")))
        return PageVerdict::LoginError;
    if (strippedText.contains(QStringLiteral("検索エラー")))
        return PageVerdict::SearchError;
    if (strippedText.contains(QStringLiteral("このレースでは")))
        return PageVerdict::NotThisRace;
    return PageVerdict::Content;
}

bool endsDownload(PageVerdict verdict)
{
    // A new verdict that ends the download must be added here and in both switches below, or its
    // message and title come out empty.
    return verdict == PageVerdict::ServiceStopped || verdict == PageVerdict::LoginError ||
           verdict == PageVerdict::SearchError;
}

QString verdictMessage(PageVerdict verdict)
{
    switch (verdict) {
    case PageVerdict::ServiceStopped:
        return text::serviceStopped;
    case PageVerdict::LoginError:
        return text::loginError;
    case PageVerdict::SearchError:
        return text::searchError;
    default:
        return {};
    }
}

QString verdictTitle(PageVerdict verdict)
{
    switch (verdict) {
    case PageVerdict::ServiceStopped:
        return text::serviceStoppedTitle;
    case PageVerdict::LoginError:
        return text::loginErrorTitle;
    case PageVerdict::SearchError:
        return text::searchErrorTitle;
    default:
        return {};
    }
}

} // namespace tarbek::online
