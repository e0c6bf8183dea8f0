/*
 * Saves a project as a zip archive and reads it back. For a save, collect() turns the project tree
 * into a ProjectFileContent: the JSON document, the profile text and a list of distinct meshes.
 * write() then encodes, deflates and encrypts the meshes on worker threads, and adds the finished
 * entries to the archive on the calling thread. For a load, readProject() checks sizes, parses the
 * document and builds a detached LoadedProject, which deserialize() hands to the running program
 * once all of it was accepted. Document and archive are tied by the mesh id: the "MeshId" an
 * object stores also names the archive entry.
 */
#include "tarnAppCore/project/ProjectFileContainer.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "core/Assert.h"
#include "core/HardwareInfo.h"
#include "core/log.h"
#include "mesh/io/ThreeMfPlainWriter.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/files/PartedDeflate.h"
#include "tarnAppCore/files/TarnZipFile.h"
#include "tarnAppCore/files/ZipEncryption.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObjectReference.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/ProjectSettingsAdoption.h"
#include "tarnAppCore/settings/SettingsLoader.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"

namespace tarn::app {

using nlohmann::json;

// Writer and reader both build the name here, so id 42 is "42.3mf" on either side. readProject()
// also recognises mesh entries by this ending when it adds up their sizes, so a change to the
// ending has to be made there too.
std::string projectMeshEntryName(std::int64_t meshId)
{
    return std::to_string(meshId) + ".3mf";
}

namespace {

// Every "ModelId" of the document value, at any depth.
void collectDocumentModelIds(const json& value, std::unordered_set<std::uint32_t>& ids)
{
    // On a value that is not an object, find() answers end(), so odd elements are passed over
    // without a check of their kind.
    if (const auto id = value.find("ModelId"); id != value.end() && id->is_number_unsigned())
        ids.insert(id->get<std::uint32_t>());
    if (const auto children = value.find("Children"); children != value.end() && children->is_array())
        for (const json& child : *children)
            collectDocumentModelIds(child, ids);
}

// The deflate level of every entry of a project file, those deflated by the archive and the mesh
// entries deflated beforehand alike.
constexpr int ProjectDeflateLevel = 1;

// How many threads encode and deflate the mesh entries of a save: one per processor the process
// may run on, at most eight.
int projectSaveWorkers()
{
    // The lower bound matters too: a processor count of 0 still gives one worker, while 12 gives
    // 8.
    return std::clamp(usableProcessorCount(), 1, 8);
}

// The work items of a save, run by a few threads; an item may post further items. The first item
// that throws ends the run: the items not yet started are dropped and its message is the result.
class ProjectSaveWorkQueue {
public:
    // An urgent item goes before those waiting.
    void post(bool urgent, std::function<void()> item)
    {
        const std::lock_guard guard(mLock);
        // Urgent items posted in a row come out last first: after 0, 1, 2 the front of the queue
        // is 2. Items must therefore not rely on the order in which they were posted.
        if (urgent)
            mItems.push_front(std::move(item));
        else
            mItems.push_back(std::move(item));
        mWake.notify_one();
    }

    // Runs the items on threads of its own (on the calling thread when none can be started) until
    // none is left; the calling thread calls report now and then and once at the end. The first
    // failure's message, empty when every item ran.
    std::string run(int threads, const std::function<void()>& report)
    {
        std::vector<std::thread> workers;
        for (int i = 0; i < threads; ++i) {
            // A thread that cannot be started is no failure of the save. If the third of eight
            // fails to start, the two running ones do all the work; with none at all, work() runs
            // on the calling thread and report is called just once, at the end.
            try {
                workers.emplace_back([this] { work(); });
            } catch (const std::system_error&) {
                break;
            }
        }
        if (workers.empty()) {
            work();
        } else {
            std::unique_lock guard(mLock);
            // finished() is tested under the lock before each wait, so a change made while report
            // ran unlocked is seen here and not waited for.
            while (!finished()) {
                mChanged.wait(guard);
                // The lock is released during report, so that a slow progress callback does not
                // hold up workers that want to take or post items.
                guard.unlock();
                report();
                guard.lock();
            }
        }
        for (std::thread& worker : workers)
            worker.join();
        report();
        // Read without the lock, which is possible because every worker has been joined by now.
        return mFailure;
    }

private:
    // After a failure the queue itself no longer counts: an item still running may post more after
    // the queue was cleared, and those are never started. Without a failure an empty queue is not
    // enough, since a running item can still post.
    bool finished() const { return mFailed ? mRunning == 0 : mItems.empty() && mRunning == 0; }

