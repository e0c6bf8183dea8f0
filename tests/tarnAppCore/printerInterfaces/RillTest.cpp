#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <limits>

#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include "InterfacesTestSupport.h"
#include "TestHttpServer.h"
#include "tarnAppCore/printerInterfaces/BuildSettings.h"
#include "tarnAppCore/printerInterfaces/RillCredentials.h"
#include "tarnAppCore/printerInterfaces/RillPrinterInterface.h"

namespace tarn::app::test {
namespace {

using Clock = std::chrono::steady_clock;

HttpAnswer accept()
{
    return HttpAnswer{};
}

HttpAnswer status(int code, const char* reason, QByteArray body = {})
{
    HttpAnswer answer;
    answer.status = code;
    answer.reason = reason;
    answer.body = std::move(body);
    return answer;
}

HttpAnswer silence()
{
    HttpAnswer answer;
    answer.never = true;
    return answer;
}

// Answers the probe (request 0) and the upload (request 1 and later).
TestHttpServer::Handler probeThen(HttpAnswer probe, HttpAnswer upload = HttpAnswer{})
{
    return [probe, upload](const HttpRequest&, int index) { return index == 0 ? probe : upload; };
}

std::unique_ptr<RillPrinterInterface> printerAt(const std::string& destination)
{
    auto target = std::make_unique<RillPrinterInterface>();
    target->setDestination(destination);
    target->setFileName("part.gcode");
    target->setPass("s3cret phrase");
    return target;
}

std::string expectedAuthorization(const RillPrinterInterface& target)
{
    return rill::authorizationValue(target.user(), target.pass(), build::rillDigestPrefix());
}

// The upload tests keep pass phrases in a keyring in memory.
class RillUpload : public ::testing::Test {
protected:
    slicer::test::InstalledStore keyring;
};

TEST(RillCredentials, DigestsAndHeaderValue)
{
    // Values computed with another SHA-256 and Base64 implementation.
    EXPECT_EQ(rill::authorizationValue("admin", "secret", "Rill-Upload"),
              "Basic YWRtaW46NzAzNTRkMzk1MTllZWMyYjg3YjE2ZTA3NDk5NTM0YzcxODZhMzEwYWI2NzlkZTU1YmQxOTE5M2VmZDBlOWZhYg==");
    EXPECT_EQ(rill::authorizationValue("k\xC3\xA4user", "p\xC3\xA4ss phrase", "abcdefghijk"),
              "Basic a8OkdXNlcjpjYzg1MDliODBmNTMxNWU3Y2QxMWQxMjBlZjliMjczNzliMzg1YTBhNDM1MWM1Y2RlNzI4Y2VlYjgyNWI0N2M0");
    EXPECT_EQ(rill::authorizationValue("", "", "Rill-Upload"),
              "Basic OjMyNGQ2ZTg4NTk0YmQ1OWVjZjhhODM0MjQ5MjA1OTI2ZmY3N2I1NDNlYjM4YWY3NDc1YmFhYTYwNzM5NTA3YzE=");
    EXPECT_EQ(std::string(build::rillDigestPrefix()).size(), 11u);
}

TEST(RillAddresses, AddressLiteralsUseHttpAndHostNamesHttps)
{
    const struct {
        const char* destination;
        const char* url;
        const char* upload;
    } cases[] = {
        {"192.168.1.5", "http://192.168.1.5", "http://192.168.1.5/remoteupload"},
        {"192.168.1.5:8080", "http://192.168.1.5:8080", "http://192.168.1.5:8080/remoteupload"},
        {"printer.local", "https://printer.local", "https://printer.local/remoteupload"},
        {"http://printer.local", "https://printer.local", "https://printer.local/remoteupload"},
        {"https://10.0.0.1", "https://10.0.0.1", "https://10.0.0.1/remoteupload"},
        {"10.0.0.2/printer", "http://10.0.0.2/printer", "http://10.0.0.2/printer/remoteupload"},
        {"printer.local/printer/", "https://printer.local/printer/", "https://printer.local/printer/remoteupload"},
        {"http://10.0.0.3/", "http://10.0.0.3/", "http://10.0.0.3/remoteupload"},
        {"[fe80::1]:81", "http://[fe80::1]:81", "http://[fe80::1]:81/remoteupload"},
        {"::1", "http://[::1]", "http://[::1]/remoteupload"},
        {" 10.0.0.4 ", "http://10.0.0.4", "http://10.0.0.4/remoteupload"},
    };
    RillPrinterInterface target;
    for (const auto& c : cases) {
        target.setDestination(c.destination);
        EXPECT_EQ(target.getUrl(), c.url) << c.destination;
        EXPECT_EQ(target.uploadUrl(), c.upload) << c.destination;
    }
    // Pages of other schemes are never handed to the browser.
    LogCapture captured;
    target.setDestination("file:///etc/passwd");
    EXPECT_FALSE(target.openAdminPage());
    EXPECT_FALSE(target.openFileStorage());
    // Without the program's window no browser is asked either.
    target.setDestination("10.0.0.5");
    EXPECT_FALSE(target.openAdminPage());
    EXPECT_EQ(rill::appendPath(target.getUrl(), "/main/files"), "http://10.0.0.5/main/files");
}

TEST_F(RillUpload, DefaultsAndRefusalsBeforeTheNetwork)
{
    RillPrinterInterface fresh;
    EXPECT_EQ(fresh.name(), "Rill Upload");
    EXPECT_EQ(fresh.user(), "admin");
    EXPECT_EQ(fresh.destination(), build::rillCloudAddress());
    EXPECT_EQ(fresh.destinationType(), PrinterInterface::DestinationType::Url);
    EXPECT_TRUE(fresh.needsAuthentication());
    EXPECT_FALSE(fresh.needsConnection());
    EXPECT_EQ(fresh.functions(), slicer::PrinterInterfaceFunction::Upload);
    EXPECT_EQ(fresh.id(), "Rill Upload");
    EXPECT_EQ(fresh.state(), RillPrinterInterface::Idle);
    EXPECT_EQ(fresh.timeout(), 5000);
    EXPECT_EQ(fresh.stallLimit(), 60000);
    EXPECT_EQ(RillPrinterInterface::userAgent(), "Marlow Pro v1.2.0.125 Beta");

    TestHttpServer server(probeThen(accept()));
    const auto job = smallJob();
    {
        // A user name is needed: the base refuses before anything runs.
        auto target = printerAt(server.address());
        target->setUser("");
        ReportLog log;
        log.attach(*target);
        EXPECT_FALSE(target->uploadBlocking(*job));
        EXPECT_EQ(doneTexts(log),
                  std::vector<std::string>{"User/Pass needed for PrinterInterface: Rill Upload - Rill Upload failed"});
    }
    {
        // A value the writer cannot write: nothing is sent.
        auto target = printerAt(server.address());
        ReportLog log;
        log.attach(*target);
        const auto bad = slicer::test::node(
            {slicer::test::gcode(1, {slicer::CommandParameter('X', std::numeric_limits<float>::infinity())})});
        EXPECT_TRUE(target->uploadBlocking(*bad));
        const auto done = doneTexts(log);
        ASSERT_EQ(done.size(), 1u);
        EXPECT_EQ(done[0].rfind("GCode export - ", 0), 0u) << done[0];
    }
    for (const char* destination : {"", " \t"}) {
        auto target = printerAt(destination);
        ReportLog log;
        log.attach(*target);
        EXPECT_TRUE(target->uploadBlocking(*job));
        EXPECT_EQ(doneTexts(log), std::vector<std::string>{"No printer address set failed"});
        EXPECT_TRUE(progressTexts(log).empty());
    }
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(RillUpload, AcceptedProbeThenTheUpload)
{
    TestHttpServer server(probeThen(accept(), status(200, "OK", "stored")));
    auto target = printerAt(server.address() + "/printer");
    target->bindPassPhrase("Kestrel K1");
    target->setPass("k\xC3\xA4yring phrase");
    EXPECT_EQ(keyring.store->entries.at("10:Kestrel K1/Rill Upload"), "k\xC3\xA4yring phrase");
    LogCapture captured;
    ReportLog log;
    log.attach(*target);
    const auto job = largeJob(2000);
    const std::string text = gcodeText(*job);
    ASSERT_TRUE(target->uploadAsync(*job));
    ASSERT_TRUE(waitForDone(log));

    EXPECT_EQ(doneTexts(log), std::vector<std::string>{"Upload succeed ok"});
    EXPECT_EQ(target->state(), RillPrinterInterface::Uploaded);
    const auto progress = progressTexts(log);
    ASSERT_GE(progress.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(progress.begin(), progress.begin() + 4),
              (std::vector<std::string>{"GCode Data Built 0/1", "Connecting 0/1", "Authentication succeed 0/1",
                                        "Connecting 0/1"}));
    const std::string whole = std::to_string(static_cast<long long>(std::llround(text.size() / 1024.0)));
    EXPECT_EQ(progress.back(), "GCode Data Written " + whole + "/" + whole);
    for (std::size_t i = 4; i < progress.size(); ++i)
        EXPECT_EQ(progress[i].rfind("GCode Data Written ", 0), 0u) << progress[i];

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const HttpRequest& request : requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/printer/remoteupload");
        EXPECT_EQ(request.header("content-type"), "application/octet-stream");
        EXPECT_EQ(request.header("user-agent").toStdString(), RillPrinterInterface::userAgent());
        EXPECT_EQ(request.header("name"), "part.gcode");
        EXPECT_EQ(request.header("authorization").toStdString(), expectedAuthorization(*target));
    }
    EXPECT_EQ(requests[0].header("content-length"), "0");
    EXPECT_TRUE(requests[0].body.isEmpty());
    EXPECT_EQ(requests[1].header("content-length").toStdString(), std::to_string(text.size()));
    EXPECT_EQ(requests[1].body.toStdString(), text);

    // Neither the pass phrase nor the credential derived from it is ever logged.
    for (const std::string& line : captured.lines()) {
        EXPECT_EQ(line.find("yring phrase"), std::string::npos) << line;
        EXPECT_EQ(line.find(expectedAuthorization(*target).substr(6)), std::string::npos) << line;
    }
}

TEST_F(RillUpload, EveryReplyOfThePrinter)
{
    const struct {
        const char* what;
        HttpAnswer probe;
        HttpAnswer upload;
        std::string done;
        std::size_t requests;
        int errorLines;
    } cases[] = {
        {"probe with a body", status(200, "OK", "denied"), accept(), "Authentication Failed failed", 1, 0},
        {"setup redirect", status(302, "Found", "Found. Redirecting to /setup"), accept(),
         "Authentication Failed - Please change default password failed", 1, 0},
        {"forbidden", status(403, "Forbidden"), accept(), "Authentication Failed failed", 1, 2},
        {"not found", status(404, "Not Found"), accept(), "Content not found failed", 1, 2},
        // The network layer's texts.
        {"unauthorised", status(401, "Unauthorized"), accept(), "Host requires authentication failed", 1, 2},
        {"upload refused", accept(), status(500, "Internal Server Error"),
         "Error transferring http://127.0.0.1:<port>/remoteupload - server replied: Internal Server Error failed", 2, 2},
    };
    for (const auto& c : cases) {
        HttpAnswer probe = c.probe;
        if (probe.status == 302)
            probe.headers.append(qMakePair(QByteArray("Location"), QByteArray("/setup")));
        TestHttpServer server(probeThen(probe, c.upload));
        auto target = printerAt(server.address());
        LogCapture captured;
        ReportLog log;
        log.attach(*target);
        EXPECT_TRUE(target->uploadBlocking(*smallJob()));
        std::string expected = c.done;
        if (const auto port = expected.find("<port>"); port != std::string::npos)
            expected.replace(port, 6, std::to_string(server.port()));
        EXPECT_EQ(doneTexts(log), std::vector<std::string>{expected}) << c.what;
        EXPECT_EQ(server.requests().size(), c.requests) << c.what;
        EXPECT_EQ(captured.count("[Rill upload error] http error"), c.errorLines) << c.what;
        EXPECT_EQ(target->state(), RillPrinterInterface::Idle) << c.what;
    }
}

HttpAnswer redirect(int code, const char* reason, const std::string& location)
{
    HttpAnswer answer = status(code, reason);
    if (!location.empty())
        answer.headers.append(qMakePair(QByteArray("Location"), QByteArray::fromStdString(location)));
    return answer;
}

TEST_F(RillUpload, ARedirectIsAFailureThatNamesWhereAndIsNeverFollowed)
{
    // Another server the redirects point to: it must never see a connection (nor the credentials).
    TestHttpServer elsewhere(probeThen(accept()));
    const std::string away = "http://" + elsewhere.address() + "/steal";
    const struct {
        int code;
        const char* reason;
    } statuses[] = {{301, "Moved Permanently"}, {302, "Found"}, {303, "See Other"}, {307, "Temporary Redirect"},
                    {308, "Permanent Redirect"}};
    for (const auto& s : statuses) {
        // The probe redirected, then the upload redirected after an accepted probe.
        for (const int redirected : {0, 1}) {
            TestHttpServer server([&](const HttpRequest&, int index) {
                return index == redirected ? redirect(s.code, s.reason, away) : accept();
            });
            auto target = printerAt(server.address());
            LogCapture captured;
            ReportLog log;
            log.attach(*target);
            EXPECT_TRUE(target->uploadBlocking(*smallJob()));
            const std::string expected = "Upload failed - the printer answered " + std::to_string(s.code) + " " +
                                         s.reason + " and redirected to " + away + "; redirects are not followed";
            const std::string what = std::to_string(s.code) + (redirected == 0 ? " to the probe" : " to the upload");
            EXPECT_EQ(doneTexts(log), std::vector<std::string>{expected + " failed"}) << what;
            EXPECT_EQ(server.requests().size(), static_cast<std::size_t>(redirected + 1)) << what;
            EXPECT_EQ(target->state(), RillPrinterInterface::Idle) << what;
            EXPECT_TRUE(captured.contains("[Rill upload error] " + expected)) << what;
        }
    }
    EXPECT_EQ(elsewhere.connectionCount(), 0);

    // A relative address is named in full; an answer without one says so; the printer's own
    // request to change the default pass phrase keeps its message.
    const struct {
        HttpAnswer answer;
        std::string done;
    } cases[] = {
        {redirect(307, "Temporary Redirect", "/other/place"),
         "Upload failed - the printer answered 307 Temporary Redirect and redirected to "
         "http://<address>/other/place; redirects are not followed failed"},
        {redirect(302, "Found", ""), "Upload failed - the printer answered 302 Found without a new address failed"},
    };
    for (const auto& c : cases) {
        TestHttpServer server(probeThen(accept(), c.answer));
        auto target = printerAt(server.address());
        ReportLog log;
        log.attach(*target);
        EXPECT_TRUE(target->uploadBlocking(*smallJob()));
        std::string expected = c.done;
        if (const auto at = expected.find("<address>"); at != std::string::npos)
            expected.replace(at, 9, server.address());
        EXPECT_EQ(doneTexts(log), std::vector<std::string>{expected});
        EXPECT_EQ(server.requests().size(), 2u);
    }
}

TEST_F(RillUpload, AFileNameThatWouldBreakTheRequestIsRefused)
{
    TestHttpServer server(probeThen(accept()));
    for (const std::string& name : {std::string("a\r\nX-Injected: 1\r\nb.gcode"), std::string("tab\there.gcode"),
                                    std::string("nul\0.gcode", 10), std::string("del\x7f.gcode")}) {
        auto target = printerAt(server.address());
        target->setFileName(name);
        ReportLog log;
        log.attach(*target);
        EXPECT_TRUE(target->uploadBlocking(*smallJob()));
        EXPECT_EQ(doneTexts(log),
                  std::vector<std::string>{"The file name holds control characters and cannot be sent to the printer failed"})
            << name;
    }
    EXPECT_EQ(server.connectionCount(), 0);
    // Other bytes go as they are.
    auto target = printerAt(server.address());
    target->setFileName("Halter f\xC3\xBCr K\xC3\xBC" "che (2).gcode");
    ReportLog log;
    log.attach(*target);
    EXPECT_TRUE(target->uploadBlocking(*smallJob()));
    EXPECT_EQ(doneTexts(log), std::vector<std::string>{"Upload succeed ok"});
    EXPECT_EQ(server.requests().at(1).header("name"), "Halter f\xC3\xBCr K\xC3\xBC" "che (2).gcode");
}

TEST_F(RillUpload, ASilentProbeTimesOutAndASilentPrinterStalls)
{
    const struct {
        const char* what;
        HttpAnswer probe;
        HttpAnswer upload;
        std::size_t requests;
    } cases[] = {
        {"probe", silence(), accept(), 1},
        {"upload", accept(), silence(), 2},
    };
    for (const auto& c : cases) {
        TestHttpServer server(probeThen(c.probe, c.upload));
        auto target = printerAt(server.address());
        target->setTimeout(300);
        target->setStallLimit(300);
        ReportLog log;
        log.attach(*target);
        const auto start = Clock::now();
        EXPECT_TRUE(target->uploadBlocking(*smallJob()));
        const auto took = Clock::now() - start;
        EXPECT_EQ(doneTexts(log), std::vector<std::string>{"Error: Connection Timed out failed"}) << c.what;
        EXPECT_GE(took, std::chrono::milliseconds(300)) << c.what;
        EXPECT_LT(took, std::chrono::seconds(5)) << c.what;
        EXPECT_EQ(server.requests().size(), c.requests) << c.what;
        EXPECT_EQ(target->state(), RillPrinterInterface::Idle) << c.what;
    }
}

TEST_F(RillUpload, SlowButMovingUploadsAreNeverCut)
{
    const auto job = smallJob();
    const std::string text = gcodeText(*job);
    {
        // The printer takes its time to answer the upload: the probe's limit does not apply.
        HttpAnswer late = accept();
        late.delayMs = 800;
        TestHttpServer server(probeThen(accept(), late));
        auto target = printerAt(server.address());
        target->setTimeout(200);
        ReportLog log;
        log.attach(*target);
        const auto start = Clock::now();
        EXPECT_TRUE(target->uploadBlocking(*job));
        EXPECT_GT(Clock::now() - start, std::chrono::milliseconds(800));
        EXPECT_EQ(doneTexts(log), std::vector<std::string>{"Upload succeed ok"});
        EXPECT_EQ(server.requests().at(1).body.toStdString(), text);
    }
    {
        // The printer answers a byte per 100 ms for 1.5 s: every byte received counts as movement.
        HttpAnswer trickle = status(200, "OK", "stored on the card");
        trickle.body.truncate(15);
        trickle.trickleMs = 100;
        TestHttpServer server(probeThen(accept(), trickle));
        auto target = printerAt(server.address());
        target->setStallLimit(400);
        ReportLog log;
        log.attach(*target);
        EXPECT_TRUE(target->uploadBlocking(*smallJob()));
        EXPECT_EQ(doneTexts(log), std::vector<std::string>{"Upload succeed ok"});
    }
}

TEST_F(RillUpload, CancelEndsTheRequestWithOneReport)
{
    TestHttpServer server(probeThen(silence()));
    ReportLog log;
    auto target = printerAt(server.address());
    target->setTimeout(30000);
    log.attach(*target);
    const auto job = smallJob();
    ASSERT_TRUE(target->uploadAsync(*job));
    ASSERT_TRUE(slicer::test::waitUntil([&server] { return !server.requests().empty(); }, std::chrono::seconds(10)))
        << "the printer was asked";
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(target->state(), RillPrinterInterface::Authenticating);
    const auto start = Clock::now();
    target->cancel();
    ASSERT_TRUE(waitForDone(log, std::chrono::seconds(5)));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    target.reset();  // waits for the operation thread
    EXPECT_EQ(doneTexts(log), std::vector<std::string>{"Cancelled failed"});
}

TEST_F(RillUpload, AClosedPortFailsBeforeTheTimeLimit)
{
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress(QHostAddress::LocalHost), 0));
        port = probe.serverPort();
    }
    auto target = printerAt("127.0.0.1:" + std::to_string(port));
    ReportLog log;
    log.attach(*target);
    const auto start = Clock::now();
    EXPECT_TRUE(target->uploadBlocking(*smallJob()));
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(4000));
    EXPECT_EQ(doneTexts(log), std::vector<std::string>{"Connection refused failed"});
}

