// The slice command of the application: the head check, the automatic supports, the progress popup
// and the slice task, and the hand-over of each tray's result to the G-code page.

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include "tarnAppCore/objectTools/AreaSupportTool.h"
#include "tarnAppCore/application/FirstViewFraming.h"
#include "tarnAppCore/application/SliceRun.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "core/HappensBefore.h"
#include "core/log.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/printer/PrinterCommands.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/qmlModels/MarkupText.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/tasks/AsyncTask.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/AsyncTaskProgressBar.h"
#include "tarnAppCore/tasks/MessagePopupParams.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {

namespace {

// A model the slice takes from a tray: a reference or an object that was not deleted from it (a
// reference deleted from a tray stays on it with its removed flag, which the slice leaves out).
bool modelOnTray(const ProjectObject& object)
{
    const ProjectObjectType kind = object.objectType();
    return (kind == ProjectObjectType::Reference || kind == ProjectObjectType::Object) && !object.hasRemovedFlag();
}

} // namespace

void TarnApplication::callOnGuiThread(const std::function<void()>& function)
{
    if (QThread::currentThread() == thread()) {
        function();
        return;
    }
    // An exception must not cross the queued call: it is carried back to the calling thread.
    std::exception_ptr failure;
    // The blocking call orders the two threads' work (the GUI thread runs the function between
    // the caller's send and its wake-up); the marks tell ThreadSanitizer so.
    publishHandOver(&failure);
    QMetaObject::invokeMethod(
        this,
        [&function, &failure] {
            receiveHandOver(&failure);
            try {
                function();
            } catch (...) {
                failure = std::current_exception();
            }
            publishHandOver(&failure);
        },
        Qt::BlockingQueuedConnection);
    receiveHandOver(&failure);
    if (failure)
        std::rethrow_exception(failure);
}

void TarnApplication::emitSlice()
{
    Q_EMIT signalSlice(false);
}

void TarnApplication::onSlice()
{
    slice(false);
}

bool TarnApplication::anythingToSlice() const
{
    for (PrinterObject* tray : mServices->prepareProject().printers())
        for (const ProjectObject* object : tray->flatten())
            if (modelOnTray(*object))
                return true;
    return false;
}

bool TarnApplication::headAssignmentAccepted()
{
    const std::size_t heads =
        mSettings->printers.hasActSetting() ? mSettings->printers.getActSetting().headCount() : std::size_t(1);
    QString lines;
    for (PrinterObject* tray : mServices->prepareProject().printers()) {
        for (const ProjectObject* object : tray->flatten()) {
            if (!modelOnTray(*object))
                continue;
            if (object->head() < 0 || static_cast<std::size_t>(object->head()) < heads)
                continue;
            lines += QString::fromStdString(tray->name()).toHtmlEscaped() + QStringLiteral(": ") +
                     QString::fromStdString(object->name()).toHtmlEscaped() + QStringLiteral(" - head#") +
                     QString::number(object->head() + 1) + QStringLiteral("<br>");
        }
    }
    if (lines.isEmpty())
        return true;
    MessagePopupParams params;
    params.setButtonTexts({QStringLiteral("Yes"), QStringLiteral("No")});
    params.setButtonsAlignment(UIHAlign_Left);
    const int answer = mServices->showGeneralMessagePopup(
        QStringLiteral("WARNING!"),
        QStringLiteral("Some of the models are assigned to a head that does not exist for the active printer!<br>"
                       "These models will not be sliced!<br>"
                       "Do you want to proceed with the current head assignment?<br><br>"
                       "The following models are affected:<br>") +
            lines,
        &params);
    return answer != 1 && answer != -1;
}

void TarnApplication::slice(bool detailedDebug)
{
    if (mTaskManager->findTask(SliceTaskName) != nullptr)
        return;
    if (!anythingToSlice()) {
        // The page stays: an empty G-code page would tell the user nothing.
        log::info("Slice not started: no tray holds a model");
        showGeneralMessagePopup(QStringLiteral("NOTHING TO SLICE"),
                                QStringLiteral("There is no model on the printer tray, so there is nothing to slice."
                                               "<br><br>Import a model or place one on the tray first."),
                                {QStringLiteral("OK")});
        return;
    }
    if (!headAssignmentAccepted())
        return;
    mServices->gcodeProject().syncPrinters();

    AsyncTask<void>* task = mTaskManager->createTask(SliceTaskName);
    if (task == nullptr)
        return;
    task->setProgressWhole(1.0);
    AsyncTaskProgressBar& popup = mTaskManager->progressBar();
    popup.show(true, true, true, false, QStringLiteral("SLICING..."), QStringLiteral("Starting up"));
    popup.connectToTask(task);
    // The popup's Cancel cancels the task first (connected above), then the running slicer.
    mRunningSlice = std::make_shared<RunningSlicer>();
    mSliceWarnings.clear();
    mSliceGaveGCode = false;
    popup.sCancel.connect<&RunningSlicer::cancel>(mRunningSlice.get());

    autoGenerateSupports();
    task->start(SliceRun(*this, popup, mRunningSlice, detailedDebug));
}

QString TarnApplication::takeSliceWarnings()
{
    const QString warnings = mSliceWarnings.join(QStringLiteral("<br><br>"));
    mSliceWarnings.clear();
    return warnings;
}

