#include "tarnAppCore/project/ProjectLoader.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include "core/HardwareInfo.h"
#include "core/log.h"
#include "mesh/io/ThreeMfGraphReader.h"
#include "tarnAppCore/files/TarnZipFile.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/files/ZipEncryption.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ClipBoard.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectFileContainer.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/TrayNames.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/ProjectSettingsAdoption.h"
#include "tarnAppCore/settings/SettingsLoader.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/MessagePopupParams.h"

namespace tarn::app {

// What the mesh tasks of a load hand to the GUI thread, by task name. The tasks write under the
// lock before they report their end; the GUI thread takes an entry when that report arrives.
struct ProjectLoader::LoadResults {
    explicit LoadResults(int entriesAtOnce) : freeSlots(entriesAtOnce) {}

    // Only so many entries are read at once: each holds its decompressed package and its parsed
    // geometry besides the graph it builds, so more of them would add memory, not speed.
    std::mutex slotLock;
    std::condition_variable slotFreed;
    int freeSlots;

    std::mutex lock;
    std::unordered_map<std::string, std::shared_ptr<_3d::GraphMesh<float>>> meshes;
    std::unordered_map<std::string, std::shared_ptr<const KeptMeshEntry>> unreadable;
};

namespace {

// A task of that name that has ended is deleted by the task manager on a later turn of the event
// loop: wait for that (a few turns) before the name is used again.
bool projectLoaderNameFree(AsyncTaskManager& tasks, const std::string& name)
{
    QElapsedTimer timer;
    timer.start();
    while (tasks.findTask(name) != nullptr && timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return tasks.findTask(name) == nullptr;
}

QString projectLoaderFileName(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).fileName();
}

// How many mesh entries a load reads at once: one per processor the process may run on, at most
// four.
int projectLoaderEntriesAtOnce()
{
    return std::clamp(usableProcessorCount(), 1, 4);
}

// A task's turn to read its entry, held while it reads.
class ProjectEntryTurn {
public:
    explicit ProjectEntryTurn(ProjectLoader::LoadResults& results) : mResults(results)
    {
        std::unique_lock guard(mResults.slotLock);
        mResults.slotFreed.wait(guard, [this] { return mResults.freeSlots > 0; });
        --mResults.freeSlots;
    }
    ~ProjectEntryTurn()
    {
        {
            const std::lock_guard guard(mResults.slotLock);
            ++mResults.freeSlots;
        }
        mResults.slotFreed.notify_one();
    }
    ProjectEntryTurn(const ProjectEntryTurn&) = delete;
    ProjectEntryTurn& operator=(const ProjectEntryTurn&) = delete;

private:
    ProjectLoader::LoadResults& mResults;
};

// The entry as the file stores it, for the objects of a mesh that could not be read: a save writes
// it back unchanged (or, when even that cannot be taken, refuses to write the project).
std::shared_ptr<const KeptMeshEntry> keptProjectMeshEntry(ZipDeserializer& reader, const std::string& entry)
{
    TarnZipFile::StoredContent stored;
    if (reader.readStoredEntry(entry, stored))
        return std::make_shared<const KeptMeshEntry>(std::move(stored));
    log::error("The mesh entry {} cannot be kept; the project cannot be saved with its objects", entry);
    return std::make_shared<const KeptMeshEntry>();
}

// Reads one mesh entry on a worker, straight into the graph of the mesh that the objects get. An
// entry that is not read, whatever the reason (damaged, past the limits, cancelled), is kept as
// stored.
void loadProjectMeshEntry(AsyncTask<void>& task, const std::string& path, const std::string& entry,
                          const ProjectFileLimits& limits, const std::shared_ptr<ProjectLoader::LoadResults>& results)
{
    const ProjectEntryTurn turn(*results);
    const auto stopped = [&task] { return task.isCancelled() || task.isStopped(); };
    ZipDeserializer reader(path, limits);
    const bool opened = reader.open();
    const auto keep = [&] {
        auto kept = opened ? keptProjectMeshEntry(reader, entry) : std::make_shared<const KeptMeshEntry>();
        const std::lock_guard guard(results->lock);
        results->unreadable[task.name()] = std::move(kept);
    };
    if (!opened) {
        keep();
        task.fail("Decompression error:" + entry);
        return;
    }
    if (stopped()) {
        keep();
        task.finish();
        return;
    }
    std::string bytes;
    switch (reader.readMeshEntry(entry, bytes, stopped)) {
    case TarnZipFile::ReadResult::Read:
        break;
    case TarnZipFile::ReadResult::Stopped:
        keep();
        task.finish();
        return;
    case TarnZipFile::ReadResult::TooLarge:
        keep();
        task.fail("The mesh entry " + entry + " inflates to more than the limit of " +
                  std::to_string(limits.meshEntryBytes) + " bytes.");
        return;
    case TarnZipFile::ReadResult::Unreadable:
        keep();
        task.fail("Decompression error:" + entry);
        return;
    }
    auto mesh = std::make_shared<_3d::GraphMesh<float>>();
    const ThreeMfGraphRead read =
        readThreeMfGraph(bytes, *mesh->writableGraph(), ThreeMfReadBounds{limits.meshEntryBytes, stopped});
    if (read != ThreeMfGraphRead::Read) {
        mesh.reset();
        std::string().swap(bytes);
        keep();
        if (read == ThreeMfGraphRead::Stopped)
            task.finish();
        else if (read == ThreeMfGraphRead::TooLarge)
            task.fail("The mesh entry " + entry + " holds parts that inflate to more than the limit of " +
                      std::to_string(limits.meshEntryBytes) + " bytes.");
        else
            task.fail("The mesh entry " + entry + " cannot be read.");
        return;
    }
    {
        std::lock_guard guard(results->lock);
        results->meshes[task.name()] = std::move(mesh);
    }
    task.onReportProgress(1.0);
    task.finish();
}

} // namespace

ProjectLoader::ProjectLoader(ApplicationServices& services, AsyncTaskManager& taskManager, QObject* parent)
    : QObject(parent), mServices(services), mTaskManager(taskManager)
{
}

ProjectLoader::~ProjectLoader()
{
    disconnectLoad();
}

void ProjectLoader::connectLoad()
{
    mDoneConnection = connect(&mTaskManager, &AsyncTaskManager::sTaskDone, this,
                              &ProjectLoader::onAsyncTaskDone_LoadMesh);
    mErrorConnection = connect(&mTaskManager, &AsyncTaskManager::sTaskError, this,
                               &ProjectLoader::onAsyncTaskError_LoadMesh);
}

void ProjectLoader::disconnectLoad()
{
    disconnect(mDoneConnection);
    disconnect(mErrorConnection);
}

void ProjectLoader::showError(const QString& title, const QString& text)
{
    log::error("{} {}", title.toStdString(), text.toStdString());
    MessagePopupParams params;
    params.setTitle(title);
    params.setMessage(text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>")));
    params.setButtonTexts({QStringLiteral("OK")});
    params.setImportantButtonIndex(0);
    mServices.showGeneralMessagePopup(params.title(), params.message(), &params);
}

bool ProjectLoader::refuseWhileBusy()
{
    if (!mLoading && !mSaving)
        return false;
    showError(QStringLiteral("Project busy"),
              mLoading ? QStringLiteral("A project is being loaded. Please wait until it has finished.")
                       : QStringLiteral("The project is being saved. Please wait until it has finished."));
    return true;
}

std::unordered_map<std::uint32_t, ProjectObject*> ProjectLoader::objectsById() const
{
    std::unordered_map<std::uint32_t, ProjectObject*> objects;
    for (ProjectObject* object : mServices.projectHandler().flattenAllProjects())
        objects.emplace(object->uid(), object);
    return objects;
}

// Loading ----------------------------------------------------------------------------------------

bool ProjectLoader::startLoadingAsync(const std::string& path, bool autoLoadedProject)
{
    if (path.empty() || refuseWhileBusy())
        return false;

    mProjectPrinter = {};
    std::unique_ptr<LoadedProject> loaded;
    try {
        ZipDeserializer reader(path, mLimits);
        loaded = reader.readProject(mServices);
    } catch (const std::exception& error) {
        showError(QStringLiteral("Cannot load project file."),
                  projectLoaderFileName(path) + QStringLiteral("\n") + QString::fromStdString(error.what()));
        Q_EMIT projectLoaded(false, autoLoadedProject);
        return false;
    }

    // The file is good: it replaces the open project.
    mSuccess = true;
    mAutoLoadedProject = autoLoadedProject;
    mLoadPath = path;
    mObjectsWithoutMesh.clear();
    mFailureReasons.clear();
    mKept.clear();
    mServices.clipBoard().clear();
    mServices.undoEngine().clear();
    // The project tree follows the replaced project once, not once for every object the open one
    // destroys (a model of many open contours has one object per contour).
    mServices.emitTreeViewRequestPause(true);
    mServices.projectHandler().adoptProject(*loaded, path);
    // Names are read as stored, but copies on the trays that earlier versions named alike get names
    // of their own.
    for (const auto& [stored, given] : giveCopiesNamesOfTheirOwn(mServices.prepareProject()))
        spdlog::warn("Project file: another model shows the name \"{}\" of a copy on the trays; the copy is "
                     "named \"{}\"",
                     stored, given);
    mServices.emitTreeViewRequestPause(false);
    mServices.sequenceIdHandler().deserializeFromJson(loaded->registry);
    SettingsLoader::Messages settingMessages;
    if (AppSettings* settings = mServices.settings()) {
        settings->clearProjectImportedSettings();
        auto* settingsLoader = dynamic_cast<SettingsLoader*>(settings->archive());
        if (loaded->hasProfile && settingsLoader != nullptr) {
            settingMessages =
                settingsLoader->importSettingsPack(path, ProjectDocumentVersion, SettingImportOptions::Replace,
                                                   ZipEncryption::ZipPassword, SettingsLoader::PackContent::StrategiesOnly);
            for (const auto& [entry, message] : settingMessages)
                if (!message.empty())
                    spdlog::warn("Project strategy {}: {}", entry, message);
        }
        // The project's objects slice with the strategy the file brought.
        activateProjectStrategy(*settings);
    }
    mProjectPrinter = loaded->printer;
    // The remarks go out once this thread's part of the load is done: the popup that shows them
    // waits for the user, and must not find the load half set up (while meshes still load, the load
    // counts as running, so that no second load or save can begin meanwhile).
    const auto reportSettingMessages = [this, &settingMessages] {
        if (!settingMessages.empty())
            Q_EMIT projectSettingsImported(settingMessages);
    };

    const JsonDeserializer::MeshObjects meshes = std::move(loaded->meshes);
    loaded.reset();
    if (meshes.empty()) {
        onLoadingFinished(true);
        reportSettingMessages();
        return true;
    }

    mLoading = true;
    mResults = std::make_shared<LoadResults>(mEntriesReadAtOnce > 0 ? mEntriesReadAtOnce
                                                                   : projectLoaderEntriesAtOnce());
    connectLoad();
    AsyncTaskProgressBar& bar = mTaskManager.progressBar();
    bar.show(true, true, false, true, QStringLiteral("Loading project..."),
             QStringLiteral("Loading project (") + QFileInfo(QString::fromStdString(path)).completeBaseName()
                 + QStringLiteral(")"));
    bar.reportProgress(ProgressReport("Importing model", "start", 0.0, 0.0));
    for (const auto& [meshId, objects] : meshes) {
        const std::string name = LoadTaskPrefix + std::to_string(meshId);
        AsyncTask<void>* task = projectLoaderNameFree(mTaskManager, name) ? mTaskManager.createTask(name) : nullptr;
        if (task == nullptr) {
            log::error("The task {} is still running; its mesh is not loaded", name);
            mSuccess = false;
            addFailureReason("The mesh entry " + projectMeshEntryName(meshId) + " was not read: a task of its name still runs.");
            ZipDeserializer reader(path, mLimits);
            const auto kept = reader.open() ? keptProjectMeshEntry(reader, projectMeshEntryName(meshId))
                                            : std::make_shared<const KeptMeshEntry>();
            keepEntryFor(objects, kept);
            continue;
        }
        task->setProgressWhole(1.0);
        bar.connectToTask(task);
        mTasks[name] = TaskImportData{meshId, objects};
        task->onReportProgress(0.0);
        task->start([path, entry = projectMeshEntryName(meshId), limits = mLimits,
                     results = mResults](AsyncTask<void>& self) {
            loadProjectMeshEntry(self, path, entry, limits, results);
        });
    }
    if (mTasks.empty())
        onLoadingFinished(false);
    reportSettingMessages();
    return true;
}

void ProjectLoader::onAsyncTaskDone_LoadMesh(const QString& taskName, double /*progress*/)
{
    const std::string name = taskName.toStdString();
    const auto found = mTasks.find(name);
    if (found == mTasks.end())
        return;
    std::shared_ptr<_3d::GraphMesh<float>> mesh;
    {
        std::lock_guard guard(mResults->lock);
        if (auto taken = mResults->meshes.find(name); taken != mResults->meshes.end()) {
            mesh = std::move(taken->second);
            mResults->meshes.erase(taken);
        }
    }
    if (mesh == nullptr) {
        // Cancelled before its mesh was read: its objects keep the entry.
        mSuccess = false;
        addFailureReason("Loading was cancelled.");
        keepEntryFor(found->second.objects, takeKeptEntry(name));
    } else {
        const auto objects = objectsById();
        for (std::uint32_t id : found->second.objects) {
            const auto object = objects.find(id);
            if (object == objects.end())
                continue;
            ProjectObject* target = object->second;
            target->setMesh(mesh);
            target->setSelected(target->selected());
            if (target->objectType() == ProjectObjectType::Object)
                target->detectContours();
        }
        mServices.prepareProject().updateReferences();
    }
    removeTask(taskName);
}

void ProjectLoader::onAsyncTaskError_LoadMesh(const QString& taskName, const QString& message)
{
    const std::string name = taskName.toStdString();
    const auto found = mTasks.find(name);
    if (found == mTasks.end())
        return;
    mSuccess = false;
    log::error("{}: {}", name, message.toStdString());
    addFailureReason(message.toStdString());
    keepEntryFor(found->second.objects, takeKeptEntry(name));
    removeTask(taskName);
}

void ProjectLoader::addFailureReason(const std::string& reason)
{
    if (std::find(mFailureReasons.begin(), mFailureReasons.end(), reason) == mFailureReasons.end())
        mFailureReasons.push_back(reason);
}

std::shared_ptr<const KeptMeshEntry> ProjectLoader::takeKeptEntry(const std::string& taskName)
{
    std::shared_ptr<const KeptMeshEntry> kept;
    std::lock_guard guard(mResults->lock);
    if (auto taken = mResults->unreadable.find(taskName); taken != mResults->unreadable.end()) {
        kept = std::move(taken->second);
        mResults->unreadable.erase(taken);
    }
    return kept;
}

void ProjectLoader::keepEntryFor(const std::vector<std::uint32_t>& ids, const std::shared_ptr<const KeptMeshEntry>& kept)
{
    // A task that failed before it could say what it kept keeps nothing: a save then refuses to
    // write the objects rather than lose their mesh.
    const auto entry = kept != nullptr ? kept : std::make_shared<const KeptMeshEntry>();
    const auto objects = objectsById();
    for (std::uint32_t id : ids) {
        const auto object = objects.find(id);
        if (object == objects.end())
            continue;
        mObjectsWithoutMesh.push_back(object->second->name());
        mKept[id] = entry;
    }
}

void ProjectLoader::removeTask(const QString& taskName)
{
    if (mTasks.erase(taskName.toStdString()) != 0 && mTasks.empty())
        onLoadingFinished(mSuccess);
}

void ProjectLoader::onLoadingFinished(bool /*result*/)
{
    disconnectLoad();
    mLoading = false;
    mResults.reset();
    mServices.prepareProject().onProjectLoaded();
    if (!mObjectsWithoutMesh.empty()) {
        QString names;
        for (const std::string& name : mObjectsWithoutMesh)
            names += QStringLiteral("\n") + QString::fromStdString(name);
        QString reasons;
        for (const std::string& reason : mFailureReasons)
            reasons += QStringLiteral("\n") + QString::fromStdString(reason);
        showError(QStringLiteral("Cannot load project file."),
                  projectLoaderFileName(mLoadPath) + QStringLiteral("\nThe meshes of these objects could not be read:")
                      + names + (reasons.isEmpty() ? QString() : QStringLiteral("\n") + reasons)
                      + QStringLiteral("\nA save keeps their entries as they are in the file."));
    }
    Q_EMIT projectLoaded(mSuccess, mAutoLoadedProject);
}

// Saving -----------------------------------------------------------------------------------------

bool ProjectLoader::saveAs(const std::string& path)
{
    if (path.empty() || refuseWhileBusy())
        return false;
    mSaving = true;
    AsyncTask<void>* task =
        projectLoaderNameFree(mTaskManager, SaveTaskName) ? mTaskManager.createTask(SaveTaskName) : nullptr;
    if (task == nullptr) {
        mSaving = false;
        showError(QStringLiteral("Project busy"),
                  QStringLiteral("The project is being saved. Please wait until it has finished."));
        return false;
    }
    ProjectHandler& handler = mServices.projectHandler();
    auto content = std::make_shared<const ProjectFileContent>(
        ZipSerializer::collect(handler, mServices.sequenceIdHandler(), mKept, mServices.settings(), mWorkingStrategy));
    task->setProgressWhole(1.0);
    AsyncTaskProgressBar& bar = mTaskManager.progressBar();
    bar.show(true, true, false, false, QStringLiteral("Saving project..."), QString());
    bar.connectToTask(task);

    bool ended = false;
    bool written = false;
    QString failure;
    QEventLoop loop;
    const QString taskName = QString::fromLatin1(SaveTaskName);
    connect(&mTaskManager, &AsyncTaskManager::sTaskDone, &loop, [&](const QString& name, double) {
        if (name != taskName)
            return;
        ended = true;
        written = true;
        loop.quit();
    });
    connect(&mTaskManager, &AsyncTaskManager::sTaskError, &loop, [&](const QString& name, const QString& message) {
        if (name != taskName)
            return;
        ended = true;
        failure = message;
        loop.quit();
    });
    task->start([path, content, limits = mLimits](AsyncTask<void>& self) {
        ZipSerializer writer(path);
        self.onReportProgress(0.1);
        std::string reason;
        const auto progress = [&self](std::size_t done, std::size_t total) {
            self.onReportProgress(0.1 + 0.9 * double(done) / double(total));
        };
        if (!writer.write(*content, progress, reason, limits)) {
            self.fail("Error saving project. " + reason);
            return;
        }
        self.onReportProgress(1.0);
        self.finish();
    });
    if (!ended)
        loop.exec();
    // The loop also ends when the application quits (Qt ends every loop of the thread then, and
    // starts none again): the save still runs to its end, so the file is the new one or the old
    // one, never half of it. Events go on being handled meanwhile, the task's end among them.
    if (!ended) {
        log::info("Waiting for the project save to end");
        QTimer wake;
        wake.start(50);
        while (!ended)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    mSaving = false;
    if (written) {
        handler.setProjectPath(path);
        log::info("Project saved: {}", path);
    } else {
        showError(QStringLiteral("Error saving project."),
                  projectLoaderFileName(path) + QStringLiteral("\n") + failure);
    }
    Q_EMIT projectSaved(written, QString::fromStdString(path));
    return written;
}

bool ProjectLoader::save()
{
    return saveAs(mServices.projectHandler().projectPath());
}

bool ProjectLoader::saveAsBlocking_debug(const std::string& path)
{
    if (path.empty()) {
        log::info("Invalid path when saving debug project before slice");
        return false;
    }
    try {
        const ProjectFileContent content = ZipSerializer::collect(
            mServices.projectHandler(), mServices.sequenceIdHandler(), mKept, mServices.settings(), mWorkingStrategy);
        ZipSerializer writer(path);
        std::string reason;
        if (!writer.write(content, {}, reason, mLimits))
            throw std::runtime_error(reason);
    } catch (...) {
        log::info("Error when saving debug project before slice");
        return false;
    }
    log::info("Saved debug project before slice. [{}]", path);
    return true;
}

} // namespace tarn::app
