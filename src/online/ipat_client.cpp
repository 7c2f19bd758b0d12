/*
 * Posts form fields to the one stored service address and returns the decoded page. The address is
 * stored unchecked and goes through checkedAddress() at each request. m_reply marks the request in
 * flight: reset() clears it, and request() compares it after the wait to tell a cancelled request
 * from an answered one. What goes wrong on the way leaves as a TransportError.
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
    reset();
}

void IpatClient::reset()
{
    // abort() emits finished, which ends the loop in request(); that loop returns only after
    // m_reply has been cleared here, and so sees the cancel.
    if (m_reply) {
        m_reply->abort();
        m_reply->deleteLater();
    }
    m_reply = nullptr;
    m_manager->clearConnectionCache();
}

void IpatClient::setAddress(const QString& address)
{
    m_address = address.trimmed();
}

QUrl IpatClient::checkedAddress(const QString& address)
{
    if (address.trimmed().isEmpty())
        throw TransportError(missingAddressError());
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
    // A redirect from https to http is not followed.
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
    connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    timer.start(m_timeout);
    // A reply that is already finished has emitted its signal, and the loop would then sit waiting
    // for the timer.
    if (!reply->isFinished())
        loop.exec();
    timer.stop();

    if (m_reply != reply) {
        // reset() ran while waiting; the reply is already being disposed of.
        throw TransportError({QNetworkReply::OperationCanceledError, QStringLiteral("要求は中止されました")});
    }
    m_reply = nullptr;
    // The deletion waits for the event loop, so the reply can still be read below.
    reply->deleteLater();
    if (timedOut) {
        reply->abort();
        throw TransportError(
            {kErrorTimeout,
             QStringLiteral("IPAT情報サービスから %1 秒以内に応答がありません").arg(m_timeout.count() / 1000.0)});
    }
    // A 404 sets an error but also has a status, so its page is decoded; an unknown host gives no
    // status and throws.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (reply->error() != QNetworkReply::NoError && !status.isValid())
        throw TransportError({reply->error(), reply->errorString()});
    return decodePage(reply->readAll(), reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
}

} // namespace tarbek::online
