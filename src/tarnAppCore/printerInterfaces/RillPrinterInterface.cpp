/*
 * Uploads G-code to a networked printer over HTTP in two requests to the same URL: an empty one
 * that checks the credential, then one with the G-code. upload() refuses unusable input, fills
 * mData and mAuthorization and runs the requests on the calling thread, each inside its own event
 * loop. mState tells the handlers which request is running, and mReply is set for as long as one
 * is. A timer polls for timeouts and cancelling; onFinish() judges the answer and clears mReply,
 * which ends the wait.
 */
#include "tarnAppCore/printerInterfaces/RillPrinterInterface.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <mutex>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QGuiApplication>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QTimer>
#include <QUrl>

#include "core/log.h"
#include "slicer/gcode/GCodeBuilder.h"
#include "tarnAppCore/printerInterfaces/BuildSettings.h"
#include "tarnAppCore/printerInterfaces/RillCredentials.h"
#include "tarnAppCore/printerInterfaces/ShellCommand.h"

namespace tarn::app {

using slicer::PrinterInterfaceFunction;

namespace {

constexpr PrinterInterfaceFunction uploadFunction = PrinterInterfaceFunction::Upload;

struct UserAgentSlot {
    std::mutex mutex;
    std::string text = build::applicationTitle();
};

UserAgentSlot& userAgentSlot()
{
    static UserAgentSlot slot;
    return slot;
}

// Overwrites a credential before its memory is released.
void wipe(std::string& secret)
{
    std::fill(secret.begin(), secret.end(), '\0');
    secret.clear();
}

int httpStatus(const QNetworkReply& reply)
{
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

std::string httpReason(const QNetworkReply& reply)
{
    return reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().toStdString();
}

// The printer's answer that the default pass phrase must be changed first.
constexpr const char* setupRedirectBody = "Found. Redirecting to /setup";

// The done text of an answer that sends the request elsewhere: the status and the new address.
std::string redirectMessage(const QNetworkReply& reply, int status)
{
    std::string answer = std::to_string(status);
    if (const std::string reason = httpReason(reply); !reason.empty())
        answer += " " + reason;
    const QUrl target = reply.attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (target.isEmpty())
        return "Upload failed - the printer answered " + answer + " without a new address";
    // The redirect target may be relative: "/login" is completed with the scheme and host of the
    // request.
    const QUrl address = reply.url().resolved(target);
    // User info is left out of the address, since the text goes to the log and into the done
    // report.
    return "Upload failed - the printer answered " + answer + " and redirected to " +
           address.toString(QUrl::RemoveUserInfo).toStdString() + "; redirects are not followed";
}

void logHttpError(const QNetworkReply& reply)
{
    log::error("[Rill upload error] http error {}: {}", httpStatus(reply), httpReason(reply));
}

bool openInBrowser(const QUrl& url)
{
    const QString scheme = url.scheme();
    // printerUrl() leaves schemes other than "http" as they are, so a destination with "file:" or
    // "ftp:" reaches this test; openUrl() would hand it to whatever the desktop has set for that
    // scheme.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        log::error("Only http and https addresses of a printer are opened in the browser");
        return false;
    }
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        log::error("A printer's page opens in the browser only in the program's window");
        return false;
    }
    return QDesktopServices::openUrl(url);
}

} // namespace

RillPrinterInterface::RillPrinterInterface()
    : PrinterInterface(PrinterInterfaceFunction::Upload, true, false, DestinationType::Url)
{
    setName("Rill Upload");
    setUser("admin");
    // The address may be empty; upload() then refuses until a destination is set.
    setDestination(build::rillCloudAddress());
}

// Only the base part and the two limits are copied. The reply, state, data and credential belong
// to one running upload, and a copy sharing mReply would act on a request it does not own.
RillPrinterInterface::RillPrinterInterface(const RillPrinterInterface& other)
    : PrinterInterface(other), mTimeout(other.mTimeout), mStallLimit(other.mStallLimit)
{
}

RillPrinterInterface& RillPrinterInterface::operator=(const RillPrinterInterface& other)
{
    if (this != &other) {
        PrinterInterface::operator=(other);
        mTimeout = other.mTimeout;
        mStallLimit = other.mStallLimit;
    }
    return *this;
}

RillPrinterInterface::~RillPrinterInterface()
{
    waitForLastOperation();
}

slicer::PrinterInterface* RillPrinterInterface::clone() const
{
    return new RillPrinterInterface(*this);
}

std::string RillPrinterInterface::userAgent()
{
    UserAgentSlot& slot = userAgentSlot();
    std::lock_guard lock(slot.mutex);
    return slot.text;
}

void RillPrinterInterface::setUserAgent(const std::string& userAgent)
{
    UserAgentSlot& slot = userAgentSlot();
    std::lock_guard lock(slot.mutex);
    slot.text = userAgent;
}

std::string RillPrinterInterface::getUrl() const
{
    return rill::printerUrl(destination());
}

std::string RillPrinterInterface::uploadUrl() const
{
    return rill::appendPath(getUrl(), "/remoteupload");
}

