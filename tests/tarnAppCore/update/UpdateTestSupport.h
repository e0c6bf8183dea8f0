#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>

#include "core/LogCapture.h"
#include "tarnAppCore/printerInterfaces/TestHttpServer.h"

namespace tarn::app::test {

// Made once for the test program by its environment: a certificate authority that the default TLS
// configuration trusts, a certificate for 127.0.0.1 that it signed, and two signing key pairs.
struct TestKeys {
    QByteArray serverCertificatePem;
    QByteArray serverKeyPem;
    // The key pair installers are signed with, and one the program does not trust.
    QString signingKeyPath;
    QByteArray signingPublicPem;
    QString strangerKeyPath;
    QByteArray strangerPublicPem;
};
const TestKeys& testKeys();

// The detached SHA-256 signature of the data with the private key in the PEM file.
QByteArray sign(const QByteArray& data, const QString& keyPath);

// Processes events until the condition holds or the time is up; returns the condition.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(10));

// An HTTPS test server whose answers come from a table keyed by request path (without the query);
// unknown paths get 404.
class ServiceStub {
public:
    ServiceStub();
    // "https://127.0.0.1:<port>".
    QString address() const;
    void answer(const QByteArray& path, HttpAnswer answer);
    void answer(const QByteArray& path, const QByteArray& body);
    std::vector<HttpRequest> requests() const { return mServer.requests(); }
    std::vector<QByteArray> paths() const;
    int connectionCount() const { return mServer.connectionCount(); }

private:
    mutable std::mutex mMutex;
    std::map<QByteArray, HttpAnswer> mAnswers;
    TestHttpServer mServer;
};

// An answer with the status and reason and no body.
inline HttpAnswer failing(int status, const QByteArray& reason)
{
    HttpAnswer answer;
    answer.status = status;
    answer.reason = reason;
    return answer;
}

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeAll(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

} // namespace tarn::app::test
