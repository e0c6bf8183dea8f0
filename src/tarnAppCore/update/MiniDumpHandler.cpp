#include "tarnAppCore/update/MiniDumpHandler.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#include "core/log.h"
#include "tarnAppCore/update/ServiceInput.h"

namespace tarn::app {

QString MiniDumpHandler::DumpPath;

namespace {

QString gDumpServiceAddress;
bool gDumpUploadAllowed = false;

// The dumps of the folder: plain "*.dmp" names of regular files (links are not followed), in the
// order the folder lists them.
QFileInfoList dumpFiles()
{
    if (MiniDumpHandler::DumpPath.isEmpty())
        return {};
    QFileInfoList dumps;
    const QDir folder(MiniDumpHandler::DumpPath);
    for (const QFileInfo& entry : folder.entryInfoList({QStringLiteral("*.dmp")}, QDir::Files | QDir::NoSymLinks,
                                                       QDir::Unsorted))
        if (entry.isFile() && !entry.isSymLink() && service::isPlainFileName(entry.fileName()))
            dumps << entry;
    return dumps;
}

QUrl dumpUrl(const QString& fileName)
{
    return service::httpsUrl(gDumpServiceAddress, QLatin1String(MiniDumpHandler::ServicePath) + fileName);
}

} // namespace

void MiniDumpHandler::setServiceAddress(const QString& address)
{
    gDumpServiceAddress = address;
}

QString MiniDumpHandler::serviceAddress()
{
    return gDumpServiceAddress;
}

void MiniDumpHandler::setUploadAllowed(bool allowed)
{
    gDumpUploadAllowed = allowed;
}

bool MiniDumpHandler::uploadAllowed()
{
    return gDumpUploadAllowed;
}

void MiniDumpHandler::initDumpDir()
{
    DumpPath = QDir::tempPath() + QLatin1Char('/') + QLatin1String(FolderName) + QLatin1Char('/');
    if (!QFileInfo::exists(DumpPath) && QDir().mkdir(DumpPath))
        QFile::setPermissions(DumpPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

std::string MiniDumpHandler::latestDumpFileName()
{
    QDateTime bestTime = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    QString bestName;
    for (const QFileInfo& dump : dumpFiles()) {
        const QDateTime changed = dump.metadataChangeTime();
        if (changed > bestTime) {
            bestTime = changed;
            bestName = dump.fileName();
        }
    }
    return bestName.toStdString();
}

void MiniDumpHandler::sendMiniDumps()
{
    if (!gDumpUploadAllowed)
        return;
    if (gDumpServiceAddress.trimmed().isEmpty()) {
        log::info("Dump service not configured; no dump is sent");
        return;
    }
    for (const QFileInfo& dump : dumpFiles()) {
        const QString name = dump.fileName();
        if (sendDump(DumpPath + name, name)) {
            QFile::remove(DumpPath + name);
            log::info("Sending dump done: {}", name.toStdString());
        }
    }
}

bool MiniDumpHandler::sendDump(const QString& path, const QString& fileName)
{
    if (!gDumpUploadAllowed)
        return false;
    const QUrl url = dumpUrl(fileName);
    if (!url.isValid() || !service::isPlainFileName(fileName)) {
        log::error("[MiniDump] not sent, the service address or the file name is not usable: {}",
                   service::loggable(fileName));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        log::error("[MiniDump] could not read {}: {}", service::loggable(path), file.errorString().toStdString());
        return false;
    }
    const qint64 size = file.size();
    // An empty dump holds nothing to send and is deleted.
    if (size == 0)
        return true;

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, size);
    request.setSslConfiguration(QSslConfiguration::defaultConfiguration());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);

    enum class Outcome { Waiting, Taken, Failed };
    Outcome outcome = Outcome::Waiting;
    QEventLoop loop;
    QTimer silence;
    silence.setSingleShot(true);
    silence.setTimerType(Qt::PreciseTimer);
    silence.setInterval(SilenceLimitMs);
    const auto end = [&](Outcome result) {
        if (outcome != Outcome::Waiting)
            return;
        outcome = result;
        loop.quit();
    };
    QObject::connect(&silence, &QTimer::timeout, &loop, [&] { end(Outcome::Failed); });
    silence.start();
    QNetworkReply* reply = manager.post(request, &file);
    // Every sign of life restarts the limit: it applies to silence, not to the whole upload.
    QObject::connect(reply, &QNetworkReply::uploadProgress, &loop, [&](qint64, qint64) { silence.start(); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64, qint64) { silence.start(); });
    QObject::connect(reply, &QNetworkReply::sslErrors, &loop, [&] { end(Outcome::Failed); });
    QObject::connect(reply, &QNetworkReply::errorOccurred, &loop, [&] {
        log::error("[MiniDump] http error {}: {}", reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                   reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().toStdString());
        end(Outcome::Failed);
    });
    // The dump counts as taken only when the service answered it with success.
    QObject::connect(reply, &QNetworkReply::finished, &loop, [&] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        end(reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299 ? Outcome::Taken
                                                                                         : Outcome::Failed);
    });
    if (outcome == Outcome::Waiting)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    silence.stop();
    QObject::disconnect(reply, nullptr, &loop, nullptr);
    if (!reply->isFinished())
        reply->abort();
    delete reply;
    return outcome == Outcome::Taken;
}

} // namespace tarn::app
