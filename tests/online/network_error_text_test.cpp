// A request that fails on the network is told in Japanese, as every other
// message of the program is, with the error's number kept.

#include "online/ipat_client.h"

#include <QNetworkReply>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

TEST(NetworkErrorText, ARefusedConnectionIsSaidInJapanese)
{
    // A port that was free a moment ago: nothing listens there now.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();

    tarbek::online::IpatClient client;
    client.setAddress(QStringLiteral("http://127.0.0.1:%1/p/s").arg(port));
    try {
        client.request({{QStringLiteral("g"), QStringLiteral("Mnu02")}});
        FAIL() << "the request reached a closed port";
    } catch (const tarbek::online::TransportError& error) {
        EXPECT_EQ(error.error().number, int(QNetworkReply::ConnectionRefusedError));
        EXPECT_TRUE(error.error().description.startsWith(QString::fromUtf16(u"接続を拒否されました")))
            << error.error().description.toStdString();
        EXPECT_FALSE(error.error().description.contains(QStringLiteral("refused")));
    }
}

} // namespace