    void work()
    {
        std::unique_lock guard(mLock);
        while (true) {
            // An idle thread stays while others are running, because their items may post new
            // ones. It leaves on a failure, or when the queue is empty and nothing runs.
            mWake.wait(guard, [this] { return mFailed || !mItems.empty() || mRunning == 0; });
            if (mFailed || mItems.empty())
                return;
            std::function<void()> item = std::move(mItems.front());
            mItems.pop_front();
            // Counted under the same lock that removed the item; otherwise finished() could see an
            // empty queue with nothing running while this item is about to start.
            ++mRunning;
            // Items run unlocked. Besides letting the threads work side by side, this is what
            // allows an item to call post(), which takes the same lock.
            guard.unlock();
            std::string failure;
            bool failed = false;
            try {
                item();
            } catch (const std::exception& error) {
                failed = true;
                failure = error.what();
            } catch (...) {
                failed = true;
            }
            // Destroys the closure and what it captured before the lock is taken again.
            item = nullptr;
            guard.lock();
            --mRunning;
            // The first failure is kept; later ones from items already running are dropped.
            if (failed && !mFailed) {
                mFailed = true;
                mFailure = failure.empty() ? std::string("A mesh entry cannot be written.") : failure;
                mItems.clear();
            }
            // All waiting threads are woken, not one: when the last item ends without posting,
            // each of them has to notice that it can return.
            mWake.notify_all();
            mChanged.notify_all();
        }
    }

