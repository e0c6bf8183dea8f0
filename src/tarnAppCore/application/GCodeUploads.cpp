/*
 * Uploads G-code through clones of the chosen printer interface and shows their progress in one
 * shared popup. start() connects each clone to its own Upload entry and sets it going; reports
 * come back through onProgress() and onDone(), possibly on an interface's thread, and the closing
 * steps are queued to this object's thread. mLock guards mRunning, mClosing and mOkPressed.
 * uploadEnded() hides the popup and frees the clones once nothing runs.
 */
#include "tarnAppCore/application/GCodeUploads.h"

#include <any>

#include <QEventLoop>
#include <QThread>

#include "tarnAppCore/application/RecentFilesModel.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/StatusNote.h"
#include "core/log.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/machine/PrinterInterface.h"
#include "slicer/machine/PrinterResponse.h"
#include "slicer/printer/PrinterCommands.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/tasks/AsyncTaskProgressBar.h"
#include "tarnAppCore/tasks/ProgressReport.h"

namespace tarn::app {

// The clone's signals hold this object's address, so it must not move: mUploads stores pointers,
// and growing the list leaves the entries in place.
struct GCodeUploads::Upload {
    GCodeUploads* owner = nullptr;
    // Kept alive until the upload has ended: the interface reads them on its own thread (the clone,
    // destroyed first, waits for it).
    std::shared_ptr<const slicer::PrinterCommands> commands;
    std::unique_ptr<slicer::PrinterInterface> clone;
    bool folder = false;

