#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "tarnAppCore/project/ProjectSerialization.h"
#include "tarnAppCore/settings/ProjectPrinterRecord.h"

namespace tarn::app {

class DesignProject;
class PrepareProject;
class ProjectBase;

// The version every project document is written with.
inline constexpr const char* ProjectDocumentVersion = "1.2.0.125";

// Why a project document (or the file holding it) cannot be read; the text names the key or entry.
class ProjectFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Builds the JSON project document by visiting the project tree: the header, the design project
// under "CADProject" and the prepare project under "ManufacturingProject". Objects whose kind lies
// outside Printer, Reference, Group, Object, SupportArea and SupportVolume are not written, nor
// their subtrees. A reference is written only when the object it refers to is among the design
// objects written (referredIds), so that every written file reads back.
class JsonSerializer : public SerializerBase {
public:
    // The "MeshId" of an object: the id of the mesh entry that holds its mesh, or -1.
    using MeshIdOf = std::function<std::int64_t(const ProjectObject&)>;

    explicit JsonSerializer(MeshIdOf meshIdOf = {}, const std::unordered_set<std::uint32_t>* referredIds = nullptr);

    void serializeVersion();
    void serialize(const ProjectHandler& handler, const SequenceIdHandler& sequenceIdHandler) override;
    // "Printer": the record's "Name", "Id", "Manufacturer" and "ProductName"; nothing for an empty
    // record or a name longer than MaxProjectPrinterNameBytes (logged).
    void serializePrinter(const ProjectPrinterRecord& printer);
    // A page project as a project object; the prepare project adds "DefaultPrinterId".
    void serialize(const ProjectBase& page);
    void serialize(const ProjectObject& object) override;
    void serialize(const ProjectObjectReference& reference) override;
    void serialize(const PrinterObject& tray) override;

    // Whether objects of this kind are written.
    static bool serializable(const ProjectObject& object);
    // The node uid of the object's mesh when it is a mesh graph holding faces, else -1.
    static std::int64_t graphMeshId(const ProjectObject& object);

    nlohmann::json& value() { return mValue; }
    const nlohmann::json& value() const { return mValue; }
    // Pretty-printed with two blanks, UTF-8 as it is.
    void dump(std::ostream& stream) const;

    std::string mVersion = ProjectDocumentVersion;

private:
    void writeCommon(const ProjectObject& object);

    nlohmann::json mValue;
    MeshIdOf mMeshIdOf;
    const std::unordered_set<std::uint32_t>* mReferredIds;
};

// Reads a project document into page projects that are not on screen (the project loader adopts
// them once the whole document was read). Every value is checked: required keys, the JSON kind of
// every present key, finite transforms, references that name a design object read before; any
// failure throws ProjectFileError naming the place. Trays in a tree outside the prepare project
// and objects of kinds that are never written are skipped.
class JsonDeserializer : public DeserializerBase {
public:
    // From the stored "ModelId" to the object read for it.
    using ModelIds = std::unordered_map<std::uint32_t, ProjectObject*>;
    // From the stored "MeshId" to the node uids of the objects that use that mesh, in reading
    // order.
    using MeshObjects = std::map<std::int64_t, std::vector<std::uint32_t>>;

    JsonDeserializer() = default;
    explicit JsonDeserializer(nlohmann::json value);
    // A reader starting from a copy of the model ids of a reader before it (the prepare project
    // finds the design objects its references name).
    JsonDeserializer(nlohmann::json value, const ModelIds& modelIds);
    JsonDeserializer(const JsonDeserializer&) = delete;
    JsonDeserializer& operator=(const JsonDeserializer&) = delete;

    // Parses the stream as one JSON value; ProjectFileError with the parser's text on failure.
    void read(std::istream& stream);
    // The same for the document text at hand, read in place.
    void readText(std::string_view text);
    void deserializeVersion();
    // Reads the header into mProjectName and mProjectNameDefault and checks the registry lists
    // (the loader applies them once everything was read); the handler is left alone. Throws on a
    // bad header; answers true.
    bool deserialize(ProjectHandler& handler, SequenceIdHandler& sequenceIdHandler) override;
    void deserializeHeader(const SequenceIdHandler& registry);
    // "Printer"; an empty record when the document has none (files of earlier versions). A name
    // longer than MaxProjectPrinterNameBytes refuses the file (ProjectFileError).
    ProjectPrinterRecord deserializePrinter() const;
    // A page root and its tree; the prepare form then resolves the default tray.
    void deserializePage(ProjectBase& page);
    void deserializePage(PrepareProject& page);
    void deserialize(ProjectObject& object) override;
    void deserialize(ProjectObjectReference& reference) override;
    void deserialize(PrinterObject& tray) override;

    // The prepare project that the object belongs to; null, logged, when there is none.
    static PrepareProject* parentPrepareProject(ProjectObject& object);

    const nlohmann::json& value() const { return mNode != nullptr ? *mNode : mValue; }
    const ModelIds& modelIds() const { return *mIds; }
    const MeshObjects& meshObjects() const { return *mMeshes; }
    const std::string& version() const { return mVersion; }
    // Where this reader's value sits in the document, for messages.
    std::string mPlace = "document";
    std::string mProjectName;
    bool mProjectNameDefault = false;

private:
    // A reader of one element of the document that records into the maps of the reader above.
    JsonDeserializer(const nlohmann::json& node, ModelIds& ids, MeshObjects& meshes);
    void readCommon(ProjectObject& object, bool isRoot);
    void readChildren(ProjectObject& object);

    nlohmann::json mValue;
    // The element read, when it is not mValue.
    const nlohmann::json* mNode = nullptr;
    std::string mVersion;
    ModelIds mModelIds;
    MeshObjects mMeshObjects;
    // The maps recorded into: this reader's own, or those of the reader of the whole page, so that
    // a large tree is read without copying them per object.
    ModelIds* mIds = &mModelIds;
    MeshObjects* mMeshes = &mMeshObjects;
};

} // namespace tarn::app
