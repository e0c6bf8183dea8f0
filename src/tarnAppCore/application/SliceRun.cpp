#include "tarnAppCore/application/SliceRun.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <QString>

#include "tarnAppCore/application/SliceProgressThrottle.h"
#include "tarnAppCore/application/SliceStrategyCheck.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "core/HappensBefore.h"
#include "core/log.h"
#include "slicer/driver/Slicer.h"
#include "slicer/driver/SlicerImpl.h"
#include "slicer/machine/FdmPrinter.h"
#include "slicer/printer/PrinterCommands.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/qmlModels/MarkupText.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/strategies/SlicerConfigurator.h"
#include "tarnAppCore/tasks/AsyncTask.h"
#include "tarnAppCore/tasks/AsyncTaskProgressBar.h"
#include "tarnAppCore/trays/PrinterObject.h"
#include "tarnAppCore/trays/TraySliceInput.h"

namespace tarn::app {

namespace {

// The names as lines of a message, each shown as written, never as markup.
QString namesAsLines(const std::vector<std::string>& names)
{
    QString lines;
    for (const std::string& name : names)
        lines += QStringLiteral("<br>") + QString::fromStdString(name).toHtmlEscaped();
    return lines;
}

// Whether the slice's commands hold a layer: without one nothing prints.
bool sliceCommandsHoldALayer(const slicer::PrinterCommands& commands)
{
    for (const slicer::PrinterCommand* child : commands.container()) {
        if (child == nullptr || !child->isNode())
            continue;
        if (child->getId() == slicer::PrinterCommandId::LayerNode ||
            sliceCommandsHoldALayer(*static_cast<const slicer::PrinterCommands*>(child)))
            return true;
    }
    return false;
}

} // namespace

void RunningSlicer::set(Slicer* slicer)
{
    const std::lock_guard<std::mutex> lock(mLock);
    mSlicer = slicer;
    if (mSlicer != nullptr && mCancelled)
        mSlicer->cancel();
}

void RunningSlicer::cancel()
{
    // Once only: the slicer reports its progress from cancel, and a listener may cancel again.
    if (mCancelled.exchange(true))
        return;
    const std::lock_guard<std::mutex> lock(mLock);
    if (mSlicer != nullptr)
        mSlicer->cancel();
}

// What the GUI thread hands the worker for one tray: copies only.
struct SliceRun::TrayJob {
    bool present = false;
    std::string trayName;
    std::vector<std::string> outside;
    // Models whose strategy the active slicer setting lacks, and the warning that names them.
    std::vector<ModelWithoutStrategy> withoutStrategy;
    QString missingStrategyMessage;
    std::shared_ptr<const TraySnapshot> snapshot;
    std::optional<SlicerConfigurator::SliceJobInput> input;
};

SliceRun::SliceRun(TarnApplication& application, AsyncTaskProgressBar& popup, std::shared_ptr<RunningSlicer> running,
                   bool detailedDebug)
    : mApplication(application), mPopup(popup), mRunning(std::move(running)), mDetailedDebug(detailedDebug)
{
}

void SliceRun::operator()(AsyncTask<void>& task)
{
    std::vector<PrinterObject*> trays;
    mApplication.callOnGuiThread([&] {
        for (PrinterObject* tray : mApplication.services().prepareProject().printers())
            trays.push_back(tray);
    });
    try {
        for (PrinterObject* tray : trays) {
            // A cancel between two trays stops the run as a cancel during one does.
            if (task.isCancelled())
                throw slicer::SlicerCancelledException();
            sliceTray(task, tray);
        }
        if (task.isCancelled())
            throw slicer::SlicerCancelledException();
        Q_EMIT mApplication.sliceFinished();
        task.finish();
    } catch (const slicer::SlicerCancelledException&) {
        task.finish();
    } catch (const std::exception& error) {
        task.fail(std::string("Unexpected exception during slice: ") + error.what());
    } catch (...) {
        task.fail("Unexpected exception during slice!");
    }
    log::info("Slice task ended: {}", task.status() == AsyncTaskStatus::Cancelled ? "cancelled"
                                      : task.status() == AsyncTaskStatus::Failed  ? "failed"
                                                                                  : "finished");
}

void SliceRun::prepare(PrinterObject* tray, TrayJob& job)
{
    // The tray may have been deleted since the run took the list: it is looked up by identity.
    const DynamicArray<PrinterObject*> trays = mApplication.services().prepareProject().printers();
    if (std::find(trays.begin(), trays.end(), tray) == trays.end())
        return;
    job.present = true;
    job.trayName = tray->name();
    AppSettings& settings = mApplication.settings();
    if (!settings.printers.hasActSetting())
        throw std::runtime_error("There is no active printer.");
    for (const ProjectObject* object : tray->objectsOutsidePrintableVolume())
        job.outside.push_back(object->name());
    if (!job.outside.empty())
        return;
    job.snapshot = tray->sliceSnapshot();
    job.input = SlicerConfigurator::captureJob(settings.printers.getActSetting(), mApplication.slicerSettingParams(), {});
    // A model on a strategy the setting lacks would print the factory values: the tray waits.
    job.withoutStrategy = modelsWithoutStrategy(*job.snapshot, job.input->strategies);
    if (!job.withoutStrategy.empty()) {
        job.missingStrategyMessage = missingStrategyWarning(job.trayName, job.withoutStrategy, settings.slicerSettings);
        return;
    }
    // A refused tray stays as it was; a tray that is sliced packs and drops no more, and names the
    // printer its G-code is made for.
    log::info("Slicing started on printer: '{}'", job.trayName);
    tray->enableAutoPacking(false);
    tray->enableAutoDrop(false);
    tray->setPrinterSettingsName(settings.printers.getActSettingName());
}

void SliceRun::notSliced(PrinterObject& tray, PrinterObject::GCodeNote note, const QString& warning)
{
    // The G-code page takes the tray's state at once; the warning waits for the end of the run, so
    // the next tray is sliced without waiting for an answer.
    mApplication.callOnGuiThread([&] {
        mApplication.onSliceGaveNoGCode(tray, note);
        mApplication.mSliceWarnings.push_back(warning);
    });
}

void SliceRun::sliceTray(AsyncTask<void>& task, PrinterObject* tray)
{
    TrayJob job;
    mApplication.callOnGuiThread([&] { prepare(tray, job); });
    if (!job.present) {
        spdlog::warn("A tray was deleted before its slice began; it is not sliced.");
        return;
    }
    if (!job.outside.empty()) {
        spdlog::warn("Tray '{}' is not sliced: {} object(s) lie outside its printable volume.", job.trayName,
                  job.outside.size());
        notSliced(*tray, PrinterObject::GCodeNote::NotSliced,
                  QStringLiteral("These models on %1 lie outside the printable volume, so %1 is not sliced:")
                          .arg(QString::fromStdString(job.trayName).toHtmlEscaped())
                      + namesAsLines(job.outside));
        return;
    }
    if (!job.withoutStrategy.empty()) {
        spdlog::warn("Tray '{}' is not sliced: {} model(s) have a strategy the active slicer setting lacks.",
                     job.trayName, job.withoutStrategy.size());
        notSliced(*tray, PrinterObject::GCodeNote::NotSliced, job.missingStrategyMessage);
        return;
    }

    // The records point into the snapshot's meshes, which the input keeps until the slicer is gone.
    TraySliceInput input = TraySliceInput::build(job.snapshot);
    if (!input.printsAnything()) {
        log::info("Tray '{}' is not sliced: it holds nothing to print", job.trayName);
        mApplication.callOnGuiThread(
            [&] { mApplication.onSliceGaveNoGCode(*tray, PrinterObject::GCodeNote::NothingToPrint); });
        return;
    }
    job.input->meshes = input.meshes;
    RunningSlicer::Slicer slicer;
    SlicerConfigurator::setupSlicer(slicer, *job.input);
    // The slicer reads the meshes only while it cuts the layers: it takes the support parts split
    // off for this slice over and lets go of them then, and forgets the shares of the tray's meshes
    // (which the project keeps), instead of holding both through the later stages.
    input.handOverOwnedMeshes(slicer.sliceMeshes());
    slicer.setReleaseMeshesAfterLayers(true);
    struct Registration {
        RunningSlicer& running;
        ~Registration() { running.set(nullptr); }
    } registration{*mRunning};
    mRunning->set(&slicer);

    if (!mApplication.checkAsynchronousSliceCount(slicer))
        throw slicer::SlicerCancelledException();

    // Progress reaches the popup through the throttle, the popup's message only with a new stage.
    // The throttle lives in the callback, which the slicer calls under its progress lock only.
    // The popup shows its message as markup: the tray's name goes in as written.
    const QString prefix =
        QStringLiteral("Slicing on ") + markupEscaped(QString::fromStdString(job.trayName)) + QStringLiteral("... (");
    slicer.setProgressCallback([&task, this, prefix, throttle = SliceProgressThrottle()](const std::string& stage,
                                                                                        float fraction) mutable {
        const SliceProgressThrottle::Verdict verdict = throttle.offer(stage, fraction, SliceProgressThrottle::Clock::now());
        if (verdict == SliceProgressThrottle::Verdict::Drop)
            return;
        task.onReportProgress(static_cast<double>(fraction));
        if (verdict == SliceProgressThrottle::Verdict::Stage)
            mPopup.setMessage(prefix + markupEscaped(QString::fromStdString(stage)) + QStringLiteral(")"));
    });
    slicer.slice(mDetailedDebug, true);
    // A cancel during the printer-command stage lets that stage finish: the tray still counts as
    // cancelled.
    if (slicer.isCancelled() || task.isCancelled())
        throw slicer::SlicerCancelledException();

    // Models too small or too thin for any layer print nothing: the tray says so, as a tray
    // without models does, and gets no G-code; the models are named.
    if (!sliceCommandsHoldALayer(slicer.commands())) {
        const std::vector<std::string> models = input.printedObjectNames();
        spdlog::warn("Tray '{}' has nothing to print: the slice of its {} model(s) makes no layer.", job.trayName,
                     models.size());
        notSliced(*tray, PrinterObject::GCodeNote::NothingToPrint,
                  QStringLiteral("The slice of these models on %1 makes no layer, so %1 has nothing to print:")
                          .arg(QString::fromStdString(job.trayName).toHtmlEscaped())
                      + namesAsLines(models));
        return;
    }

    // The page takes the printer and the commands over by move while this thread waits.
    slicer::FdmPrinter<float> printer = slicer.state().printer;
    publishHandOver(&slicer.commands());
    Q_EMIT mApplication.sliceTaskFinished(*tray, printer, slicer.commands());
    receiveHandOver(&slicer.commands());
}

} // namespace tarn::app