TEST_F(RillUpload, AnUntrustedCertificateFailsTheRequest)
{
    QTemporaryDir folder;
    QProcess openssl;
    openssl.setWorkingDirectory(folder.path());
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                   "key.pem", "-out", "cert.pem", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                   "subjectAltName=IP:127.0.0.1"});
    ASSERT_TRUE(openssl.waitForFinished(30000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    TestHttpServer::Options tls;
    tls.certificatePem = QByteArray::fromStdString(readFile(folder.filePath("cert.pem").toStdString()));
    tls.keyPem = QByteArray::fromStdString(readFile(folder.filePath("key.pem").toStdString()));
    TestHttpServer server(probeThen(accept()), tls);

    auto target = printerAt("https://" + server.address());
    LogCapture captured;
    ReportLog log;
    log.attach(*target);
    EXPECT_TRUE(target->uploadBlocking(*smallJob()));
    const auto done = doneTexts(log);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].rfind("SSL handshake failed", 0), 0u) << done[0];
    EXPECT_TRUE(captured.contains("[Rill upload error] ssl error(s): The certificate is self-signed, and untrusted"));
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(server.connectionCount(), 1);
}

TEST_F(RillUpload, ACloneStartsIdleAndLeavesTheRequestInFlightAlone)
{
    TestHttpServer server(probeThen(silence()));
    ReportLog log;
    auto target = printerAt(server.address());
    target->setName("Workshop");
    target->setTimeout(600);
    target->setStallLimit(1234);
    log.attach(*target);
    const auto job = smallJob();
    ASSERT_TRUE(target->uploadAsync(*job));
    EXPECT_TRUE(slicer::test::waitUntil([&server] { return !server.requests().empty(); }, std::chrono::seconds(10)))
        << "the printer was asked";
    {
        std::unique_ptr<PrinterInterface> copy(target->clone());
        auto& clone = dynamic_cast<RillPrinterInterface&>(*copy);
        EXPECT_EQ(clone.state(), RillPrinterInterface::Idle);
        EXPECT_EQ(clone.name(), "Workshop");
        EXPECT_EQ(clone.destination(), server.address());
        EXPECT_EQ(clone.pass(), "s3cret phrase");
        EXPECT_EQ(clone.timeout(), 600);
        EXPECT_EQ(clone.stallLimit(), 1234);
        // Assignment takes the configuration only.
        RillPrinterInterface assigned;
        assigned = *target;
        EXPECT_EQ(assigned.state(), RillPrinterInterface::Idle);
        EXPECT_EQ(assigned.timeout(), 600);
    }
    // The original's request goes on and ends by its own limit, reported once.
    target.reset();  // waits for the operation thread
    EXPECT_EQ(doneTexts(log), std::vector<std::string>{"Error: Connection Timed out failed"});
}

TEST_F(RillUpload, ProgressCountsWholeKibibytes)
{
    const struct {
        std::int64_t bytes;
        float kibibytes;
    } cases[] = {{0, 0}, {511, 0}, {512, 1}, {1536, 2}, {10240, 10}, {1535, 1}, {3LL << 40, 3LL << 30}};
    for (const auto& c : cases)
        EXPECT_EQ(rill::kibibytes(c.bytes), c.kibibytes) << c.bytes;
    // Outside an upload the progress of a request is not reported.
    RillPrinterInterface idle;
    ReportLog log;
    log.attach(idle);
    idle.onUploadProgress(1536, 10240);
    EXPECT_TRUE(log.entries().empty());
}

} // namespace
} // namespace tarn::app::test