bool RillPrinterInterface::openAdminPage() const
{
    return openInBrowser(QUrl(QString::fromStdString(getUrl()), QUrl::StrictMode));
}

bool RillPrinterInterface::openFileStorage() const
{
    return openInBrowser(QUrl(QString::fromStdString(rill::appendPath(getUrl(), "/main/files")), QUrl::StrictMode));
}

// Returns only when the requests have ended. The characters of the file name are tested as
// unsigned, so UTF-8 letters pass ("é" is 0xC3 0xA9); as signed values those bytes would be
// negative and count as below 0x20.
void RillPrinterInterface::upload(const slicer::PrinterCommands& commands)
{
    if (isBlank(destination())) {
        raiseDone(uploadFunction, false, "No printer address set");
        return;
    }
    // The file name goes as a header: a line break in it would add headers of its own.
    if (std::any_of(fileName().begin(), fileName().end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
        raiseDone(uploadFunction, false, "The file name holds control characters and cannot be sent to the printer");
        return;
    }
    if (QCoreApplication::instance() == nullptr) {
        // Without it no event loop runs on the operation thread and the request would never end.
        log::error("Network uploads need the program's application object");
        raiseDone(uploadFunction, false, "Network uploads need the program's application object");
        return;
    }
    // The data and the credential go when the upload ends, however it ends.
    struct Cleanup {
        RillPrinterInterface& self;
        ~Cleanup()
        {
            wipe(self.mAuthorization);
            self.mData = std::string();
        }
    } cleanup{*this};
    if (!setData(commands))
        return;
    mAuthorization = rill::authorizationValue(user(), pass(), build::rillDigestPrefix());
    uploadAuth();
}

bool RillPrinterInterface::setData(const slicer::PrinterCommands& commands)
{
    auto builder = std::make_unique<slicer::GCodeBuilder>();
    builder->build(commands);
    if (!builder->buildError().empty()) {
        // A value that is not a finite number: nothing is sent.
        raiseDone(uploadFunction, false, "GCode export - " + builder->buildError());
        return false;
    }
    // uploadData() passes the size on as an int, which ends at 2147483647.
    if (builder->result().size() > static_cast<std::size_t>(INT_MAX)) {
        raiseDone(uploadFunction, false, "GCode export - the G-code is too large to upload in one request");
        return false;
    }
    mData = builder->result();
    raiseReportProgress(uploadFunction, 0.0f, 1.0f, "GCode Data Built");
    return true;
}

void RillPrinterInterface::uploadAuth()
{
    raiseReportProgress(uploadFunction, 0.0f, 1.0f, "Connecting");
    mState = Authenticating;
    // Cleared first, so that only this probe's answer can start the upload.
    mSendData = false;
    // Returns when the probe has ended. If mSendData is still false then, the failed done report
    // has been raised and nothing more is sent.
    uploadData(std::string());
    // The upload follows the accepted probe once the probe's request has ended.
    if (mSendData) {
        mSendData = false;
        uploadData();
    }
}

void RillPrinterInterface::uploadData()
{
    raiseReportProgress(uploadFunction, 0.0f, 1.0f, "Connecting");
    mState = Uploading;
    uploadData(mData);
}

// Sends one request and blocks until mReply is null. The probe differs from the upload only in its
// empty body and the length header, so the printer judges the same credential both times.
void RillPrinterInterface::uploadData(const std::string& body)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(QString::fromStdString(uploadUrl()), QUrl::StrictMode));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromStdString(userAgent()));
    request.setHeader(QNetworkRequest::ContentLengthHeader, static_cast<qlonglong>(body.size()));
    request.setRawHeader(QByteArrayLiteral("Name"), QByteArray::fromStdString(fileName()));
    request.setRawHeader(QByteArrayLiteral("authorization"), QByteArray::fromStdString(mAuthorization));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    // The body stays alive and unchanged until the request has ended.
    const QByteArray payload = QByteArray::fromRawData(body.data(), static_cast<int>(body.size()));
    mStartTime = Clock::now();
    // Counted from the start, so that an upload that never moves a byte still reaches the stall
    // limit.
    mLastActivity = mStartTime;
    QNetworkReply* reply = manager.post(request, payload);
    mReply = reply;
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [this](qint64 sent, qint64 total) {
        noteActivity();
        onUploadProgress(sent, total);
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [this](qint64, qint64) { noteActivity(); });
    // The handler only logs. As ignoreSslErrors() is not called, Qt fails the request, and
    // onFinish() reports it in its default case.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [](const QList<QSslError>& errors) {
        log::error("[Rill upload error] ssl error(s): {}",
                   errors.isEmpty() ? std::string() : errors.first().errorString().toStdString());
    });
    QObject::connect(reply, &QNetworkReply::errorOccurred, reply,
                     [reply](QNetworkReply::NetworkError) { logHttpError(*reply); });
    // Connected before the loop's quit below: Qt calls slots in the order of connection, so mReply
    // is already null when exec() returns.
    QObject::connect(reply, &QNetworkReply::finished, reply, [this] { onFinish(); });

    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer tick;
    tick.setInterval(100);
    QObject::connect(&tick, &QTimer::timeout, &loop, [this, &loop] {
        if (!checkConnection())
            loop.quit();
    });
    tick.start();
    while (mReply != nullptr)
        loop.exec();
    // The manager deletes the reply as it goes.
}

