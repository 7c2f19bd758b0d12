#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

namespace tarbek::test {

// A small HTTP/1.1 server on 127.0.0.1 for tests: it answers requests in order
// with canned responses and records what it received. It runs on the thread of
// the test, so it serves while the client under test waits in its event loop.
class HttpTestServer : public QObject {
    Q_OBJECT
public:
    struct Response {
        int status = 200;
        QByteArray contentType = "text/html";
        QByteArray body;
        bool silent = false; // never answer (for timeouts)
    };

    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    HttpTestServer();

    // The base address, http://127.0.0.1:<port>/ followed by the path.
    QString url(const QString& path = QStringLiteral("/p/s")) const;

    void enqueue(Response response);
    void enqueue(const QByteArray& body, const QByteArray& contentType = "text/html");
    // Drops the responses not yet given (a client killed in the middle).
    void clearResponses() { m_responses.clear(); }

    const QList<Request>& requests() const { return m_requests; }

private:
    void accept();
    void readFrom(QTcpSocket* socket);

    QTcpServer m_server;
    QList<Response> m_responses;
    QList<Request> m_requests;
    QMap<QTcpSocket*, QByteArray> m_buffers;
};

} // namespace tarbek::test
