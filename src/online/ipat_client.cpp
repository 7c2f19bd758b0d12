/*
 * Posts form fields to the service address, waits for the answer in a local event loop and returns
 * the decoded page. The address is checked again on each request, and failures leave as
 * TransportError with a text for the user. m_reply links request() and reset(): reset() may run
 * from an event handled during the wait, and request() recognises this by finding m_reply changed.
 */
#include "online/ipat_client.h"

#include "online/page_decoding.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace tarbek::online {
namespace {

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

IpatClient::IpatClient(QObject* parent) : QObject(parent), m_manager(new QNetworkAccessManager(this)) {}

IpatClient::~IpatClient()
{
    // Runs while m_manager still exists; as a child object it is deleted after this body, by the
    // QObject destructor.
    reset();
}

void IpatClient::reset()
{
    if (m_reply) {
        // abort() makes the reply emit finished, which quits the loop in request(). That loop
        // returns only after this function is done, so request() then finds m_reply null.
        m_reply->abort();
        m_reply->deleteLater();
    }
    m_reply = nullptr;
    m_manager->clearConnectionCache();
}

void IpatClient::setAddress(const QString& address)
{
    // Stored unchecked; request() throws if it cannot be used.
    m_address = address.trimmed();
}

QUrl IpatClient::checkedAddress(const QString& address)
{
    if (address.trimmed().isEmpty())
        throw TransportError(missingAddressError());
    // Strict mode rejects malformed characters instead of repairing them. A bare word without a
    // scheme parses as a path, so the empty host refuses it.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        throw TransportError(
            {kErrorInsecureAddress, QStringLiteral("IPAT情報サービスのアドレスが正しくありません: ") + address});
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("https"))
        return url;
    if (scheme == QStringLiteral("http") && isLoopbackHost(url.host()))
        return url;
    throw TransportError(
        {kErrorInsecureAddress, QStringLiteral("IPAT情報サービスには https のアドレスだけが使えます: ") + address});
}

QString IpatClient::request(const RequestFields& fields)
{
    const QUrl url = checkedAddress(m_address);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    // Redirects are followed, but a step from https down to http is refused.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);

    QNetworkReply* reply = m_manager->post(request, formBody(fields));
    m_reply = reply;
    // No handler for sslErrors: a certificate that does not verify aborts the
    // request, which then reports its error.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop is the context object, so the connection ends with it and the lambda cannot run
    // once the locals it captures are gone.
    connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    // Limits the whole wait, not the gap between pieces of data: with the default, 30000 ms from
    // here.
    timer.start(m_timeout);
    // If the reply had already finished, its signal would be past and the loop would sit until the
    // timeout.
    if (!reply->isFinished())
        loop.exec();
    timer.stop();

    // This comparison comes before any use of the reply, which reset() has already scheduled for
    // deletion.
    if (m_reply != reply) {
        // reset() ran while waiting; the reply is already being disposed of.
        throw TransportError({QNetworkReply::OperationCanceledError, QStringLiteral("要求は中止されました")});
    }
    m_reply = nullptr;
    // Deletion waits for the event loop, so the reply can still be read in the rest of this
    // function.
    reply->deleteLater();
    if (timedOut) {
        reply->abort();
        throw TransportError(
            {kErrorTimeout,
             QStringLiteral("IPAT情報サービスから %1 秒以内に応答がありません").arg(m_timeout.count() / 1000.0)});
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An HTTP error such as 500 also sets error(), but it has a status code, so its page goes on
    // to be decoded. Without a status no answer came, and the error is thrown.
    if (reply->error() != QNetworkReply::NoError && !status.isValid()) {
        // Qt's own text is English; the user reads the cause in Japanese,
        // with Qt's text beside it for the rarer errors.
        QString cause;
        switch (reply->error()) {
        case QNetworkReply::ConnectionRefusedError:
            cause = QStringLiteral("接続を拒否されました（サービスが動いていないか、アドレスが違います）");
            break;
        case QNetworkReply::RemoteHostClosedError:
            cause = QStringLiteral("応答の前に接続を切られました");
            break;
        case QNetworkReply::HostNotFoundError:
            cause = QStringLiteral("サーバー %1 が見つかりません（アドレスかネットワークの設定を確かめてください）")
                        .arg(url.host());
            break;
        case QNetworkReply::TimeoutError:
            cause = QStringLiteral("接続が時間切れになりました");
            break;
        case QNetworkReply::SslHandshakeFailedError:
            cause = QStringLiteral("安全な接続（TLS）を確立できません。証明書を確かめられませんでした");
            break;
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
            cause = QStringLiteral("ネットワークにつながっていません");
            break;
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyConnectionClosedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::ProxyTimeoutError:
        case QNetworkReply::ProxyAuthenticationRequiredError:
            cause = QStringLiteral("プロキシに接続できません（%1）").arg(reply->errorString());
            break;
        case QNetworkReply::TooManyRedirectsError:
        case QNetworkReply::InsecureRedirectError:
            cause = QStringLiteral("転送先が多すぎるか、安全でない転送先です");
            break;
        default:
            cause = QStringLiteral("通信に失敗しました（%1）").arg(reply->errorString());
            break;
        }
        throw TransportError({reply->error(), cause});
    }
    return decodePage(reply->readAll(), reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
}

} // namespace tarbek::online