    std::mutex mLock;
    // mWake is waited on by the workers, mChanged by the calling thread in run().
    std::condition_variable mWake;
    std::condition_variable mChanged;
    std::deque<std::function<void()>> mItems;
    // Items taken from the queue and not yet finished; guarded by mLock, as are the queue and the
    // failure fields.
    int mRunning = 0;
    bool mFailed = false;
    std::string mFailure;
};

} // namespace

// Writing ----------------------------------------------------------------------------------------

std::string ZipSerializer::profileDocument(AppSettings& settings, const SlicerSettingParams* workingStrategy)
{
    const std::string active = settings.slicerSettings.getActSettingName();
    const auto& entries = settings.slicerSettings.container();
    const auto found = entries.find(active);
    // No active strategy, or a name the container does not hold, gives an empty text, which
    // write() takes as "no profile entry".
    if (active.empty() || found == entries.end())
        return {};
    try {
        // The changes below are made to a copy, so the user's own strategy keeps its name, path
        // and base.
        SetEntry<SlicerSettingParams> copy = found->second;
        if (workingStrategy != nullptr)
            copy.setting = *workingStrategy;
        // Self-contained: the values are written whole, so a machine without the base reads it.
        copy.basePath.clear();
        copy.name = AppSettings::ProjectEmbeddedSettingName;
        copy.actPath = std::string(AppSettings::ProjectEmbeddedSettingName) + ".json";
        json document = SettingsLoader::exportedStrategyDocument(copy);
        if (!document.is_object())
            throw std::runtime_error("the strategy has no document form");
        document["name"] = copy.name;
        document["actPath"] = copy.actPath;
        return document.dump(2, ' ', false, json::error_handler_t::replace);
    } catch (...) {
        // The save goes on without a profile: the error is reported and the empty text makes
        // write() leave the entry out.
        reportAssertion("false", "Project: error while saving Slicer Profile");
        return {};
    }
}

ProjectFileContent ZipSerializer::collect(const ProjectHandler& handler, const SequenceIdHandler& registry,
                                          const KeptMeshEntries& kept, AppSettings* settings,
                                          const SlicerSettingParams* workingStrategy)
{
    ProjectFileContent content;
    if (settings != nullptr)
        content.profile = profileDocument(*settings, workingStrategy);

    // The mesh entries, in walk order over the three pages, each distinct mesh once.
    std::unordered_set<std::int64_t> written;
    // A live mesh graph decides the id first; the kept entry, found by the object's uid, is the
    // fallback for an object whose mesh is not at hand as a graph with faces. The result -1 means
    // no mesh entry.
    const auto entryIdOf = [&](const ProjectObject& object) -> std::int64_t {
        const std::int64_t id = JsonSerializer::graphMeshId(object);
        if (id != -1)
            return id;
        const auto found = kept.find(object.uid());
        return found != kept.end() ? std::int64_t(found->second->uid()) : -1;
    };
    for (const ProjectBase* page : handler.projects()) {
        page->for_each([&](ProjectObject* object) {
            if (!JsonSerializer::serializable(*object))
                return;
            const std::int64_t id = entryIdOf(*object);
            // insert() answers false for an id seen before. Two objects sharing the mesh 7 give
            // one entry "7.3mf", and both store 7 as their "MeshId".
            if (id == -1 || !written.insert(id).second)
                return;
            ProjectMeshEntry entry;
            entry.name = projectMeshEntryName(id);
            entry.objectName = object->name();
            // The same choice as in entryIdOf, so the entry's content comes from the source that
            // gave its id.
            if (JsonSerializer::graphMeshId(*object) != -1)
                entry.graph = object->mesh()->shareGraph();
            else
                entry.kept = kept.at(object->uid());
            content.meshes.push_back(std::move(entry));
        });
    }

    // An object refers to a mesh entry only when that entry is written.
    const auto meshIdOf = [&](const ProjectObject& object) -> std::int64_t {
        const std::int64_t id = entryIdOf(object);
        // Since -1 is never put into written, an object without a mesh also ends up with -1 here.
        return written.count(id) != 0 ? id : -1;
    };
    JsonSerializer header(meshIdOf);
    header.serializeVersion();
    header.serialize(handler, registry);
    if (settings != nullptr)
        header.serializePrinter(activePrinterRecord(*settings));
    JsonSerializer design(meshIdOf);
    design.serialize(static_cast<const ProjectBase&>(handler.designProject()));
    // The design page has to be serialized before the prepare page, whose references are filtered
    // by these ids. They are taken from the JSON just produced, so an object skipped by the
    // serializer does not count. The prepare serializer holds a pointer to the set, which must
    // therefore outlive it.
    std::unordered_set<std::uint32_t> designIds;
    collectDocumentModelIds(design.value(), designIds);
    JsonSerializer prepare(meshIdOf, &designIds);
    prepare.serialize(static_cast<const ProjectBase&>(handler.prepareProject()));
    content.document = std::move(header.value());
    content.document["CADProject"] = std::move(design.value());
    content.document["ManufacturingProject"] = std::move(prepare.value());
    return content;
}

ZipSerializer::ZipSerializer(const std::string& path) : mZip(std::make_unique<TarnZipFile>(path)), mPath(path)
{
    // A failed open does not throw here; write() checks mOpen and reports it as its reason.
    mOpen = mZip->openWrite(true, ProjectDeflateLevel);
    mZip->mPassword = ZipEncryption::ZipPassword;
}

ZipSerializer::~ZipSerializer()
{
    // Nothing unfinished reaches the disk: only a complete write() writes the file.
    mZip->discard();
}

bool ZipSerializer::write(const ProjectFileContent& content,
                          const std::function<void(std::size_t, std::size_t)>& progress, std::string& reason,
                          const ProjectFileLimits& limits)
{
    if (!mOpen) {
        reason = "The file " + mPath + " cannot be opened for writing.";
        return false;
    }
    // Bytes that are not valid UTF-8 are replaced, where the default handling would make dump()
    // throw. The size limit is checked on the finished text, before any work on the meshes starts.
    const std::string documentText = content.document.dump(2, ' ', false, json::error_handler_t::replace);
    if (documentText.size() > limits.documentBytes) {
        reason = "The project document would take " + std::to_string(documentText.size()) +
                 " bytes, more than the limit of " + std::to_string(limits.documentBytes) +
                 " bytes a project file may hold for it; the file was not written.";
        return false;
    }
    // Every entry within the limits, so that the file reads back.
    std::atomic<std::uint64_t> meshBytes{0};
    const auto admit = [&](const ProjectMeshEntry& mesh, std::uint64_t size) {
        if (size > limits.meshEntryBytes)
            throw std::runtime_error("The mesh of \"" + mesh.objectName + "\" would take " + std::to_string(size) +
                                     " bytes, more than the limit of " + std::to_string(limits.meshEntryBytes) +
                                     " bytes a project file may hold for one mesh; the file was not written.");
        // fetch_add returns the total before this mesh, so adding size again gives the total
        // including it. With a limit of 100 and meshes of 60 and 50 admitted by two threads at
        // once, whichever adds second sees 110 and throws.
        if (meshBytes.fetch_add(size) + size > limits.meshTotalBytes)
            throw std::runtime_error("The meshes would take more than the limit of " +
                                     std::to_string(limits.meshTotalBytes) +
                                     " bytes a project file may hold for all of them (reached at the mesh of \"" +
                                     mesh.objectName + "\"); the file was not written.");
    };
    // The mesh entries are encoded, deflated and encrypted on worker threads first; the archive's
    // write then only copies finished entries.
    const std::size_t meshCount = content.meshes.size();
    // These vectors get their full length before any thread starts and are not resized afterwards,
    // so workers handling different meshes use different slots and need no lock.
    std::vector<std::unique_ptr<PartedDeflate>> deflates(meshCount);
    std::vector<std::unique_ptr<std::atomic<std::size_t>>> partsLeft(meshCount);
    std::vector<TarnZipFile::DeflatedContent> deflated(meshCount);
    std::atomic<std::size_t> meshesDone{0};
    const std::string password = mZip->mPassword;
    ProjectSaveWorkQueue work;
    for (std::size_t i = 0; i < meshCount; ++i) {
        partsLeft[i] = std::make_unique<std::atomic<std::size_t>>(0);
        // The index is copied because the loop moves on; everything else is captured by reference
        // and must live until work.run() has returned and its threads are joined.
        work.post(false, [&, i] {
            const ProjectMeshEntry& mesh = content.meshes[i];
            if (mesh.kept != nullptr && mesh.kept->held == KeptMeshEntry::Held::Nothing) {
                throw std::runtime_error("The mesh of \"" + mesh.objectName +
                                         "\" could not be read from the file it came from and cannot be "
                                         "written back unchanged; the file was not written.");
            } else if (mesh.kept != nullptr && mesh.kept->held == KeptMeshEntry::Held::Stored) {
                // Written back as the file stored it: the archive's write only copies it.
                admit(mesh, mesh.kept->size());
                meshesDone.fetch_add(1);
                return;
            } else if (mesh.kept != nullptr) {
                admit(mesh, mesh.kept->size());
                // The view does not own the bytes, so the kept entry has to stay unchanged until
                // all its parts are compressed.
                deflates[i] = std::make_unique<PartedDeflate>(std::string_view(mesh.kept->bytes), ProjectDeflateLevel);
            } else if (mesh.graph != nullptr) {
                PlainThreeMfPackage package;
                try {
                    package = writePlainThreeMfPackage(*mesh.graph);
                } catch (const std::exception& error) {
                    throw std::runtime_error("The mesh " + mesh.name + " cannot be encoded: " + error.what());
                }
                // The encoded size is checked before deflating, so an oversized mesh costs no
                // compression work.
                admit(mesh, package.size);
                try {
                    deflates[i] = std::make_unique<PartedDeflate>(std::move(package.bytes), package.size, ProjectDeflateLevel);
                } catch (const std::exception& error) {
                    throw std::runtime_error("The mesh " + mesh.name + " cannot be encoded: " + error.what());
                }
            } else {
                // A mesh with no content counts as done, so that the progress can reach meshCount;
                // the archive loop below skips it as well.
                meshesDone.fetch_add(1);
                return;
            }
            // The parts go before the meshes not yet encoded, so that few encoded meshes wait at once.
            const std::size_t parts = deflates[i]->partCount();
            // The count must be stored before the first part is posted, since another thread may
            // finish a part and count it down at once.
            partsLeft[i]->store(parts);
            for (std::size_t part = 0; part < parts; ++part) {
                // i and part are copied because the closure that posts this item is destroyed as
                // soon as it returns, while the part may run later.
                work.post(true, [&, i, part] {
                    try {
                        deflates[i]->compressPart(part);
                        // fetch_sub returns the value before the subtraction. With three parts the
                        // threads get 3, 2 and 1 in whatever order they finish, and the one that
                        // gets 1 knows that all parts are compressed and puts the entry together.
                        if (partsLeft[i]->fetch_sub(1) != 1)
                            return;
                        deflated[i] = deflates[i]->finish();
                        deflates[i].reset();
                        TarnZipFile::encryptDeflated(deflated[i], password);
                    } catch (const std::exception& error) {
                        throw std::runtime_error("The mesh " + content.meshes[i].name +
                                                 " cannot be compressed: " + error.what());
                    }
                    meshesDone.fetch_add(1);
                });
            }
        });
    }
    std::size_t reported = 0;
    const std::string failure = work.run(projectSaveWorkers(), [&] {
        const std::size_t done = meshesDone.load();
        // Progress is called once per mesh even when several finished between two reports: going
        // from 2 to 5 gives calls for 3, 4 and 5. It runs on the thread that called write(), not
        // on the workers.
        for (; progress && reported < done; ++reported)
            progress(reported + 1, meshCount);
    });
    // No entry has been added to the archive at this point, and the destructor discards it.
    if (!failure.empty()) {
        reason = failure;
        return false;
    }

    const auto created = [&](const std::string& name, bool made) {
        if (!made)
            reason = "The entry " + name + " cannot be written.";
        return made;
    };
    if (!content.profile.empty() &&
        !created(ProjectProfileEntry, mZip->createEntry(ProjectProfileEntry, content.profile, true) != nullptr))
        return false;
    if (!created(ProjectDocumentEntry, mZip->createEntry(ProjectDocumentEntry, std::move(documentText), true) != nullptr))
        return false;
    // Entries are added in the order of content.meshes, whatever order the workers finished in.
    for (std::size_t i = 0; i < meshCount; ++i) {
        const ProjectMeshEntry& mesh = content.meshes[i];
        if (mesh.kept == nullptr && mesh.graph == nullptr)
            continue;
        if (mesh.kept != nullptr && mesh.kept->held == KeptMeshEntry::Held::Stored) {
            if (!created(mesh.name, mZip->createStoredEntry(mesh.name, mesh.kept->stored, true) != nullptr))
                return false;
            continue;
        }
        if (!created(mesh.name, mZip->createDeflatedEntry(mesh.name, std::move(deflated[i]), true) != nullptr))
            return false;
    }
    if (!mZip->close()) {
        reason = "The file " + mPath + " cannot be written.";
        return false;
    }
    return true;
}

void ZipSerializer::serialize(const ProjectHandler& handler, const SequenceIdHandler& sequenceIdHandler)
{
    // Without services there are no settings, so neither a profile nor a printer record is
    // written. No kept entries are passed either: an object whose mesh is not a graph with faces
    // is written without a mesh.
    ApplicationServices* services = ApplicationServices::instance();
    const ProjectFileContent content =
        collect(handler, sequenceIdHandler, {}, services != nullptr ? services->settings() : nullptr, nullptr);
    std::string reason;
    if (!write(content, {}, reason))
        throw std::runtime_error(reason);
}

void ZipSerializer::serialize(const ProjectObject& /*object*/)
{
    throw "Only whole project is serializable to a file.";
}

// Reading ----------------------------------------------------------------------------------------

LoadedProject::LoadedProject(ApplicationServices& services)
    : design(std::make_unique<DesignProject>(services)), prepare(std::make_unique<PrepareProject>(services, *design))
{
}

LoadedProject::~LoadedProject()
{
    // References go before the design objects they stand for.
    prepare.reset();
    design.reset();
}

ZipDeserializer::ZipDeserializer(const std::string& path, const ProjectFileLimits& limits)
    : mZip(std::make_unique<TarnZipFile>(path)), mPath(path), mLimits(limits)
{
}

ZipDeserializer::~ZipDeserializer()
{
    close();
}

bool ZipDeserializer::open()
{
    mZip->mPath = mPath;
    const bool opened = mZip->openRead();
    mZip->mPassword = ZipEncryption::ZipPassword;
    return opened;
}

void ZipDeserializer::close()
{
    mZip->close();
}

bool ZipDeserializer::decompressEntry(const std::string& name, std::stringstream& stream)
{
    return mZip->hasEntry(name) && mZip->decompressEntry(name, stream);
}

bool ZipDeserializer::readEntry(const std::string& name, std::string& out)
{
    // False covers both an absent entry and one that cannot be read; callers that need to tell
    // them apart have to ask hasEntry() first.
    return mZip->hasEntry(name) && mZip->readEntry(name, out);
}

TarnZipFile::ReadResult ZipDeserializer::readMeshEntry(const std::string& name, std::string& out,
                                                       const std::function<bool()>& stop)
{
    // The limit is a setting of the archive object and readProject() sets it to the document's
    // limit, so it is set anew for each mesh.
    mZip->setEntrySizeLimit(mLimits.meshEntryBytes);
    return mZip->readEntry(name, out, stop);
}

bool ZipDeserializer::readStoredEntry(const std::string& name, TarnZipFile::StoredContent& out)
{
    // Deflated data may take a little more room than it inflates to.
    return mZip->readStored(name, out, mLimits.meshEntryBytes + mLimits.meshEntryBytes / 64 + 65536);
}

std::unique_ptr<LoadedProject> ZipDeserializer::readProject(ApplicationServices& services)
{
    // A file that cannot be accepted is refused with ProjectFileError, and the running project is
    // not touched by this method: all results go into the LoadedProject.
    if (!open())
        throw ProjectFileError("the file is not a readable zip archive");
    if (!mZip->hasEntry(ProjectDocumentEntry)) {
        reportAssertion("false", "Cannot load project file.");
        throw ProjectFileError("the file holds no project document");
    }
    // The mesh entries' headers first: a file past the limits is refused before anything is
    // inflated.
    std::uint64_t meshBytes = 0;
    for (const std::string& name : mZip->entries("", false)) {
        // The length test comes first because size() - 4 would wrap around for a shorter name.
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".3mf") != 0)
            continue;
        const std::uint64_t size = mZip->declaredSize(name);
        if (size > mLimits.meshEntryBytes)
            throw ProjectFileError("the mesh entry " + name + " inflates to " + std::to_string(size) +
                                   " bytes, more than the limit of " + std::to_string(mLimits.meshEntryBytes) +
                                   " bytes for one mesh");
        meshBytes += size;
        // Checked after each addition, and each size was already held to the limit for one mesh,
        // so the sum exceeds the total limit by at most one entry before the file is refused.
        if (meshBytes > mLimits.meshTotalBytes)
            throw ProjectFileError("the mesh entries inflate to more than the limit of " +
                                   std::to_string(mLimits.meshTotalBytes) + " bytes for all meshes");
    }
    std::string text;
    mZip->setEntrySizeLimit(mLimits.documentBytes);
    switch (mZip->readEntry(ProjectDocumentEntry, text, {})) {
    case TarnZipFile::ReadResult::Read:
        break;
    case TarnZipFile::ReadResult::TooLarge:
        throw ProjectFileError(std::string("the project document ") + ProjectDocumentEntry +
                               " inflates to more than the limit of " + std::to_string(mLimits.documentBytes) +
                               " bytes");
    default:
        throw ProjectFileError(std::string("Decompression error:") + ProjectDocumentEntry);
    }

    auto loaded = std::make_unique<LoadedProject>(services);
    JsonDeserializer document;
    document.readText(text);
    // Swapping with an empty string gives the memory back, which clear() need not do; the parsed
    // value owns its own strings, so the text is no longer needed.
    std::string().swap(text);
    document.deserializeVersion();
    document.deserializeHeader(services.sequenceIdHandler());
    loaded->version = document.version();
    loaded->name = document.mProjectName;
    loaded->nameDefault = document.mProjectNameDefault;
    // The registry is stored, not applied: deserialize() gives it to the handler after the whole
    // file was read.
    loaded->registry = document.value().at("sequenceIdHandler");
    loaded->printer = document.deserializePrinter();

    const auto pageValue = [&](const char* key) -> const json& {
        const auto found = document.value().find(key);
        if (found == document.value().end())
            throw ProjectFileError(std::string("document: the required key \"") + key + "\" is missing");
        if (!found->is_object())
            throw ProjectFileError(std::string("document: \"") + key + "\" is not an object");
        return *found;
    };
    // Names are read as stored; the pages would otherwise rename objects as they arrive.
    loaded->design->setNameResolvingEnabled(false);
    loaded->prepare->setNameResolvingEnabled(false);
    JsonDeserializer design(pageValue("CADProject"));
    design.mPlace = "CADProject";
    design.deserializePage(static_cast<ProjectBase&>(*loaded->design));
    // The design page must be read first: the references of the prepare page name design objects,
    // which are looked up in the model ids passed here.
    JsonDeserializer prepare(pageValue("ManufacturingProject"), design.modelIds());
    prepare.mPlace = "ManufacturingProject";
    prepare.deserializePage(*loaded->prepare);

    // Every transform the pages hold, as the program computes with it (a reference's scale follows
    // its design object's), has finite axis scales and a finite place.
    const auto checkTransforms = [](const ProjectObject& page, const char* place) {
        page.for_each([place](ProjectObject* object) {
            const auto& transform = object->transform();
            const glm::vec3 scales = ProjectObjectReference::columnLengths(transform);
            const glm::vec3 at = transform.translation();
            // Stored values that are finite one by one can still overflow when combined: 1e30
            // times 1e30 is infinite in a float. That is why the computed scales and positions are
            // tested.
            for (int axis = 0; axis < 3; ++axis)
                if (!std::isfinite(scales[axis]) || !std::isfinite(at[axis]))
                    throw ProjectFileError(std::string("document: ") + place + ": the transform of \"" +
                                           object->name() + "\" is too large: it is not finite once applied");
        });
    };
    checkTransforms(*loaded->design, "CADProject");
    checkTransforms(*loaded->prepare, "ManufacturingProject");

    loaded->meshes = design.meshObjects();
    for (const auto& [id, objects] : prepare.meshObjects())
        loaded->meshes.emplace(id, objects);
    // Only the presence of the entries is checked here; their contents are not read.
    for (const auto& [id, objects] : loaded->meshes)
        if (!mZip->hasEntry(projectMeshEntryName(id)))
            throw ProjectFileError("the mesh entry " + projectMeshEntryName(id) + " is missing");
    loaded->hasProfile = mZip->hasEntry(ProjectProfileEntry);
    close();
    return loaded;
}

bool ZipDeserializer::deserialize(ProjectHandler& handler, SequenceIdHandler& sequenceIdHandler)
{
    ApplicationServices* services = ApplicationServices::instance();
    if (services == nullptr)
        return false;
    // Throws before the registry or the handler is changed, so a file that is refused leaves the
    // open project as it was. False is returned just for missing services.
    std::unique_ptr<LoadedProject> loaded = readProject(*services);
    sequenceIdHandler.deserializeFromJson(loaded->registry);
    handler.adoptProject(*loaded, mPath);
    return true;
}

void ZipDeserializer::deserialize(ProjectObject& /*object*/)
{
    throw "Only whole project is deserializable from a file";
}

} // namespace tarn::app