void TarnApplication::onSliceTaskEnded(const QString& taskName)
{
    if (taskName != QLatin1String(SliceTaskName))
        return;
    if (mRunningSlice != nullptr) {
        mTaskManager->progressBar().sCancel.disconnect<&RunningSlicer::cancel>(mRunningSlice.get());
        mRunningSlice.reset();
    }
    const QString warnings = takeSliceWarnings();
    if (warnings.isEmpty() || mSliceStopped)
        return;
    // The trays it did not slice are told once the run has ended, all in one message, so that no
    // tray waits for an answer; the popup waits for the progress popup to close, so it comes after it.
    QMetaObject::invokeMethod(
        this, [this, warnings] { showGeneralMessagePopup(QStringLiteral("WARNING!"), warnings, {QStringLiteral("OK")}); },
        Qt::QueuedConnection);
}

void TarnApplication::onSliceTaskFailed(const QString& taskName, const QString& message)
{
    if (taskName != QLatin1String(SliceTaskName))
        return;
    // The trays not sliced before the failure are told with it.
    const QString warnings = takeSliceWarnings();
    onSliceTaskEnded(taskName);
    if (mSliceStopped)
        return;
    // What failed may quote a name or a file: shown as written.
    const QString text = markupEscaped(message) + (warnings.isEmpty() ? QString() : QStringLiteral("<br><br>") + warnings);
    // The popup waits for the progress popup to close, so it comes after it.
    QMetaObject::invokeMethod(
        this, [this, text] { showGeneralMessagePopup(QStringLiteral("SLICING FAILED"), text, {QStringLiteral("OK")}); },
        Qt::QueuedConnection);
}

void TarnApplication::stopRunningSlice()
{
    if (mTaskManager == nullptr)
        return;
    AsyncTask<void>* task = mTaskManager->findTask(SliceTaskName);
    if (task == nullptr)
        return;
    mSliceStopped = true;
    task->cancel();
    if (mRunningSlice != nullptr)
        mRunningSlice->cancel();
    // The worker may be waiting for a call to this thread: serve them until it has returned.
    const auto deadline = std::chrono::steady_clock::now() + mTaskManager->shutdownWait();
    while (!task->waitForWorker(std::chrono::steady_clock::now() + std::chrono::milliseconds(10)) &&
           std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void TarnApplication::onSliceTaskFinished(PrinterObject& preparePrinter, slicer::FdmPrinter<float>& printer,
                                          slicer::PrinterCommands& printerCommands)
{
    // Reached through a blocking queued call from the slice task's thread, which waits meanwhile.
    receiveHandOver(&printerCommands);
    // The tray may have been deleted while it sliced: compared by identity before it is used.
    const DynamicArray<PrinterObject*> trays = mServices->prepareProject().printers();
    if (std::find(trays.begin(), trays.end(), &preparePrinter) == trays.end()) {
        spdlog::warn("A tray was deleted while it sliced; its G-code is dropped.");
        publishHandOver(&printerCommands);
        return;
    }
    GCodeProject& gcode = mServices->gcodeProject();
    gcode.syncPrinters();
    gcode.onSliceTaskFinished(preparePrinter, printer, printerCommands);
    mSliceGaveGCode = true;
    publishHandOver(&printerCommands);
}

void TarnApplication::onSliceGaveNoGCode(PrinterObject& preparePrinter, PrinterObject::GCodeNote note)
{
    // The tray may have been deleted since it was prepared: compared by identity before it is used.
    const DynamicArray<PrinterObject*> trays = mServices->prepareProject().printers();
    if (std::find(trays.begin(), trays.end(), &preparePrinter) == trays.end())
        return;
    GCodeProject& gcode = mServices->gcodeProject();
    gcode.syncPrinters();
    gcode.printerHandler().onNoGCode(preparePrinter, note);
}

void TarnApplication::onSliceFinished()
{
    mServices->gcodeProject().syncPrinters();
    mServices->gcodeProject().onSliceFinished();
    // A run that gave no tray G-code leaves the person where they are: an empty G-code page would
    // tell them nothing the warnings do not.
    if (!mSliceGaveGCode)
        return;
    setActivePage(PageType::GCode);
    // The page's first view shows the print beside its panels, framed as "Fit selection" frames.
    mFirstViews->frameFirstView(PageType::GCode, PageType::Type(mServices->activeProjectType()),
                                [this] { onFitSelectionToScreen(); });
}

void TarnApplication::autoGenerateSupports()
{
    for (const SequenceId::Entry& entry : mServices->sequenceIdHandler().strategiesByType(SequenceId::StrategyType::Easy)) {
        const EasySettingParams* params = mWorkingStrategy->easyParams(entry.name);
        if (params != nullptr && params->support)
            generateSupportFor(entry.name);
    }
    for (const SequenceId::Entry& entry : mServices->sequenceIdHandler().strategiesByType(SequenceId::StrategyType::Smart)) {
        const SmartSettingParams* params = mWorkingStrategy->smartParams(entry.name);
        if (params != nullptr && params->support)
            generateSupportFor(entry.name);
    }
}

void TarnApplication::generateSupportFor(const std::string& strategy)
{
    // The objects of the strategy that have no support area yet get one from an area support tool
    // of their own, made for this run with its default values.
    bool any = false;
    for (ProjectObject* object : PrepareProject::sliceableObjectsOf(mServices->prepareProject())) {
        object->setSelected(false);
        if (object->strategy() != strategy || object->hasObjectOfType(ProjectObjectType::SupportArea, false))
            continue;
        object->setSelected(true);
        any = true;
    }
    if (!any)
        return;
    AreaSupportTool tool(*this, std::string(), nullptr);
    tool.onApply(QVariant());
}

} // namespace tarn::app