    void progress(slicer::PrinterResponse response) { owner->onProgress(*this, response); }
    void done(slicer::PrinterResponse response) { owner->onDone(*this, response); }
};

GCodeUploads::GCodeUploads(TarnApplication& application, AsyncTaskProgressBar& popup)
    : QObject(&application), mApplication(application), mPopup(popup)
{
}

GCodeUploads::~GCodeUploads()
{
    {
        std::lock_guard guard(mLock);
        mClosing = true;
    }
    // Wakes a worker that waits in showFailureAndWait(). Otherwise clearing the list below would
    // wait for a thread that itself waits for an answer.
    mAnswered.notify_all();
    for (const std::unique_ptr<Upload>& upload : mUploads)
        upload->clone->cancel();
    // Each clone waits for its operation to end.
    mUploads.clear();
}

int GCodeUploads::running() const
{
    std::lock_guard guard(mLock);
    return mRunning;
}

// Returns how many uploads were started, not how many succeeded. Of three printers, one without
// commands and one whose interface refuses at once, the result is 2: the refused one still counts.
int GCodeUploads::start(const DynamicArray<PrinterData*>& printers, const std::string& interfaceName)
{
    const QString name = QString::fromStdString(interfaceName);
    // From here on the end of an earlier upload (queued, perhaps run in the popup's wait) leaves the
    // popup and the list alone.
    mStarting = true;
    mPopup.show(true, false, false, false, name, QString());
    mPopup.setMessage(QStringLiteral("Exporting G-code (") + name.toHtmlEscaped() + QLatin1Char(')'));
    int started = 0;
    for (PrinterData* printerData : printers) {
        if (printerData == nullptr || printerData->printer == nullptr || printerData->commands == nullptr)
            continue;
        const slicer::PrinterInterface* source = printerData->printer->printerInterface(interfaceName);
        if (source == nullptr)
            continue;
        auto upload = std::make_unique<Upload>();
        upload->owner = this;
        upload->clone.reset(source->clone());
        // Shares the command list, so it outlives a printer record that drops or replaces its own
        // pointer meanwhile.
        upload->commands = printerData->commands;
        upload->folder = source->destinationType() == slicer::PrinterInterface::DestinationType::File;
        Upload& entry = *upload;
        // Connected before uploadAsync(), which may report the end from inside the call.
        entry.clone->reportProgress.connect<&Upload::progress>(&entry);
        entry.clone->done.connect<&Upload::done>(&entry);
        {
            std::lock_guard guard(mLock);
            // Counted before the upload starts: a refusal runs onDone() within uploadAsync(), and
            // its decrement needs this increment first.
            ++mRunning;
        }
        mUploads.push_back(std::move(upload));
        // A refusal reports its end here, on this thread.
        entry.clone->uploadAsync(*entry.commands);
        ++started;
    }
    mStarting = false;
    // Uploads that ended during the loop may have had their queued uploadEnded() ignored, so it is
    // called once more. With nothing started, this is also what hides the popup.
    uploadEnded();
    return started;
}

void GCodeUploads::onProgress(Upload&, const slicer::PrinterResponse& response)
{
    try {
        mPopup.reportProgress(ProgressReport(response));
    } catch (const std::bad_any_cast&) {
        log::error("A progress report of the printer interface \"{}\" holds a value of the wrong type", response.id);
    }
}

void GCodeUploads::onDone(Upload& upload, const slicer::PrinterResponse& response)
{
    // Only the first done report of an upload counts.
    upload.clone->reportProgress.disconnect<&Upload::progress>(&upload);
    upload.clone->done.disconnect<&Upload::done>(&upload);
    // A response without a "success" value counts as failed, and a missing message leaves the
    // error text empty.
    const bool* success = response.get<bool>("success");
    const std::string* message = response.get<std::string>("message");
    const QString id = QString::fromStdString(response.id);
    if (success != nullptr && *success) {
        // Only an upload into a folder leaves a file to announce: destination "/out" and name
        // "part.gcode" give "/out/part.gcode".
        if (upload.folder)
            Q_EMIT mApplication.gcodeExported(
                QString::fromStdString(upload.clone->destination() + "/" + upload.clone->fileName()));
        QMetaObject::invokeMethod(this, [this, id] { mPopup.onTaskDone(id, 1.0); }, Qt::QueuedConnection);
    } else {
        const QString text = message != nullptr ? QString::fromStdString(*message) : QString();
        spdlog::warn("G-code upload \"{}\" failed: {}", response.id, text.toStdString());
        // The popup shows rich text; what an interface reports may come from a printer's answer.
        showFailureAndWait(QStringLiteral("Upload error:<br />") + text.toHtmlEscaped());
        QMetaObject::invokeMethod(this, [this, id, text] { mPopup.onTaskError(id, text); }, Qt::QueuedConnection);
    }
    {
        std::lock_guard guard(mLock);
        // Lowered only after a failure has been answered, so that the end of another upload cannot
        // hide the popup while the message stands.
        --mRunning;
    }
    // Queued because uploadEnded() destroys the clone whose report is being handled here, and that
    // clone waits for its own operation to end.
    QMetaObject::invokeMethod(this, [this] { uploadEnded(); }, Qt::QueuedConnection);
}

void GCodeUploads::showFailureAndWait(const QString& text)
{
    // This thread must handle the button press itself, so it runs a nested event loop; blocking on
    // the condition variable would keep the press from ever arriving.
    if (QThread::currentThread() == thread()) {
        mPopup.setButtonText(QStringLiteral("OK"));
        mPopup.setMessage(text);
        QEventLoop loop;
        connect(&mPopup, &AsyncTaskProgressBar::private_buttonPressed, &loop, &QEventLoop::quit);
        loop.exec();
        mPopup.setButtonText(QString());
        return;
    }
    // One failure at a time: the next one is shown once the user has answered this one.
    std::lock_guard turn(mFailureTurn);
    {
        std::lock_guard guard(mLock);
        // A thread whose turn comes only after closing has begun leaves here without asking.
        if (mClosing)
            return;
        // Reset before the message is queued, so that the answer to an earlier failure is not
        // taken for this one.
        mOkPressed = false;
    }
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            mPopup.setButtonText(QStringLiteral("OK"));
            mPopup.setMessage(text);
            // The slot shares the connection handle so that it can disconnect itself: one press
            // answers one failure.
            auto connection = std::make_shared<QMetaObject::Connection>();
            *connection = connect(&mPopup, &AsyncTaskProgressBar::private_buttonPressed, this, [this, connection] {
                disconnect(*connection);
                mPopup.setButtonText(QString());
                {
                    std::lock_guard guard(mLock);
                    mOkPressed = true;
                }
                mAnswered.notify_all();
            });
        },
        Qt::QueuedConnection);
    std::unique_lock wait(mLock);
    // The wait releases mLock, which the button's slot and the destructor need to set their flags.
    // The condition also covers a flag set before the wait began.
    mAnswered.wait(wait, [this] { return mOkPressed || mClosing; });
}

void GCodeUploads::uploadEnded()
{
    // start() tidies up once it has started everything.
    if (mStarting)
        return;
    {
        std::lock_guard guard(mLock);
        // With two uploads, the first end normally finds one still running and returns. If both
        // ended before this ran, the first call clears the list and the second finds it empty.
        if (mRunning > 0)
            return;
    }
    mPopup.show(false, false, false, false, QString(), QString());
    // Every clone has reported its end; each waits for its operation thread to return.
    mUploads.clear();
}

} // namespace tarn::app

namespace tarn::app {

void TarnApplication::uploadGCodeAsync(const DynamicArray<PrinterData*>& printers, const std::string& interfaceName)
{
    mGCodeUploads->start(printers, interfaceName);
}

void TarnApplication::onGCodeExported(const QString& path)
{
    // The path joins the recent files even when there are no QML models to show the status note.
    mRecentFiles->addFilePath(path.toStdString());
    if (mQmlModels != nullptr)
        mQmlModels->statusNote().fileWritten(QStringLiteral("G-code"), path);
}

} // namespace tarn::app
