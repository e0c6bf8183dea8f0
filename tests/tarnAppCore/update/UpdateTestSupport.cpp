/*
 * Prepares a test program for HTTPS update tests and gives those tests signing, waiting and a stub
 * server. Before the first test, the registered environment creates the application object and has
 * the openssl tool generate keys and certificates into a shared key record. The stub server takes
 * its certificate from that record, and tests pass the record's key paths to the signing helper.
 * Both therefore depend on the environment's set-up having run, so a stub built during static
 * initialisation would get empty certificate data.
 */
#include "UpdateTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include <QDir>
#include <QEventLoop>
#include <QNetworkProxy>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>

namespace tarn::app::test {

namespace {

TestKeys gKeys;

// Blocks until openssl ends. A failed start, a run over 30 seconds or a non-zero exit code records
// a non-fatal test failure with the tool's error output, and the false result lets callers stop
// their chain of steps.
bool runOpenssl(const QString& folder, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        ADD_FAILURE() << "openssl " << arguments.join(' ').toStdString() << ": "
                      << process.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

// The program's start-up for these tests: the Qt application object, no proxy between the requests
// and the server on 127.0.0.1, and trust in the test authority.
class UpdateEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // QCoreApplication keeps references to argc and argv, so they are static to outlive this
        // function.
        static int argc = 1;
        static char name[] = "tarn_app_update_tests";
        static char* argv[] = {name, nullptr};
        mApplication = std::make_unique<QCoreApplication>(argc, argv);
        // A temporary folder of this process alone: the tests look at what downloads leave there.
        mTemporary = std::make_unique<QTemporaryDir>();
        // QDir::tempPath() reads TMPDIR on Unix, so later temporary files land in this folder. The
        // key folder, a plain member, was already created with the environment object and stays
        // outside it.
        qputenv("TMPDIR", mTemporary->path().toUtf8());
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        makeKeys();
    }
    void TearDown() override
    {
        mApplication.reset();
        mTemporary.reset();
    }

private:
    void makeKeys()
    {
        const QString dir = mFolder.path();
        writeAll(dir + QStringLiteral("/server.ext"), "basicConstraints=CA:FALSE\nsubjectAltName=IP:127.0.0.1\n");
        // The "ec:" form of -newkey reads curve parameters from a file, so curve.pem has to be
        // generated first. The && chain keeps the other dependencies in order too: authority,
        // server request, signed server certificate.
        const QString ec = QStringLiteral("ec:") + dir + QStringLiteral("/curve.pem");
        const bool made =
            runOpenssl(dir, {"ecparam", "-name", "prime256v1", "-out", "curve.pem"}) &&
            runOpenssl(dir, {"req", "-x509", "-newkey", ec, "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days",
                             "2", "-subj", "/CN=Update Test Authority", "-addext",
                             "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"}) &&
            runOpenssl(dir, {"req", "-newkey", ec, "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj",
                             "/CN=127.0.0.1"}) &&
            runOpenssl(dir, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                             "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "server.ext"}) &&
            runOpenssl(dir, {"genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256", "-out",
                             "signing.key"}) &&
            runOpenssl(dir, {"pkey", "-in", "signing.key", "-pubout", "-out", "signing.pub"}) &&
            runOpenssl(dir, {"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out",
                             "stranger.key"}) &&
            runOpenssl(dir, {"pkey", "-in", "stranger.key", "-pubout", "-out", "stranger.pub"});
        // After a failed step the key record stays empty and the default TLS configuration is
        // unchanged.
        if (!made)
            return;
        gKeys.serverCertificatePem = readAll(dir + QStringLiteral("/server.pem"));
        gKeys.serverKeyPem = readAll(dir + QStringLiteral("/server.key"));
        // Private signing keys are kept as full paths because openssl reads them itself, from a
        // different working directory. They stay valid only while the key folder exists.
        gKeys.signingKeyPath = dir + QStringLiteral("/signing.key");
        gKeys.signingPublicPem = readAll(dir + QStringLiteral("/signing.pub"));
        gKeys.strangerKeyPath = dir + QStringLiteral("/stranger.key");
        gKeys.strangerPublicPem = readAll(dir + QStringLiteral("/stranger.pub"));
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificate(QSslCertificate(readAll(dir + QStringLiteral("/ca.pem"))));
        QSslConfiguration::setDefaultConfiguration(configuration);
    }

    std::unique_ptr<QCoreApplication> mApplication;
    std::unique_ptr<QTemporaryDir> mTemporary;
    QTemporaryDir mFolder;
};

::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new UpdateEnvironment());

} // namespace

const TestKeys& testKeys()
{
    return gKeys;
}

// Works in a temporary folder that is removed on return. If openssl fails, the result is empty and
// a test failure has been recorded.
QByteArray sign(const QByteArray& data, const QString& keyPath)
{
    QTemporaryDir folder;
    writeAll(folder.filePath(QStringLiteral("data")), data);
    if (!runOpenssl(folder.path(), {"dgst", "-sha256", "-sign", keyPath, "-out", "data.sig", "data"}))
        return {};
    return readAll(folder.filePath(QStringLiteral("data.sig")));
}

// The condition is tested before the clock, so one that already holds succeeds even with a zero
// limit. A slow condition or event handler can push the wait past the limit.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents returns at once when nothing is pending; the short sleep keeps the loop
        // from spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

ServiceStub::ServiceStub()
    : mServer(
          [this](const HttpRequest& request, int) {
              // The lock covers the lookup and the copy of the answer, so a test can replace table
              // entries while the server is answering.
              std::lock_guard lock(mMutex);
              const auto found = mAnswers.find(request.path);
              if (found != mAnswers.end())
                  return found->second;
              HttpAnswer missing;
              missing.status = 404;
              missing.reason = "Not Found";
              return missing;
          },
          TestHttpServer::Options{testKeys().serverCertificatePem, testKeys().serverKeyPem})
{
}

QString ServiceStub::address() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(mServer.port());
}

void ServiceStub::answer(const QByteArray& path, HttpAnswer answer)
{
    std::lock_guard lock(mMutex);
    // A second answer for the same path replaces the first.
    mAnswers[path] = std::move(answer);
}

void ServiceStub::answer(const QByteArray& path, const QByteArray& body)
{
    HttpAnswer answer;
    answer.body = body;
    // The local variable hides the method's name, hence this->.
    this->answer(path, answer);
}

// Repeated requests for one path appear once per request, so tests can count them.
std::vector<QByteArray> ServiceStub::paths() const
{
    std::vector<QByteArray> paths;
    for (const HttpRequest& request : mServer.requests())
        paths.push_back(request.path);
    return paths;
}

} // namespace tarn::app::test
