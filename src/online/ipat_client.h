#pragma once

#include "online/ipat_requests.h"
#include "online/online_messages.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <stdexcept>

class QNetworkAccessManager;
class QNetworkReply;

namespace tarbek::online {

// A request that did not bring back a page: no address, an address that is
// not https, a transport failure or a timeout.
class TransportError : public std::runtime_error {
public:
    explicit TransportError(OnlineError error)
        : std::runtime_error(error.description.toStdString()), m_error(std::move(error))
    {
    }
    const OnlineError& error() const { return m_error; }

private:
    OnlineError m_error;
};

// The client of the IPAT information service. Every request is a POST of the
// form fields to the one service address; the caller is blocked in a local
// event loop, so the window keeps repainting and a cancel click is seen.
// Certificates are always verified. Plain http is accepted only for a
// loopback address (a local test server).
class IpatClient : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{30000};

    explicit IpatClient(QObject* parent = nullptr);
    ~IpatClient() override;

    // Ends a request in flight and drops kept connections.
    void reset();
    void setAddress(const QString& address);
    QString address() const { return m_address; }
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    // Sends the fields and returns the decoded page. A page with an HTTP error
    // status is still returned: the service writes its own markers into it.
    // Throws TransportError.
    QString request(const RequestFields& fields);

    // The address as a URL the client will use; throws TransportError when it
    // is empty, not a URL, or plain http to another host than a loopback one.
    static QUrl checkedAddress(const QString& address);

private:
    QNetworkAccessManager* m_manager;
    QPointer<QNetworkReply> m_reply;
    QString m_address;
    std::chrono::milliseconds m_timeout = kDefaultTimeout;
};

} // namespace tarbek::online
