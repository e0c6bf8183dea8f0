#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/DynamicArray.h"
#include "mesh/MeshGraph.h"
#include "tarnAppCore/files/TarnZipFile.h"
#include "tarnAppCore/project/KeptMeshEntry.h"
#include "tarnAppCore/project/ProjectDocument.h"

namespace tarn::app {

class AppSettings;
class ApplicationServices;
class DesignProject;
class PrepareProject;
class SlicerSettingParams;
class TarnZipFile;

// The entry names of a project file.
inline constexpr const char* ProjectDocumentEntry = "Project.mlp";
inline constexpr const char* ProjectProfileEntry = "slicer/[Project file embedded profile].json";
std::string projectMeshEntryName(std::int64_t meshId);

// How large the entries of a project file may inflate. A file from outside past them is refused
// before anything is read into memory; a save that would pass them is refused too, so that every
// file the program writes, it reads back.
struct ProjectFileLimits {
    // The document, as for the settings documents.
    std::uint64_t documentBytes = std::uint64_t(64) << 20;
    // One mesh entry (the 3MF package), and the parts inside it together: room for the package
    // the program writes for a scan of about 20 million triangles (16.8 million take 1.29 GB).
    std::uint64_t meshEntryBytes = std::uint64_t(3) << 29;
    // The mesh entries of a file together.
    std::uint64_t meshTotalBytes = std::uint64_t(4) << 30;
};

// One mesh entry of a save: a read-only share of the mesh's graph (edits afterwards give the mesh a
// copy of its own), or kept bytes.
struct ProjectMeshEntry {
    std::string name;
    // The first object that uses it, for messages.
    std::string objectName;
    std::shared_ptr<const MeshGraph<float>> graph;
    std::shared_ptr<const KeptMeshEntry> kept;
};

// Everything a save writes, taken from the project on the GUI thread: nothing of it points into
// the project tree, so a worker can encode and write it while the user goes on editing.
struct ProjectFileContent {
    // The embedded strategy's document text; empty when the active strategy is not a stored one.
    std::string profile;
    nlohmann::json document;
    std::vector<ProjectMeshEntry> meshes;
};

// Writes project files: a zip of the embedded strategy "slicer/[Project file embedded profile].json"
// (only when the active strategy is a stored setting), the document "Project.mlp" and one
// "<mesh id>.3mf" per distinct mesh, in that order, every entry deflated at level 1 and encrypted
// under the project password. The file is written beside the target and renamed into place, so a
// failed save leaves the previous file as it was.
class ZipSerializer : public SerializerBase {
public:
    // The projects's content, GUI thread. Meshes of the design, prepare and G-code pages are taken
    // in walk order (each object after its descendants), each distinct mesh once; an object
    // without a mesh graph that keeps the bytes of an unreadable entry takes those.
    static ProjectFileContent collect(const ProjectHandler& handler, const SequenceIdHandler& registry,
                                      const KeptMeshEntries& kept, AppSettings* settings,
                                      const SlicerSettingParams* workingStrategy);
    // The embedded strategy's document: the active strategy entry with the working parameters,
    // without its factory part, under the embedded name; empty when there is no active stored
    // strategy or it cannot be written (logged).
    static std::string profileDocument(AppSettings& settings, const SlicerSettingParams* workingStrategy);

    // Opens a new, empty archive for the path (nothing reaches the disk before write).
    explicit ZipSerializer(const std::string& path);
    ~ZipSerializer() override;
    ZipSerializer(const ZipSerializer&) = delete;
    ZipSerializer& operator=(const ZipSerializer&) = delete;

    // Encodes and writes the content; progress(k, n) on the calling thread as the mesh entries are
    // finished (k counts up to n). The mesh entries are encoded, deflated and encrypted on worker
    // threads of their own, one per processor the process may run on. False with the reason when
    // any entry or the file could not be written; the file at the path is then unchanged and no
    // temporary file is left. Any thread.
    // An entry that would pass the limits, or kept bytes that could not be taken, refuse the save
    // with a reason naming the object.
    bool write(const ProjectFileContent& content, const std::function<void(std::size_t, std::size_t)>& progress,
               std::string& reason, const ProjectFileLimits& limits = {});

    void serialize(const ProjectHandler& handler, const SequenceIdHandler& sequenceIdHandler) override;
    // Only whole projects: throws "Only whole project is serializable to a file.".
    void serialize(const ProjectObject& object) override;
    void serialize(const ProjectObjectReference&) override {}
    void serialize(const PrinterObject&) override {}

private:
    std::unique_ptr<TarnZipFile> mZip;
    std::string mPath;
    bool mOpen = false;
};

// A project read from a file into page projects of its own, not yet on screen.
struct LoadedProject {
    LoadedProject(ApplicationServices& services);
    ~LoadedProject();
    LoadedProject(const LoadedProject&) = delete;
    LoadedProject& operator=(const LoadedProject&) = delete;

    std::unique_ptr<DesignProject> design;
    std::unique_ptr<PrepareProject> prepare;
    std::string name;
    bool nameDefault = false;
    std::string version;
    nlohmann::json registry;
    // Stored mesh id to the node uids of the objects that use it, ascending ids.
    JsonDeserializer::MeshObjects meshes;
    bool hasProfile = false;
    // The printer the project was saved for; empty in files of earlier versions.
    ProjectPrinterRecord printer;
};

// Reads project files. readProject reads and checks the whole document on the calling (GUI)
// thread into a LoadedProject; the mesh entries are read afterwards, each by a reader of its own.
class ZipDeserializer : public DeserializerBase {
public:
    explicit ZipDeserializer(const std::string& path, const ProjectFileLimits& limits = {});
    ~ZipDeserializer() override;
    ZipDeserializer(const ZipDeserializer&) = delete;
    ZipDeserializer& operator=(const ZipDeserializer&) = delete;

    // Opens the archive for reading with the project password.
    bool open();
    void close();
    // The whole document, checked: ProjectFileError naming the reason when the file is no project
    // (no "Project.mlp": "Assertion failed [false] : Cannot load project file." is logged), an entry
    // cannot be decompressed ("Decompression error:" and its name), the document is not valid or a
    // "MeshId" has no entry, or an entry passes the limits (named with the limit).
    std::unique_ptr<LoadedProject> readProject(ApplicationServices& services);
    // The mesh entry, inflated within the limit of one mesh entry; stop is asked between chunks.
    TarnZipFile::ReadResult readMeshEntry(const std::string& name, std::string& out,
                                          const std::function<bool()>& stop);
    // The mesh entry as the file stores it, for writing back unchanged; false when it cannot be
    // taken.
    bool readStoredEntry(const std::string& name, TarnZipFile::StoredContent& out);
    // Copies the whole decompressed entry into the stream; false when there is no such entry or it
    // cannot be read.
    bool decompressEntry(const std::string& name, std::stringstream& stream);
    // The whole decompressed entry; false when there is none or it cannot be read.
    bool readEntry(const std::string& name, std::string& out);

    // The document reader's slots are not used on whole files: the loader adopts a LoadedProject.
    bool deserialize(ProjectHandler& handler, SequenceIdHandler& sequenceIdHandler) override;
    // Only whole projects: throws "Only whole project is deserializable from a file".
    void deserialize(ProjectObject& object) override;
    void deserialize(ProjectObjectReference&) override {}
    void deserialize(PrinterObject&) override {}

private:
    std::unique_ptr<TarnZipFile> mZip;
    std::string mPath;
    ProjectFileLimits mLimits;
};

} // namespace tarn::app
