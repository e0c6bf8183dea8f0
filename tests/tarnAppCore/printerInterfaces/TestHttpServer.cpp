/*
 * Runs an HTTP/1.1 server inside the test process, on one thread with its own Qt event loop. The
 * constructor starts the thread and blocks until the worker object listens; from then on bytes
 * arriving on a socket are gathered per connection, cut into requests, recorded, passed to the
 * handler and answered as its reply says. Sockets and timers belong to the server thread alone.
 * The test thread reads the records as copies under a mutex, and the destructor raises a flag that
 * the loop polls.
 */
#include "TestHttpServer.h"

#include <future>

#include <QEventLoop>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace tarn::app::test {

namespace {

// A listening socket whose connections are TLS server sockets when it has a certificate.
class Listener : public QTcpServer {
public:
    Listener(QObject* parent, QByteArray certificatePem, QByteArray keyPem)
        : QTcpServer(parent), mCertificatePem(std::move(certificatePem)), mKeyPem(std::move(keyPem))
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        // Without a certificate the base class makes a plain QTcpSocket and queues it itself.
        if (mCertificatePem.isEmpty()) {
            QTcpServer::incomingConnection(descriptor);
            return;
        }
        auto* socket = new QSslSocket(this);
        // The socket must own the descriptor, and have its certificate and key, before the
        // handshake starts.
        socket->setSocketDescriptor(descriptor);
        socket->setLocalCertificate(QSslCertificate(mCertificatePem, QSsl::Pem));
        // The key is read as an elliptic curve key; a PEM of another algorithm gives a null key.
        socket->setPrivateKey(QSslKey(mKeyPem, QSsl::Ec, QSsl::Pem));
        socket->startServerEncryption();
        // An override of incomingConnection has to queue its socket itself, or
        // nextPendingConnection would not return it.
        addPendingConnection(socket);
    }

private:
    QByteArray mCertificatePem;
    QByteArray mKeyPem;
};

} // namespace

class TestHttpServer::Worker : public QObject {
public:
    Worker(Handler handler, Options options) : mHandler(std::move(handler)), mOptions(std::move(options)) {}

    // Returns the port in use, or 0 when listening failed. Asking for port 0 lets the system pick
    // a free one, so servers running side by side do not collide.
    quint16 listen()
    {
        mListener = new Listener(this, mOptions.certificatePem, mOptions.keyPem);
        QObject::connect(mListener, &QTcpServer::newConnection, this, [this] { accept(); });
        if (!mListener->listen(QHostAddress(QHostAddress::LocalHost), 0))
            return 0;
        return mListener->serverPort();
    }

    // Returns a copy, because the server thread may append while the test looks at the result.
    std::vector<HttpRequest> requests() const
    {
        std::lock_guard lock(mMutex);
        return mRequests;
    }

    int connectionCount() const
    {
        std::lock_guard lock(mMutex);
        return mConnections;
    }

private:
    // The state of one socket, kept alive by the callbacks that capture it. The buffer holds bytes
    // not yet taken as a request; while silent is set they still collect but are not parsed.
    struct Connection {
        QTcpSocket* socket = nullptr;
        QByteArray buffer;
        bool silent = false;
    };

