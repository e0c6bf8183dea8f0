#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>

class QSslSocket;

namespace tarn::test {

// A test certificate authority and a server certificate for 127.0.0.1, made with the openssl
// command in a temporary folder.
struct TestCertificates {
    TestCertificates();
    bool valid() const { return !authority.isNull() && !server.isNull() && !key.isNull(); }
    QTemporaryDir folder;
    QSslCertificate authority;
    QSslCertificate server;
    QSslKey key;
};

// An HTTPS server on 127.0.0.1 that records every complete request and answers 200, or, when
// silent, never answers. It runs on the thread that made it, so the caller's event loop serves it.
class TestHttpsServer : public QTcpServer {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers;
        QByteArray body;
    };

    explicit TestHttpsServer(const TestCertificates& certificates, bool silent = false);
    QString address() const;
    const QList<Request>& requests() const { return mRequests; }
    int handshakes() const { return mHandshakes; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void readFrom(QSslSocket* socket);

    const TestCertificates& mCertificates;
    bool mSilent;
    int mHandshakes = 0;
    QMap<QSslSocket*, QByteArray> mBuffers;
    QList<Request> mRequests;
};

} // namespace tarn::test
