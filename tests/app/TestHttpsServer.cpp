/*
 * Issues a short-lived certificate chain by running the openssl command, then serves HTTPS with it
 * on the caller's thread. TestCertificates writes its keys and certificates to a folder and loads
 * them back; the server keeps only a reference to that object, so it must outlive the server. Each
 * accepted connection becomes an encrypted socket, and its decrypted bytes gather in mBuffers
 * until readFrom can cut out a whole request.
 */
#include "app/TestHttpsServer.h"

#include <QFile>
#include <QProcess>
#include <QSslSocket>

namespace tarn::test {

namespace {

// False covers a program that can't be started, a run longer than 30 seconds and a nonzero exit
// code.
bool runOpenssl(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("openssl"), arguments);
    return process.waitForFinished(30000) && process.exitCode() == 0;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TestCertificates::TestCertificates()
{
    const QString dir = folder.path();
    QFile extensions(dir + QStringLiteral("/server.ext"));
    if (extensions.open(QIODevice::WriteOnly))
        extensions.write("basicConstraints=CA:FALSE\nsubjectAltName=IP:127.0.0.1\n");
    // Closing flushes the text to disk before the last openssl command reads it.
    extensions.close();
    const QString ec = QStringLiteral("ec:") + dir + QStringLiteral("/curve.pem");
    // Each step reads files from earlier ones: the curve, the authority, the server's request,
    // then its signing. The first failure stops the chain and leaves the members null, so valid()
    // is false.
    if (!runOpenssl(dir, {"ecparam", "-name", "prime256v1", "-out", "curve.pem"}) ||
        !runOpenssl(dir, {"req", "-x509", "-newkey", ec, "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
                          "-subj", "/CN=Test Authority", "-addext", "basicConstraints=critical,CA:TRUE",
                          "-addext", "keyUsage=critical,keyCertSign,cRLSign"}) ||
        !runOpenssl(dir, {"req", "-newkey", ec, "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj",
                          "/CN=127.0.0.1"}) ||
        !runOpenssl(dir, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                          "-out", "server.pem", "-days", "2", "-extfile", "server.ext"}))
        return;
    authority = QSslCertificate(readAll(dir + QStringLiteral("/ca.pem")));
    server = QSslCertificate(readAll(dir + QStringLiteral("/server.pem")));
    key = QSslKey(readAll(dir + QStringLiteral("/server.key")), QSsl::Ec);
}

TestHttpsServer::TestHttpsServer(const TestCertificates& certificates, bool silent)
    : mCertificates(certificates), mSilent(silent)
{
    // Port 0 lets the system pick a free port, which address() reads back.
    listen(QHostAddress::LocalHost, 0);
}

QString TestHttpsServer::address() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(serverPort());
}

void TestHttpsServer::incomingConnection(qintptr descriptor)
{
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setLocalCertificate(mCertificates.server);
    socket->setPrivateKey(mCertificates.key);
    connect(socket, &QSslSocket::encrypted, this, [this] { ++mHandshakes; });
    connect(socket, &QSslSocket::readyRead, this, [this, socket] { readFrom(socket); });
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    // Started last, so the certificate, key and slots are in place before the handshake.
    socket->startServerEncryption();
}

void TestHttpsServer::readFrom(QSslSocket* socket)
{
    // A request may arrive in several pieces, so the partial bytes stay in the map between calls.
    QByteArray& buffer = mBuffers[socket];
    buffer += socket->readAll();
    const int end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    Request request;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    // Without the header this is 0, and the request is complete at the blank line.
    const int length = request.headers.value("content-length").toInt();
    // The 4 is the length of the blank-line separator. With end at 34, a size of 41 and a length
    // of 5, only 41 - 34 - 4 = 3 body bytes are here, so it waits.
    if (buffer.size() - end - 4 < length)
        return;
    request.body = buffer.mid(end + 4, length);
    mRequests << request;
    buffer.clear();
    if (!mSilent) {
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->flush();
    }
}

} // namespace tarn::test
