/*
 * Serves canned HTTP answers through Qt's event loop. accept ties each connection to readFrom,
 * which gathers bytes per socket until a request is complete, records it and answers with the next
 * queued response. Responses therefore have to be queued before the client's request arrives.
 */
#include "http_test_server.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace tarbek::test {

HttpTestServer::HttpTestServer()
{
    // Port 0 lets the system pick a free port, which url then reads back.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &HttpTestServer::accept);
}

QString HttpTestServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
}

void HttpTestServer::enqueue(Response response)
{
    m_responses.append(std::move(response));
}

void HttpTestServer::enqueue(const QByteArray& body, const QByteArray& contentType)
{
    enqueue(Response{200, contentType, body, false});
}

void HttpTestServer::accept()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            // deleteLater, because the socket is still emitting the signal that runs this code.
            socket->deleteLater();
        });
    }
}

void HttpTestServer::readFrom(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    // A request may arrive in pieces; what came so far stays in m_buffers until the next
    // readyRead.
    if (headerEnd < 0)
        return;

    Request request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // With the blank line found at 50 and a content-length of 10, at least 64 bytes are needed.
    if (buffer.size() < headerEnd + 4 + length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.remove(0, headerEnd + 4 + length);
    m_requests.append(request);

    const Response response =
        m_responses.isEmpty() ? Response{404, "text/plain", "no response queued", false} : m_responses.takeFirst();
    // The request is already recorded, so a test can see it even though no answer follows.
    if (response.silent)
        return;
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(response.status) + " Canned\r\n";
    answer += "Content-Type: " + response.contentType + "\r\n";
    answer += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    answer += "Connection: close\r\n\r\n";
    answer += response.body;
    socket->write(answer);
    // Qt sends the pending bytes before it closes the connection.
    socket->disconnectFromHost();
}

} // namespace tarbek::test
