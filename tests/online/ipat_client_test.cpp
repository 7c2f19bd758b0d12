/*
 * Drives IpatClient and login() against an HTTP server running inside the test process. A test
 * queues replies, which are handed out in the order they were queued, sends requests through the
 * client, then checks the decoded page, the request the server recorded, or the error number.
 * Failures to get a reply surface as TransportError from the client, but login() turns them into
 * an outcome.
 */
#include "online/ipat_client.h"
#include "online/ipat_login.h"
#include "online/page_markers.h"

#include "common/cp932.h"
#include "support/http_test_server.h"

#include <gtest/gtest.h>

namespace tarbek::online {
namespace {

using test::HttpTestServer;
using namespace std::chrono_literals;

class IpatClientTest : public testing::Test {
protected:
    IpatClientTest()
    {
        m_client.setAddress(m_server.url());
        m_client.setTimeout(5s);
    }

    // Sends the request, drops the page and reduces the result to a number: 0 means that no
    // TransportError was thrown. Other exceptions pass through and fail the test.
    int errorNumberOf(const RequestFields& fields)
    {
        try {
            m_client.request(fields);
        } catch (const TransportError& error) {
            return error.error().number;
        }
        return 0;
    }

    // Declared before the client so that it is destroyed after it; the client never outlives the
    // server it is pointed at.
    HttpTestServer m_server;
    IpatClient m_client;
};

TEST_F(IpatClientTest, PostsEncodedFormToTheAddress)
{
    m_server.enqueue(common::encodeCp932(QStringLiteral("出走頭数：16頭")));
    // The token holds the characters that would split or alter a form body if sent raw: '&' must
    // arrive as %26, '=' as %3D, '+' as %2B and '/' as %2F. The argument 11 shows up in the body
    // as b, its hexadecimal digit.
    const QString page = m_client.request(oddsRequest(QStringLiteral("52631"), 11, QStringLiteral("a+b/c&d=e")));
    EXPECT_EQ(page, QStringLiteral("出走頭数：16頭"));
    // Stops the test here if nothing arrived, since first() needs a non-empty list.
    ASSERT_EQ(m_server.requests().size(), 1);
    const auto& request = m_server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/p/s");
    EXPECT_EQ(request.headers.value("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.body, "g=Ota01&s=52631b0&w=a%2Bb%2Fc%26d%3De&j=52631Ota01");
}

TEST_F(IpatClientTest, DecodesDeclaredCharset)
{
    // The same text goes out twice, as UTF-8 with a declared charset and as CP932 with none, so
    // the second reply passes only if the client falls back to CP932.
    const QString text = QStringLiteral("払戻 ①");
    m_server.enqueue(text.toUtf8(), "text/html; charset=UTF-8");
    m_server.enqueue(common::encodeCp932(text), "text/html");
    EXPECT_EQ(m_client.request(loginRequest(QStringLiteral("1"))), text);
    EXPECT_EQ(m_client.request(loginRequest(QStringLiteral("1"))), text);
}

// A 500 status must not throw: the body still reaches classifyPage, which judges the page by its
// content.
TEST_F(IpatClientTest, ErrorStatusStillGivesThePage)
{
    m_server.enqueue({500, "text/html", "<h1>Internal Server Error</h1>", false});
    EXPECT_EQ(classifyPage(m_client.request(payoutRequest(QStringLiteral("52631"), {}))), PageVerdict::ServiceStopped);
}

TEST_F(IpatClientTest, TimeoutIsATransportError)
{
    m_server.enqueue({200, "text/html", {}, true});
    // Cut from the fixture's 5 s so that the wait for the timeout is short; it is raised again
    // below, before the request that must succeed.
    m_client.setTimeout(200ms);
    EXPECT_EQ(errorNumberOf(loginRequest(QStringLiteral("1"))), kErrorTimeout);
    // The client stays usable after a timeout.
    m_server.enqueue("ok");
    m_client.setTimeout(5s);
    EXPECT_EQ(m_client.request(loginRequest(QStringLiteral("1"))), "ok");
}

TEST_F(IpatClientTest, RefusedConnectionIsATransportError)
{
    QString closedAddress;
    {
        // The inner scope destroys this server before its address is used, so the port no longer
        // has a listener, while the fixture's own server keeps running.
        HttpTestServer closed;
        closedAddress = closed.url();
    }
    m_client.setAddress(closedAddress);
    const int number = errorNumberOf(loginRequest(QStringLiteral("1")));
    // Above 0 because errorNumberOf gives 0 for success, and below 1000 to stay apart from the
    // client's own numbers, such as the 1001 that an empty address gives in LoginOutcomes.
    EXPECT_GT(number, 0);
    EXPECT_LT(number, 1000);
}

// Plain http is accepted for loopback hosts only, ftp is refused even there, and an empty address
// has its own error number. https is accepted for a host elsewhere.
TEST_F(IpatClientTest, OnlyHttpsLeavesTheMachine)
{
    m_client.setAddress(QStringLiteral("http://192.0.2.1/p/s"));
    EXPECT_EQ(errorNumberOf(loginRequest(QStringLiteral("1"))), kErrorInsecureAddress);
    m_client.setAddress(QStringLiteral("ftp://127.0.0.1/p/s"));
    EXPECT_EQ(errorNumberOf(loginRequest(QStringLiteral("1"))), kErrorInsecureAddress);
    m_client.setAddress(QString());
    EXPECT_EQ(errorNumberOf(loginRequest(QStringLiteral("1"))), kErrorNoAddress);
    EXPECT_TRUE(m_server.requests().isEmpty());

    // checkedAddress only inspects the address, so these hosts need not exist or listen.
    EXPECT_NO_THROW(IpatClient::checkedAddress(QStringLiteral("https://ipat.example/p/s")));
    EXPECT_NO_THROW(IpatClient::checkedAddress(QStringLiteral("http://localhost:8080/p/s")));
    EXPECT_NO_THROW(IpatClient::checkedAddress(QStringLiteral("http://[::1]:8080/p/s")));
}

TEST_F(IpatClientTest, LoginOutcomes)
{
    using Kind = LoginOutcome::Kind;
    m_server.enqueue(common::encodeCp932(QStringLiteral("<form><input name=\"w\" value=\"T0K3N\"></form>")));
    // This page has both the error text and a token field; the error must win, or a refused login
    // would count as a success.
    m_server.enqueue(common::encodeCp932(QStringLiteral("<p>認証エラー</p><input name=\"w\" value=\"X\">")));
    m_server.enqueue(common::encodeCp932(QStringLiteral("<p>接続エラー</p>")));
    m_server.enqueue(common::encodeCp932(QStringLiteral("<p>ようこそ</p>")));

    const auto success = login(m_client, m_server.url(), QStringLiteral("A1 B&"));
    EXPECT_EQ(success.kind, Kind::Success);
    EXPECT_EQ(success.token, "T0K3N");
    EXPECT_EQ(m_server.requests().at(0).body, "g=Mnu02&i=A1%20B%26");
    EXPECT_EQ(login(m_client, m_server.url(), {}).kind, Kind::AuthenticationError);
    EXPECT_EQ(m_server.requests().at(1).body, "g=Mnu02&i=");
    EXPECT_EQ(login(m_client, m_server.url(), QStringLiteral("1")).kind, Kind::ConnectionError);
    EXPECT_EQ(login(m_client, m_server.url(), QStringLiteral("1")).kind, Kind::NoToken);

    // With no address login() does not throw: it returns the TransportError kind, with the number
    // and explanation in the message.
    const auto noAddress = login(m_client, QString(), QStringLiteral("1"));
    EXPECT_EQ(noAddress.kind, Kind::TransportError);
    EXPECT_TRUE(noAddress.message.startsWith(QStringLiteral("ｴﾗｰ, 番号: 1001 解説: ")));
}

} // namespace
} // namespace tarbek::online
