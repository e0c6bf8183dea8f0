#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <QObject>
#include <QString>

#include "tarnAppCore/project/KeptMeshEntry.h"
#include "tarnAppCore/project/ProjectFileContainer.h"

namespace tarn::app {

class ApplicationServices;
class AsyncTaskManager;
class ProjectObject;
class SlicerSettingParams;

// Opens project files into the project and saves the project into them; the application's open,
// save and save-as commands call it. GUI thread.
//
// Loading reads and checks the whole document on the GUI thread into pages of its own; only when
// that succeeded does the open project give way to it (a bad file changes nothing and is reported
// in an error popup naming the file and the reason). Then one task "Task[LoadMesh]: <id>" per
// stored mesh id decompresses its entry and reads it into a mesh, a few tasks at a time (one per
// processor, at most four), each releasing the entry's bytes as soon as they are parsed; each
// finished task's mesh reaches the objects by their ids on the GUI thread, skipping objects
// deleted meanwhile. An entry that is not read for any reason (damaged, past the file limits, not a
// mesh, its task cancelled or not started) leaves its objects without a mesh: the load answers
// false, names them and the reasons, and those objects keep the entry as the file stores it, which
// the next save writes back byte for byte. The document and the entries are read within the file
// limits (ProjectFileLimits); a save that would pass them is refused, so every file saved reads back.
//
// Saving takes the document and copies of the meshes on the GUI thread; one task
// "Task[SaveProject]" encodes and writes them while the GUI thread turns its event loop, so the
// user may go on editing. The file is written beside the target and renamed into place: a failed
// save leaves the previous file as it was and is reported ("Error saving project." and the reason).
// A load or save asked for while one runs is refused with a message.
class ProjectLoader : public QObject {
    Q_OBJECT
public:
    static constexpr const char* SaveTaskName = "Task[SaveProject]";
    static constexpr const char* LoadTaskPrefix = "Task[LoadMesh]: ";

    ProjectLoader(ApplicationServices& services, AsyncTaskManager& taskManager, QObject* parent = nullptr);
    ~ProjectLoader() override;
    ProjectLoader(const ProjectLoader&) = delete;
    ProjectLoader& operator=(const ProjectLoader&) = delete;

    // The strategy being edited, written as the embedded strategy of saved files in place of the
    // stored active one (not owned; null: the stored one).
    void setWorkingStrategy(const SlicerSettingParams* strategy) { mWorkingStrategy = strategy; }
    // How many mesh entries a load reads at once; 0 (the default): one per processor the process
    // may run on, at most four.
    void setEntriesReadAtOnce(int count) { mEntriesReadAtOnce = count; }
    // How large the entries of the files it reads and writes may be.
    void setFileLimits(const ProjectFileLimits& limits) { mLimits = limits; }
    const ProjectFileLimits& fileLimits() const { return mLimits; }

    // Reads the document and starts the mesh tasks. False for an empty path, while a load or save
    // runs, and for a file that cannot be read (nothing changed; projectLoaded(false, ...) is
    // announced). True once the file's project is the open one; projectLoaded follows when the
    // last mesh has arrived (at once when there is none).
    bool startLoadingAsync(const std::string& path, bool autoLoadedProject);
    // Saves into the path and returns when the file is written or the save failed: whether the
    // file was written. On success the path becomes the project's path.
    bool saveAs(const std::string& path);
    // saveAs of the project's path; false when it has none.
    bool save();
    // Writes the project on the calling thread without task or popup, for diagnostics.
    bool saveAsBlocking_debug(const std::string& path);

    bool isLoading() const { return mLoading; }
    bool isSaving() const { return mSaving; }
    // What the last load left without a mesh: the objects' names.
    const std::vector<std::string>& objectsWithoutMesh() const { return mObjectsWithoutMesh; }
    const KeptMeshEntries& keptMeshEntries() const { return mKept; }
    // The printer the project of the last load was saved for; empty when its file names none.
    // (The load itself makes the strategy the file brought active, unless the active strategy
    // equals it; the printer is the application's to take up, as it may have to ask.)
    const ProjectPrinterRecord& projectPrinter() const { return mProjectPrinter; }

Q_SIGNALS:
    // A load has ended: with true when the document and every mesh were read.
    void projectLoaded(bool result, bool autoLoadedProject);
    // A save has ended.
    void projectSaved(bool result, QString path);
    // The strategy a loaded file brought along was imported: every imported entry's path with its
    // remark (empty when it came in without one). Sent once the load has started its mesh tasks.
    void projectSettingsImported(const std::map<std::string, std::string>& messages);

public:
    // What the mesh tasks of a load hand over to the GUI thread.
    struct LoadResults;

private:
    struct TaskImportData {
        std::int64_t meshId = -1;
        std::vector<std::uint32_t> objects;
    };

    void onAsyncTaskDone_LoadMesh(const QString& taskName, double progress);
    void onAsyncTaskError_LoadMesh(const QString& taskName, const QString& message);
    void removeTask(const QString& taskName);
    std::shared_ptr<const KeptMeshEntry> takeKeptEntry(const std::string& taskName);
    // Why meshes were not read, each once, for the popup at the end of the load.
    void addFailureReason(const std::string& reason);
    // The objects (by uid) keep the entry and are named as left without a mesh.
    void keepEntryFor(const std::vector<std::uint32_t>& ids, const std::shared_ptr<const KeptMeshEntry>& kept);
    void onLoadingFinished(bool result);
    void connectLoad();
    void disconnectLoad();
    bool refuseWhileBusy();
    void showError(const QString& title, const QString& text);
    std::unordered_map<std::uint32_t, ProjectObject*> objectsById() const;

    ApplicationServices& mServices;
    AsyncTaskManager& mTaskManager;
    const SlicerSettingParams* mWorkingStrategy = nullptr;
    int mEntriesReadAtOnce = 0;
    ProjectFileLimits mLimits;
    std::unordered_map<std::string, TaskImportData> mTasks;
    std::shared_ptr<LoadResults> mResults;
    std::string mLoadPath;
    bool mSuccess = false;
    bool mAutoLoadedProject = false;
    bool mLoading = false;
    bool mSaving = false;
    std::vector<std::string> mObjectsWithoutMesh;
    std::vector<std::string> mFailureReasons;
    KeptMeshEntries mKept;
    ProjectPrinterRecord mProjectPrinter;
    QMetaObject::Connection mDoneConnection;
    QMetaObject::Connection mErrorConnection;
};

} // namespace tarn::app
