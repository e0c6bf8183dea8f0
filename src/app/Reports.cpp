#include "app/Reports.h"

#include <atomic>
#include <mutex>

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

#include <nlohmann/json.hpp>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "tarnAppCore/application/ProgramStatistics.h"
#include "tarnAppCore/application/ProgramVersion.h"
#include "core/log.h"

namespace tarn::app::reports {

namespace {

std::mutex gMutex;
std::string gLogFolder;
std::string gServiceAddress;
std::atomic<bool> gSendingAllowed{false};

// Replaces the home folder by "~" wherever it appears.
std::string hideHome(const std::string& text)
{
    const std::string home = QDir::homePath().toStdString();
    if (home.size() <= 1)
        return text;
    std::string hidden;
    hidden.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find(home); at != std::string::npos; at = text.find(home, from)) {
        hidden.append(text, from, at - from);
        hidden += '~';
        from = at + home.size();
    }
    hidden.append(text, from, std::string::npos);
    return hidden;
}

} // namespace

void setLogFolder(const std::string& folder)
{
    std::lock_guard lock(gMutex);
    gLogFolder = folder;
}

std::string logFolder()
{
    std::lock_guard lock(gMutex);
    return gLogFolder;
}

void setSendingAllowed(bool allowed)
{
    gSendingAllowed = allowed;
}

bool sendingAllowed()
{
    return gSendingAllowed;
}

void setServiceAddress(const std::string& address)
{
    std::lock_guard lock(gMutex);
    gServiceAddress = address;
}

std::string serviceAddress()
{
    std::lock_guard lock(gMutex);
    return gServiceAddress;
}

std::string getReport()
{
    std::vector<std::string> lines;
    if (auto logger = spdlog::default_logger_raw()) {
        logger->flush();
        if (auto buffer = log::getBuffer("default"))
            lines = buffer->last_formatted();
    }
    for (std::string& line : lines) {
        line = QString::fromUtf8(line.data(), static_cast<int>(line.size())).toStdString();
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        line = hideHome(line);
    }
    ProgramStatistics statistics(ProgramStatistics::instance());
    statistics.set(ProgramStatistics::Log, std::move(lines));
    statistics.set(ProgramStatistics::ProgramVersion, std::string(ProgramVersionText));
    return statistics.json_object(false).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string saveReport(const std::string& report)
{
    const QString name = QStringLiteral("%1 %2.txt")
                             .arg(QString::fromUtf8(ApplicationName),
                                  QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss")));
    const QString path = QString::fromStdString(logFolder()) + name;
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(report.data(), static_cast<qint64>(report.size()));
        file.commit();
    }
    return path.toStdString();
}

void sendReport(const std::string& report)
{
    if (!sendingAllowed())
        return;
    const std::string address = serviceAddress();
    if (address.empty()) {
        log::info("The report service is not configured; the report is not sent");
        return;
    }
    QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        log::info("The report service address is not an https address; the report is not sent");
        return;
    }
    url.setPath(url.path().remove(QRegExp(QStringLiteral("/+$"))) + QLatin1String(ServicePath));

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, QByteArray::number(static_cast<qint64>(report.size())));
    QNetworkReply* reply =
        manager.post(request, QByteArray(report.data(), static_cast<int>(report.size())));
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::sslErrors, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(SendTimeoutMs);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Certificate errors are never ignored: the reply is dropped as it is.
    reply->abort();
    delete reply;
}

std::string saveAndSendReport(const std::string& report)
{
    const std::string path = saveReport(report);
    sendReport(report);
    return path;
}

} // namespace tarn::app::reports
