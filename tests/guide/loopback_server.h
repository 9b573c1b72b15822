/*
 * Listens on a free loopback port from construction and keeps three maps: registered pages,
 * request counts and partial request bytes per socket. Each accepted socket is handled by
 * answer(), which gathers bytes until the header's blank line, then looks up the path, counts it,
 * writes one response and closes the connection. Pages can be set or replaced at any time, and
 * url() builds an address on the port chosen at listen time.
 */
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A tiny HTTP server on 127.0.0.1 serving fixed pages, so that tests never need the network.
// It answers every request with the page registered for its path (404 otherwise) and closes
// the connection, and counts the requests per path.
class LoopbackServer : public QTcpServer {
  public:
    LoopbackServer() {
        // Port 0 lets the system pick a free port, so parallel test runs do not clash;
        // serverPort() reports it later for url().
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                // readyRead may fire several times for one request, so answer() collects the
                // pieces; with the socket as context, the connection goes away when the socket is
                // deleted.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    void setPage(const QString& path, const QByteArray& html,
                 const QByteArray& extraHeaders = QByteArray()) {
        // Setting the same path again replaces its page; extraHeaders go into the response raw, so
        // each header must end with CRLF.
        pages_[path] = {html, extraHeaders};
    }
    QUrl url(const QString& path = QStringLiteral("/service/imei")) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path));
    }
    // A path never requested gives 0, because value() returns the default for a missing key.
    int requests(const QString& path) const { return requests_.value(path); }

  private:
    struct Page {
        QByteArray body, headers;
    };

    void answer(QTcpSocket* socket) {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        // Only the header is needed: any request body after the blank line is ignored, and until
        // the blank line arrives nothing is answered.
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // A request line such as "GET /service/imei HTTP/1.1" splits into three parts, the second
        // being the path; a query string stays part of it, so a page must be registered with it
        // verbatim.
        const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
        buffers_.remove(socket);
        const QString path =
            requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]) : QString();
        // Unknown paths are counted too, and a request line without a space is counted under the
        // empty path.
        ++requests_[path];
        QByteArray response;
        if (pages_.contains(path)) {
            const Page& page = pages_[path];
            response = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n" +
                       page.headers + "Content-Length: " + QByteArray::number(page.body.size()) +
                       "\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n" + page.body;
        } else {
            response = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        }
        socket->write(response);
        // Every response carries Connection: close and the socket is closed after writing, so each
        // request uses its own connection.
        socket->disconnectFromHost();
    }

    QMap<QString, Page> pages_;
    QMap<QString, int> requests_;
    QMap<QTcpSocket*, QByteArray> buffers_;
};
