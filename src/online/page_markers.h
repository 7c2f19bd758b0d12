#pragma once

#include <QString>

namespace tarbek::online {

// How an odds or payout page answered, from the markers the service writes.
enum class PageVerdict {
    Content,        // a page to parse
    ServiceStopped, // "Internal Server Error": the whole download ends
    LoginError,     // "認証エラー": the whole download ends
    SearchError,    // "検索エラー": the whole download ends
    NotThisRace,    // "このレースでは": nothing to parse, the download goes on
};

// Searches the markers in the order the downloads check them.
PageVerdict classifyPage(const QString& strippedText);

// True when the verdict ends the whole download.
bool endsDownload(PageVerdict verdict);

// Message and title shown for a verdict that ends the download (empty
// otherwise); both carry the error icon.
QString verdictMessage(PageVerdict verdict);
QString verdictTitle(PageVerdict verdict);

} // namespace tarbek::online
