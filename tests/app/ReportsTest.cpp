/*
 * Checks how the program's statistics become a report, and how the report is saved to disk and
 * sent to a service. The log folder, the consent, the service address and Qt's default TLS
 * configuration hold for the whole process, so the fixtures set them before each test and take
 * back consent, address and TLS configuration after it. The sending tests run against a local
 * HTTPS server whose certificate is trusted only through the test authority added in SetUp.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSslConfiguration>

#include <nlohmann/json.hpp>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ProgramStatistics.h"
#include "app/QTarnApplication.h"
#include "app/Reports.h"
#include "app/TestHttpsServer.h"
#include "core/log.h"

namespace tarn::app {
namespace {

using test::AllLinesLog;
using test::TestCertificates;
using test::TestHttpsServer;

// The statistics keep their values by type and leave out what was never set.
TEST(Statistics, WritesEachValueByItsStoredTypeAndOnlyWhatWasSet)
{
    ProgramStatistics statistics;
    statistics.set(ProgramStatistics::CPUPhysicalCores, 4);
    statistics.set(ProgramStatistics::CPUModel, 7);
    statistics.set(ProgramStatistics::CPUModel, std::string("Model X"));
    statistics.set(ProgramStatistics::GPUVendor, "Vendor");
    statistics.set(ProgramStatistics::UserName, std::string("someone"));
    statistics.set(ProgramStatistics::Log, std::vector<std::string>{"a", "b"});
    statistics.set(ProgramStatistics::UsageStatistics, std::vector<bool>{true, false});

    // With false the user name is left out although it was set; with true, further down, it is
    // written.
    const nlohmann::json object = statistics.json_object(false);
    EXPECT_EQ(object.at("CPUPhysicalCores"), 4);
    EXPECT_EQ(object.at("CPUModel"), "Model X") << "a text set after an int is written as a text";
    EXPECT_EQ(object.at("GPUVendor"), "Vendor");
    EXPECT_EQ(object.at("Log"), nlohmann::json::array({"a", "b"}));
    EXPECT_EQ(object.at("UsageStatistics"), nlohmann::json::array({true, false}));
    EXPECT_FALSE(object.contains("UserName"));
    EXPECT_FALSE(object.contains("GLVersion")) << "entries never set are absent, not empty";
    EXPECT_EQ(statistics.json_object(true).at("UserName"), "someone");
    // A number that names no entry still gets a text from key, not a null pointer.
    EXPECT_STREQ(ProgramStatistics::key(static_cast<ProgramStatistics::Entry>(99)), "Unspecified");
}

class Reports : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::testApplication();
        folder = QDir::tempPath().toStdString() + "/report-test-logs/";
        QDir().mkpath(QString::fromStdString(folder));
        reports::setLogFolder(folder);
        // Each test starts without consent and address, whatever ran before it; a test that sends
        // has to set both.
        reports::setSendingAllowed(false);
        reports::setServiceAddress({});
    }
    void TearDown() override
    {
        reports::setSendingAllowed(false);
        reports::setServiceAddress({});
    }

    std::string folder;
};

// The log lines of a report lose one line feed and then one carriage return; the home folder reads
// "~"; the user name never appears.
TEST_F(Reports, ReportLinesAreTrimmedAndHideTheUserAndTheHomeFolder)
{
    AllLinesLog log;
    log::info("crlf line\r");
    // The trimming runs once and in a fixed order: this line gives up the carriage return at its
    // end and keeps the line feed before it, while the line above ends in plain text.
    log::info("lfcr line\n\r");
    log::info("home {}/projects/part.mlp", QDir::homePath().toStdString());
    // The value begins with the key's own text, so the one search for "UserName" below catches the
    // key as well as the value.
    ProgramStatistics::instance().set(ProgramStatistics::UserName, std::string("UserNameValue"));

    const std::string text = reports::getReport();
    const nlohmann::json report = nlohmann::json::parse(text);
    EXPECT_EQ(text.find("UserName"), std::string::npos);
    EXPECT_EQ(report.at("ProgramVersion"), "1.2.0.125");
    std::vector<std::string> lines = report.at("Log").get<std::vector<std::string>>();
    ASSERT_GE(lines.size(), 3u);
    // Lines logged earlier in the process may stand first; the last three are the ones logged
    // above.
    lines.erase(lines.begin(), lines.end() - 3);
    // Only the end of the line is compared, as the log puts something before the text. The size
    // must exceed the 9 characters of "crlf line", which also keeps the subtraction from wrapping
    // below zero.
    EXPECT_TRUE(lines[0].size() > 9 && lines[0].compare(lines[0].size() - 9, 9, "crlf line") == 0) << lines[0];
    EXPECT_TRUE(lines[1].size() > 10 && lines[1].compare(lines[1].size() - 10, 10, "lfcr line\n") == 0) << lines[1];
    EXPECT_NE(lines[2].find("home ~/projects/part.mlp"), std::string::npos) << lines[2];
    EXPECT_EQ(text.find(QDir::homePath().toStdString() + "/"), std::string::npos);
    EXPECT_NE(text.find("\n  \""), std::string::npos) << "pretty-printed with two blanks";
}

TEST_F(Reports, SavedReportIsNamedByTheLocalTimeAndHoldsTheTextExactly)
{
    const std::string report = "{\n  \"ProgramVersion\": \"1.2.0.125\"\n}";
    const std::string path = reports::saveReport(report);
    const QFileInfo file(QString::fromStdString(path));
    // absolutePath gives the folder without a slash at its end, while folder has one.
    EXPECT_EQ(file.absolutePath().toStdString() + "/", folder);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Marlow Pro \\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d\\.txt$"))
                    .match(file.fileName())
                    .hasMatch())
        << path;
    EXPECT_EQ(test::readFile(file.filePath()), report);
}

// Adds a trusted test authority to the report settings. gtest builds a new fixture for each test,
// so each has certificates of its own.
class ReportSending : public Reports {
protected:
    void SetUp() override
    {
        Reports::SetUp();
        ASSERT_TRUE(certificates.valid()) << "the openssl command made no test certificates";
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        // Copied before the authority is added: a later copy would keep the test authority trusted
        // after TearDown.
        saved = configuration;
        configuration.addCaCertificate(certificates.authority);
        QSslConfiguration::setDefaultConfiguration(configuration);
    }
    void TearDown() override
    {
        QSslConfiguration::setDefaultConfiguration(saved);
        Reports::TearDown();
    }

    TestCertificates certificates;
    QSslConfiguration saved;
};

// Nothing leaves the machine without consent or without a service address; with both, one POST.
TEST_F(ReportSending, SendsOnlyWithConsentAndAnAddress)
{
    struct Case {
        bool consent;
        bool address;
        int posts;
    };
    for (const Case& c : {Case{false, false, 0}, Case{false, true, 0}, Case{true, false, 0}, Case{true, true, 1}}) {
        // A new server for each case, so its counts start at zero.
        TestHttpsServer server(certificates);
        reports::setSendingAllowed(c.consent);
        reports::setServiceAddress(c.address ? server.address().toStdString() : std::string());
        reports::sendReport("{\"Log\": []}");
        // Delivers the events still queued in this thread, so that a late request would show in
        // the counts.
        QCoreApplication::processEvents();
        ASSERT_EQ(server.requests().size(), c.posts) << "consent " << c.consent << ", address " << c.address;
        // Where nothing may be sent there must not even be a TLS handshake, and a sent report
        // makes exactly one.
        EXPECT_EQ(server.handshakes(), c.posts);
        if (c.posts == 1) {
            const TestHttpsServer::Request& request = server.requests().first();
            EXPECT_EQ(request.method, "POST");
            EXPECT_EQ(request.path, "/api/v1/mllog");
            EXPECT_EQ(request.headers.value("content-type"), "text/plain");
            EXPECT_EQ(request.body, "{\"Log\": []}");
        }
    }
}

// Plain http and a server whose certificate no authority vouches for get no report.
TEST_F(ReportSending, RefusesPlainHttpAndUntrustedCertificates)
{
    TestHttpsServer server(certificates);
    reports::setSendingAllowed(true);
    // Only the scheme changes, so host and port still lead to the running server.
    reports::setServiceAddress(server.address().replace(QStringLiteral("https"), QStringLiteral("http")).toStdString());
    reports::sendReport("{}");
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requests().size(), 0);

    // Takes the test authority out again: the same https address now leads to a certificate that
    // cannot be verified. The consent given above still holds, so only the certificate can stop
    // this report.
    QSslConfiguration::setDefaultConfiguration(saved);
    reports::setServiceAddress(server.address().toStdString());
    reports::sendReport("{}");
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requests().size(), 0) << "a certificate error is never ignored";
}

TEST_F(ReportSending, ASilentServiceDelaysTheEndByAtMostFiveSeconds)
{
    // The second argument makes the server take requests without answering them.
    TestHttpsServer server(certificates, true);
    reports::setSendingAllowed(true);
    reports::setServiceAddress(server.address().toStdString());
    QElapsedTimer timer;
    timer.start();
    reports::sendReport("{}");
    // The waiting happens inside sendReport, so the clock is read right after it. The check allows
    // 1500 ms on top of the timeout.
    EXPECT_LT(timer.elapsed(), reports::SendTimeoutMs + 1500);
    EXPECT_EQ(server.requests().size(), 1) << "the report reached the server, which never answered";
}

} // namespace
} // namespace tarn::app