bool RillPrinterInterface::checkConnection()
{
    if (mReply == nullptr)
        return false;
    const Clock::time_point now = Clock::now();
    // The probe's limit counts from its start, whatever moves meanwhile. With a limit of 5000 it
    // ends at the first tick after 5 seconds.
    if (mState == Authenticating && now - mStartTime > std::chrono::milliseconds(mTimeout)) {
        // Read before endRequest(), whose abort() replaces the error and its text with those of a
        // cancelled operation.
        const QNetworkReply::NetworkError code = mReply->error();
        const std::string text = mReply->errorString().toStdString();
        endRequest(code != QNetworkReply::NoError ? "Error: " + text : "Error: Connection Timed out");
        return false;
    }
    // An upload has no limit on its total time, only on the time since mLastActivity, so a large
    // file may take long. The wait for the printer's answer after the last byte counts too.
    if (mState == Uploading && now - mLastActivity > std::chrono::milliseconds(mStallLimit)) {
        log::error("The upload of the printer interface \"{}\" moved no byte for {} ms", name(), mStallLimit);
        endRequest("Error: Connection Timed out");
        return false;
    }
    if (cancelRequested()) {
        endRequest("Cancelled");
        return false;
    }
    return true;
}

void RillPrinterInterface::endRequest(const std::string& message)
{
    QNetworkReply* reply = mReply;
    // abort() emits finished() at once, so onFinish() runs inside this call, takes the cancelled
    // case, which raises no done report, and clears mReply. The report below is thus the only one.
    reply->abort();
    mReply = nullptr;
    mState = Idle;
    raiseDone(uploadFunction, false, message);
}

void RillPrinterInterface::onUploadProgress(std::int64_t sent, std::int64_t total)
{
    if (mState != Uploading || total == 0)
        return;
    // With 524288 of 1048576 bytes sent, this reports 512 of 1024.
    raiseReportProgress(uploadFunction, rill::kibibytes(sent), rill::kibibytes(total), "GCode Data Written");
}

void RillPrinterInterface::errorTail()
{
    if (mReply != nullptr)
        logHttpError(*mReply);
    mState = Idle;
}

void RillPrinterInterface::onFinish()
{
    if (mReply == nullptr)
        return;
    QNetworkReply& reply = *mReply;
    // An aborted reply is closed already.
    const QByteArray body = reply.isOpen() ? reply.readAll() : QByteArray();
    // Read before close(), which resets the error string of a QIODevice.
    const std::string errorText = reply.errorString().toStdString();
    const QNetworkReply::NetworkError error = reply.error();
    reply.close();
    const int status = httpStatus(reply);
    switch (error) {
    case QNetworkReply::NoError:
        // During the probe, a 302 with the setup text passes over this branch and ends in the
        // password message further down; the same answer to the upload itself is reported as a
        // redirect.
        if (status >= 300 && status < 400 && !(mState == Authenticating && body == setupRedirectBody)) {
            // Qt ends an unfollowed redirect without an error: nothing was stored, and the
            // credentials do not go to the new address.
            const std::string message = redirectMessage(reply, status);
            log::error("[Rill upload error] {}", message);
            raiseDone(uploadFunction, false, message);
            mState = Idle;
        } else if (body.isEmpty() && mState == Authenticating) {
            raiseReportProgress(uploadFunction, 0.0f, 1.0f, "Authentication succeed");
            // Only a flag is set: starting the upload here would run its event loop inside this
            // handler, while the probe's own loop is still waiting.
            mSendData = true;
        } else if (mState == Uploading) {
            // The body is not looked at here: once Qt reports no error and the status is no
            // redirect, the upload counts as done.
            mState = Uploaded;
            raiseDone(uploadFunction, true, "Upload succeed");
        } else if (body == setupRedirectBody) {
            raiseDone(uploadFunction, false, "Authentication Failed - Please change default password");
            mState = Idle;
        } else {
            raiseDone(uploadFunction, false, "Authentication Failed");
            mState = Idle;
        }
        break;
    case QNetworkReply::ContentAccessDenied:
        raiseDone(uploadFunction, false, "Authentication Failed");
        errorTail();
        break;
    case QNetworkReply::ContentNotFoundError:
        raiseDone(uploadFunction, false, "Content not found");
        errorTail();
        break;
    // endRequest() raises the done report with its own text, a timeout or "Cancelled", so a report
    // here would be a second one.
    case QNetworkReply::OperationCanceledError:
        errorTail();
        break;
    default:
        raiseDone(uploadFunction, false, errorText);
        errorTail();
        break;
    }
    // Cleared last, as the cases above still use the reply; this lets the wait in uploadData()
    // end.
    mReply = nullptr;
}

} // namespace tarn::app
