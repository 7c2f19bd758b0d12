/*
 * Fixes the texts exchanged with the service in both directions. On the way out these are the
 * ordered request fields and their encoding as a form body; on the way back, the charset of a
 * page, its verdict and the login token. Each step is tested alone on literal input. The order of
 * the checks is part of the expected behaviour, because a page can match more than one of them.
 */
#include "online/ipat_requests.h"
#include "online/login_page.h"
#include "online/online_messages.h"
#include "online/page_decoding.h"
#include "online/page_markers.h"

#include "common/cp932.h"

#include <gtest/gtest.h>

namespace tarbek::online {
namespace {

TEST(RequestTexts, FieldsInOrder)
{
    // A null id still sends the field i, with an empty value.
    EXPECT_EQ(loginRequest(QStringLiteral("12345678")), (RequestFields{{"g", "Mnu02"}, {"i", "12345678"}}));
    EXPECT_EQ(loginRequest(QString()), (RequestFields{{"g", "Mnu02"}, {"i", ""}}));
    // The field s is the meeting code, the race character and a 0: 52631, 3 and 0 give 5263130.
    // The payout request has the fixed ending 20 instead, and its j ends in Owi01 although g is
    // Har01, so j cannot be built from g.
    EXPECT_EQ(oddsRequest(QStringLiteral("52631"), 3, QStringLiteral("TOK")),
              (RequestFields{{"g", "Ota01"}, {"s", "5263130"}, {"w", "TOK"}, {"j", "52631Ota01"}}));
    EXPECT_EQ(payoutRequest(QStringLiteral("52631"), QString()),
              (RequestFields{{"g", "Har01"}, {"s", "5263120"}, {"w", ""}, {"j", "52631Owi01"}}));
}

TEST(RequestTexts, RaceCharacters)
{
    // From race 10 on, letters keep the race at one character, so s has the same length for each
    // race: 10 gives "a" and 52631a0.
    EXPECT_EQ(raceCharacter(1), "1");
    EXPECT_EQ(raceCharacter(9), "9");
    EXPECT_EQ(raceCharacter(10), "a");
    EXPECT_EQ(raceCharacter(12), "c");
    EXPECT_EQ(oddsRequest(QStringLiteral("52631"), 10, {}).at(1).second, "52631a0");
}

TEST(RequestTexts, FormBodyEncodesValues)
{
    // An unescaped & would start a new field, and a bare + would be read as a blank by form
    // decoding. The blank itself goes out as %20. Text outside ASCII is sent as its UTF-8 bytes.
    EXPECT_EQ(formBody({{"g", "Mnu02"}, {"w", "a+b/c=d&e f"}}), QByteArray("g=Mnu02&w=a%2Bb%2Fc%3Dd%26e%20f"));
    EXPECT_EQ(formBody({{"i", "東"}}), QByteArray("i=%E6%9D%B1"));
}

TEST(StatusText, ErrorTextAndMissingAddress)
{
    EXPECT_EQ(errorStatusText(5, QStringLiteral("Operation canceled")),
              QStringLiteral("ｴﾗｰ, 番号: 5 解説: Operation canceled"));
    const QString missing = errorStatusText(missingAddressError());
    EXPECT_TRUE(missing.startsWith(QStringLiteral("ｴﾗｰ, 番号: ")));
    EXPECT_TRUE(missing.contains(QStringLiteral("Address")));
}

TEST(PageDecoding, DeclaredCharsetOrCp932)
{
    // The character ① belongs to the CP932 extensions and not to plain Shift_JIS, so it survives
    // only if a page declared as Shift_JIS is decoded as CP932.
    const QString text = QStringLiteral("出走頭数：16頭 ①");
    const QByteArray sjis = common::encodeCp932(text);
    EXPECT_EQ(decodePage(sjis), text);
    EXPECT_EQ(decodePage(sjis, "text/html; charset=Shift_JIS"), text);
    EXPECT_EQ(decodePage(sjis, "text/html; charset=Windows-31J"), text);
    EXPECT_EQ(decodePage(text.toUtf8(), "text/html; charset=UTF-8"), text);
    const QByteArray metaUtf8 = "<html><head><meta charset=\"utf-8\"></head>" + text.toUtf8();
    // A content type without a charset does not settle the question; the meta tag is consulted
    // next, before the fallback to CP932.
    EXPECT_TRUE(decodePage(metaUtf8, "text/html").endsWith(text));
    const QByteArray metaSjis = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">" + sjis;
    EXPECT_TRUE(decodePage(metaSjis).endsWith(text));
    // The header wins over the meta tag.
    EXPECT_TRUE(decodePage(metaSjis, "text/html; charset=cp932").endsWith(text));
}

TEST(PageMarkers, SearchedInOrder)
{
    // The first three texts contain two markers each, and the one earlier in the search order
    // decides: service stopped, login error, search error, then not this race. Matching is
    // case-sensitive, so the lower-case server error counts as content.
    EXPECT_EQ(classifyPage(QStringLiteral("Internal Server Error 認証エラー")), PageVerdict::ServiceStopped);
    EXPECT_EQ(classifyPage(QStringLiteral("認証エラー 検索エラー")), PageVerdict::LoginError);
    EXPECT_EQ(classifyPage(QStringLiteral("検索エラー このレースでは")), PageVerdict::SearchError);
    EXPECT_EQ(classifyPage(QStringLiteral("このレースでは 確定")), PageVerdict::NotThisRace);
    EXPECT_EQ(classifyPage(QStringLiteral("internal server error")), PageVerdict::Content);
    EXPECT_TRUE(endsDownload(PageVerdict::SearchError));
    // This verdict concerns a single race, so the download may go on after it, unlike after a
    // search error.
    EXPECT_FALSE(endsDownload(PageVerdict::NotThisRace));
    EXPECT_EQ(verdictMessage(PageVerdict::ServiceStopped), QStringLiteral("IPAT情報サービスは停止しています。"));
    EXPECT_EQ(verdictTitle(PageVerdict::ServiceStopped), QStringLiteral("サービス停止中"));
}

TEST(LoginPage, Outcomes)
{
    using Kind = LoginOutcome::Kind;
    auto ok = interpretLoginPage(QStringLiteral("<input type=hidden name=\"w\" value=\"AbC123\"><p>"));
    EXPECT_EQ(ok.kind, Kind::Success);
    EXPECT_EQ(ok.token, "AbC123");
    EXPECT_EQ(ok.message, QStringLiteral("ログインが成功しました。"));

    // An empty token is still a successful login; callers must look at kind and not at whether the
    // token is empty.
    auto empty = interpretLoginPage(QStringLiteral("name=\"w\" value=\"\">"));
    EXPECT_EQ(empty.kind, Kind::Success);
    EXPECT_EQ(empty.token, "");

    // The error marker wins even when the page also carries a token.
    auto both = interpretLoginPage(QStringLiteral("認証エラー name=\"w\" value=\"X\">"));
    EXPECT_EQ(both.kind, Kind::AuthenticationError);
    EXPECT_EQ(both.message, QStringLiteral("ＩＮＥＴ－ＩＤを確かめて、もう一度ログインしてください。"));
    EXPECT_EQ(both.title, QStringLiteral("ログインエラー"));

    auto closed = interpretLoginPage(QStringLiteral("接続エラー"));
    EXPECT_EQ(closed.kind, Kind::ConnectionError);
    EXPECT_EQ(closed.title, QStringLiteral("接続エラー"));

    // The marker is case-sensitive and needs the single blank.
    for (const QString& page :
         {QStringLiteral("NAME=\"w\" value=\"X\">"), QStringLiteral("name=\"w\"  value=\"X\">")}) {
        auto none = interpretLoginPage(page);
        EXPECT_EQ(none.kind, Kind::NoToken) << page.toStdString();
        EXPECT_EQ(none.message, QStringLiteral("ログインできませんでした。"));
        EXPECT_EQ(none.title, QStringLiteral("ログインエラー"));
    }
}

} // namespace
} // namespace tarbek::online