    void accept()
    {
        // One signal may stand for several waiting connections, so the queue is drained until it
        // returns null.
        while (QTcpSocket* socket = mListener->nextPendingConnection()) {
            {
                std::lock_guard lock(mMutex);
                ++mConnections;
            }
            // The socket was a child of the listener; as a child of the worker it lives until the
            // worker is deleted.
            socket->setParent(this);
            auto connection = std::make_shared<Connection>();
            connection->socket = socket;
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, connection] {
                connection->buffer += connection->socket->readAll();
                process(connection);
            });
        }
    }

    // Answers every complete request in the buffer.
    void process(const std::shared_ptr<Connection>& shared)
    {
        Connection& connection = *shared;
        while (!connection.silent) {
            const int headerEnd = connection.buffer.indexOf("\r\n\r\n");
            // The header block is still incomplete; the bytes stay in the buffer until readyRead
            // brings more.
            if (headerEnd < 0)
                return;
            HttpRequest request;
            const QList<QByteArray> lines = connection.buffer.left(headerEnd).split('\n');
            const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
            request.method = requestLine.value(0);
            request.path = requestLine.value(1);
            for (int i = 1; i < lines.size(); ++i) {
                const int colon = lines[i].indexOf(':');
                if (colon > 0)
                    request.headers[lines[i].left(colon).trimmed().toLower().toStdString()] =
                        lines[i].mid(colon + 1).trimmed();
            }
            // A missing header reads as an empty array, which converts to 0, so the request has no
            // body. With the header end at 40 and a length of 10, the request is complete at 40 +
            // 4 + 10 = 54 bytes.
            const int length = request.header("content-length").toInt();
            if (connection.buffer.size() < headerEnd + 4 + length)
                return;
            request.body = connection.buffer.mid(headerEnd + 4, length);
            connection.buffer.remove(0, headerEnd + 4 + length);
            int index = 0;
            {
                // The request is recorded before it is answered, so a client that has its answer
                // also finds the request in the records. The lock ends before the handler runs, so
                // the handler may take as long as it likes without blocking readers.
                std::lock_guard lock(mMutex);
                index = static_cast<int>(mRequests.size());
                mRequests.push_back(request);
            }
            const HttpAnswer reply = mHandler(request, index);
            if (reply.never) {
                // Nothing clears the flag on this path, so later requests on this connection are
                // neither recorded nor answered.
                connection.silent = true;
                return;
            }
            if (reply.delayMs > 0) {
                // Later requests of the connection wait for this answer.
                connection.silent = true;
                // The socket is the timer's context, so the callback is dropped if the socket goes
                // first. Afterwards process runs again by hand, because bytes that came in during
                // the wait may not raise another readyRead.
                QTimer::singleShot(reply.delayMs, connection.socket, [this, shared, reply] {
                    answer(*shared, reply);
                    shared->silent = false;
                    process(shared);
                });
                return;
            }
            answer(connection, reply);
        }
    }

    void answer(Connection& connection, const HttpAnswer& answer)
    {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " " + answer.reason + "\r\n";
        // The full length is announced for a trickled body too, so the client knows that more is
        // to come.
        head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
        for (const auto& [name, value] : answer.headers)
            head += name + ": " + value + "\r\n";
        head += "\r\n";
        QTcpSocket* socket = connection.socket;
        if (answer.trickleMs <= 0) {
            socket->write(head + answer.body);
            return;
        }
        socket->write(head);
        auto* timer = new QTimer(socket);
        timer->setInterval(answer.trickleMs);
        // The counter is shared because the callback's own captures are const. A body of 5 bytes
        // at 20 ms sends its first byte after 20 ms and its last after 100 ms; the next tick stops
        // the timer.
        auto sent = std::make_shared<int>(0);
        const QByteArray body = answer.body;
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body] {
            if (*sent >= body.size()) {
                timer->stop();
                return;
            }
            socket->write(body.mid((*sent)++, 1));
        });
        timer->start();
    }

    Handler mHandler;
    Options mOptions;
    Listener* mListener = nullptr;
    mutable std::mutex mMutex;
    std::vector<HttpRequest> mRequests;
    int mConnections = 0;
};

TestHttpServer::TestHttpServer(Handler handler) : TestHttpServer(std::move(handler), Options()) {}

TestHttpServer::TestHttpServer(Handler handler, Options options)
{
    // The thread uses this local by reference, which holds because the constructor waits for the
    // value below. The port is written before the value is set, so it is visible here once get
    // returns.
    std::promise<Worker*> started;
    std::future<Worker*> worker = started.get_future();
    mThread = std::thread([this, &started, handler = std::move(handler), options = std::move(options)]() mutable {
        QEventLoop loop;
        auto* made = new Worker(std::move(handler), std::move(options));
        mPort = made->listen();
        // The loop looks at the stop flag every 10 ms, so the test thread never has to call into
        // an object of the server thread.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [this, &loop] {
            if (mStopping.load())
                loop.quit();
        });
        poll.start(10);
        started.set_value(made);
        loop.exec();
        // The listener and the connections go on the server's thread.
        delete made;
    });
    mWorker = worker.get();
}

TestHttpServer::~TestHttpServer()
{
    // The flag must be set before the join, since the loop quits only after seeing it.
    mStopping = true;
    mThread.join();
}

std::string TestHttpServer::address() const
{
    return "127.0.0.1:" + std::to_string(mPort);
}

std::vector<HttpRequest> TestHttpServer::requests() const
{
    return mWorker->requests();
}

int TestHttpServer::connectionCount() const
{
    return mWorker->connectionCount();
}

} // namespace tarn::app::test
