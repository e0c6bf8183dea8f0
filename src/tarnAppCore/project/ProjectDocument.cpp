/*
 * Writes project pages as a tree of JSON objects and reads them back. The writer uses one
 * JsonSerializer per object and recurses through serializeTo, so each kind reaches its own
 * overload before the shared writeCommon. The reader parses the text, checks the header and then
 * reads the pages node by node, with child readers sharing one id table and one mesh table. The
 * design page has to be read before the prepare page, because references look up their design
 * objects in the id table. A malformed node ends in a ProjectFileError that names its place in the
 * tree.
 */
#include "tarnAppCore/project/ProjectDocument.h"

#include <cfloat>
#include <cmath>
#include <istream>
#include <iterator>
#include <limits>
#include <ostream>

#include "core/Assert.h"
#include "core/log.h"
#include "reflection/JsonLimits.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/ManuHelper.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectHandler.h"
#include "tarnAppCore/project/ProjectObjectReference.h"
#include "tarnAppCore/project/SelectionObject.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {

using nlohmann::json;

namespace {

// The kinds that are written into a project document.
constexpr auto DocumentKinds = ProjectObjectType(0xC1E);
// "DefaultPrinterId" when the prepare project has no default tray.
constexpr std::uint32_t NoDefaultTray = 0xFFFFFFFFu;

// Never returns, so the checks below can go on to use a value right after testing it.
[[noreturn]] void documentFail(const std::string& place, const std::string& text)
{
    throw ProjectFileError(place + ": " + text);
}

// The pointer leads into the document and is valid only while that JSON value stays in place. A
// missing key gives null; a key that holds a JSON null gives a pointer, and the type checks then
// reject it.
const json* documentMember(const json& object, const char* key)
{
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

const json& documentRequired(const json& object, const char* key, const std::string& place)
{
    const json* value = documentMember(object, key);
    if (value == nullptr)
        documentFail(place, std::string("the required key \"") + key + "\" is missing");
    return *value;
}

bool documentBool(const json& value, const char* key, const std::string& place)
{
    if (!value.is_boolean())
        documentFail(place, std::string("\"") + key + "\" is not a boolean");
    return value.get<bool>();
}

std::string documentString(const json& value, const char* key, const std::string& place)
{
    if (!value.is_string())
        documentFail(place, std::string("\"") + key + "\" is not a text");
    return value.get<std::string>();
}

// The parser stores non-negative integers as unsigned, so that case comes first:
// 9223372036854775808 is one past the largest signed value and would not survive the cast.
// Negative integers take the second path. 2.0 is refused, because the parser keeps it as a
// floating-point number.
std::int64_t documentInteger(const json& value, const char* key, const std::string& place)
{
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            documentFail(place, std::string("\"") + key + "\" is out of range");
        return static_cast<std::int64_t>(number);
    }
    if (!value.is_number_integer())
        documentFail(place, std::string("\"") + key + "\" is not an integer");
    return value.get<std::int64_t>();
}

// Accepts 0 to 4294967295. NoDefaultTray is the upper end of that range, so it passes here and is
// sorted out by the lookup that follows.
std::uint32_t documentId(const json& value, const char* key, const std::string& place)
{
    const std::int64_t number = documentInteger(value, key, place);
    if (number < 0 || number > static_cast<std::int64_t>(std::numeric_limits<std::uint32_t>::max()))
        documentFail(place, std::string("\"") + key + "\" is out of range");
    return static_cast<std::uint32_t>(number);
}

float documentFinite(const json& value, const std::string& key, const std::string& place)
{
    if (!value.is_number())
        documentFail(place, "\"" + key + "\" is not a number");
    const double number = value.get<double>();
    // Checked in double before the cast: 1e39 is a finite double but lies beyond the largest
    // float, which is about 3.4e38.
    if (!std::isfinite(number) || std::fabs(number) > double(FLT_MAX))
        documentFail(place, "\"" + key + "\" is not a finite number");
    return static_cast<float>(number);
}

// The fallback stands in for an absent key only; a key with a value of the wrong type still fails.
bool documentOptionalBool(const json& object, const char* key, bool fallback, const std::string& place)
{
    const json* value = documentMember(object, key);
    return value == nullptr ? fallback : documentBool(*value, key, place);
}

std::string documentOptionalString(const json& object, const char* key, const std::string& place)
{
    const json* value = documentMember(object, key);
    return value == nullptr ? std::string() : documentString(*value, key, place);
}

// Column first, then row: the y part of the translation is column 3, row 1, and so has the key
// "m31".
std::string documentKey(int column, int row)
{
    return "m" + std::to_string(column) + std::to_string(row);
}

// The object's own words for messages: its name where it has a readable one.
std::string documentPlaceOf(const std::string& parent, const json& element, std::size_t index)
{
    std::string place = parent + " > Children[" + std::to_string(index) + "]";
    if (const json* name = element.is_object() ? documentMember(element, "Name") : nullptr; name && name->is_string())
        place += " \"" + name->get<std::string>() + "\"";
    return place;
}

} // namespace

// Writer --------------------------------------------------------------------------------------

JsonSerializer::JsonSerializer(MeshIdOf meshIdOf, const std::unordered_set<std::uint32_t>* referredIds)
    : mMeshIdOf(std::move(meshIdOf)), mReferredIds(referredIds)
{
}

bool JsonSerializer::serializable(const ProjectObject& object)
{
    // writeCommon leaves out a child that fails this test together with everything below it.
    return matchesKinds(object.objectType(), DocumentKinds);
}

std::int64_t JsonSerializer::graphMeshId(const ProjectObject& object)
{
    // The cast gives null for an object without a mesh as well as for another class of mesh. Both
    // give -1, as does a graph without faces, and readCommon takes -1 to mean that there is no
    // mesh to attach.
    const auto* mesh = dynamic_cast<const _3d::GraphMesh<float>*>(object.mesh().get());
    if (mesh == nullptr || mesh->graph()->n_faces() == 0)
        return -1;
    return mesh->uid();
}

void JsonSerializer::serializeVersion()
{
    mValue["Version"] = mVersion;
}

void JsonSerializer::serialize(const ProjectHandler& handler, const SequenceIdHandler& sequenceIdHandler)
{
    mValue["ProjectName"] = handler.projectName();
    mValue["isProjectNameDefault"] = handler.isProjectNameDefault();
    mValue["sequenceIdHandler"] = sequenceIdHandler.serializeToJson();
}

void JsonSerializer::serializePrinter(const ProjectPrinterRecord& printer)
{
    // Without the key, deserializePrinter returns an empty record, so an empty printer reads back
    // as it was.
    if (printer.empty())
        return;
    // A file names only a printer it can be opened with again: one over the bound stays unnamed, as
    // in a file of an earlier version.
    if (printer.name.size() > MaxProjectPrinterNameBytes) {
        log::info("The project names no printer: the name of the printer is longer than {} bytes",
                  MaxProjectPrinterNameBytes);
        return;
    }
    mValue["Printer"] = json{{"Name", printer.name},
                             {"Id", printer.id},
                             {"Manufacturer", printer.manufacturer},
                             {"ProductName", printer.productName}};
}

void JsonSerializer::serialize(const ProjectBase& page)
{
    // The cast picks the overload for plain project objects; without it this call would choose the
    // same overload again and recurse without end.
    serialize(static_cast<const ProjectObject&>(page));
    if (const auto* prepare = dynamic_cast<const PrepareProject*>(&page)) {
        const PrinterObject* tray = prepare->defaultPrinter();
        // This is the same uid that writeCommon stores as the tray's ModelId, which is how the
        // reader finds the tray again.
        mValue["DefaultPrinterId"] = tray != nullptr ? tray->uid() : NoDefaultTray;
    }
}

void JsonSerializer::serialize(const ProjectObject& object)
{
    writeCommon(object);
}

void JsonSerializer::serialize(const ProjectObjectReference& reference)
{
    const ProjectObject* referred = reference.referredObject();
    // Without a set of referred ids, only a lost referred object keeps the reference from being
    // written.
    if (referred == nullptr || (mReferredIds != nullptr && mReferredIds->count(referred->uid()) == 0)) {
        // It would name no design object of the file: a file that does not read back.
        spdlog::warn("The reference \"{}\" is not saved: the object it stands for is not part of the design page",
                  reference.name());
        // mValue is still null here, and the parent's writeCommon takes that as the sign to add no
        // child.
        return;
    }
    mValue["RefModelId"] = referred->uid();
    mValue["IsManualCopy"] = reference.isManualCopy();
    mValue["HasRemovedFlag"] = reference.hasRemovedFlag();
    writeCommon(reference);
}

void JsonSerializer::serialize(const PrinterObject& tray)
{
    mValue["isAutoDropEnabled"] = tray.autoDrop();
    mValue["isAutoPackingEnabled"] = tray.autoPacking();
    writeCommon(tray);
}

void JsonSerializer::writeCommon(const ProjectObject& object)
{
    mValue["Name"] = object.name();
    // A callback given to the constructor decides the mesh id of each object; graphMeshId is used
    // only when there is none.
    mValue["MeshId"] = mMeshIdOf ? mMeshIdOf(object) : graphMeshId(object);
    mValue["ModelId"] = object.uid();
    mValue["Visible"] = object.visible();
    mValue["Enabled"] = object.enabled();
    mValue["ProjectObjectType"] = static_cast<std::int64_t>(object.objectType());
    mValue["Selected"] = object.selected();
    mValue["Expanded"] = object.expanded();
    mValue["Strategy"] = object.strategy();
    mValue["ColorSetting"] = object.colorSetting();
    mValue["Role"] = object.role();
    mValue["Head"] = object.head();
    // Written only when true, since readCommon takes an absent key as false.
    if (object.generatedPillar())
        mValue["GeneratedPillar"] = true;

    json transformation = json::object();
    const auto& matrix = object.transform().rotationAndScale();
    const auto& translation = object.transform().translation();
    // Rotation and scale fill m00 to m22, the translation fills m30 to m32, and the fourth row is
    // 0, 0, 0, 1. An object moved by (10, 0, 5) gets m30 = 10, m31 = 0 and m32 = 5.
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row)
            transformation[documentKey(column, row)] = static_cast<double>(matrix[column][row]);
        transformation[documentKey(column, 3)] = 0.0;
        transformation[documentKey(3, column)] = static_cast<double>(translation[column]);
    }
    transformation["m33"] = 1.0;
    mValue["Transformation"] = std::move(transformation);

    json children = json::array();
    object.for_each_child([&](ProjectObject* child) {
        if (!serializable(*child))
            return;
        // A writer holds the value of a single node, so each child gets its own, with the same
        // mesh callback and the same set of referred ids.
        JsonSerializer writer(mMeshIdOf, mReferredIds);
        child->serializeTo(writer);
        if (!writer.mValue.is_null())
            children.push_back(std::move(writer.mValue));
    });
    mValue["Children"] = std::move(children);
}

void JsonSerializer::dump(std::ostream& stream) const
{
    // Names may contain bytes that are not valid UTF-8. The replace handler writes a substitute
    // character for them, where the default one would throw and end the save.
    stream << mValue.dump(2, ' ', false, json::error_handler_t::replace);
}

// Reader --------------------------------------------------------------------------------------

JsonDeserializer::JsonDeserializer(json value) : mValue(std::move(value)) {}

JsonDeserializer::JsonDeserializer(json value, const ModelIds& modelIds)
    : mValue(std::move(value)), mModelIds(modelIds)
{
}

// The node is pointed to and not copied, so the document has to outlive this reader. The tables
// are the parent's own, so whatever a child registers can be found by the nodes read after it.
JsonDeserializer::JsonDeserializer(const json& node, ModelIds& ids, MeshObjects& meshes)
    : mNode(&node), mIds(&ids), mMeshes(&meshes)
{
}

void JsonDeserializer::read(std::istream& stream)
{
    const std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    readText(text);
}

void JsonDeserializer::readText(std::string_view text)
{
    try {
        // Errors of the JSON library are turned into ProjectFileError, so malformed text is
        // reported by the same type as a malformed node.
        mValue = parseJsonDocument(text);
    } catch (const json::exception& error) {
        throw ProjectFileError(std::string("the project document is not valid JSON: ") + error.what());
    }
    if (!mValue.is_object())
        throw ProjectFileError("the project document is not a JSON object");
}

void JsonDeserializer::deserializeVersion()
{
    // Cleared first, so that a document without a version leaves it empty and not at the value of
    // an earlier read.
    mVersion.clear();
    if (const json* version = documentMember(value(), "Version"))
        mVersion = documentString(*version, "Version", mPlace);
}

bool JsonDeserializer::deserialize(ProjectHandler& /*handler*/, SequenceIdHandler& sequenceIdHandler)
{
    // Failures leave as exceptions, so the result is true whenever this returns.
    deserializeHeader(sequenceIdHandler);
    return true;
}

// The registry stays unchanged: its parser runs over the three lists only to show that they can be
// read, and the entries are dropped. The project name and its default flag are kept in the reader.
void JsonDeserializer::deserializeHeader(const SequenceIdHandler& registry)
{
    if (!value().is_object())
        documentFail(mPlace, "not a JSON object");
    mProjectName = documentOptionalString(value(), "ProjectName", mPlace);
    mProjectNameDefault = documentOptionalBool(value(), "isProjectNameDefault", false, mPlace);
    const json& lists = documentRequired(value(), "sequenceIdHandler", mPlace);
    if (!lists.is_object())
        documentFail(mPlace, "\"sequenceIdHandler\" is not an object");
    // All three lists have to be present, though each may be empty.
    for (const char* key : {"Strategies", "Roles", "ObjectColors"}) {
        const json& list = documentRequired(lists, key, mPlace + " > sequenceIdHandler");
        if (!list.is_array())
            documentFail(mPlace + " > sequenceIdHandler", std::string("\"") + key + "\" is not an array");
        try {
            (void)registry.deserializeEntriesFromJson(list);
        } catch (const json::exception& error) {
            documentFail(mPlace + " > sequenceIdHandler > " + key, error.what());
        }
    }
}

ProjectPrinterRecord JsonDeserializer::deserializePrinter() const
{
    ProjectPrinterRecord printer;
    const json* stored = documentMember(value(), "Printer");
    // A document without a printer is valid and gives the empty record.
    if (stored == nullptr)
        return printer;
    const std::string place = mPlace + " > Printer";
    if (!stored->is_object())
        documentFail(mPlace, "\"Printer\" is not an object");
    printer.name = documentOptionalString(*stored, "Name", place);
    // The same bound as in serializePrinter, which leaves the printer out when its name is longer,
    // so a file written there passes this check.
    if (printer.name.size() > MaxProjectPrinterNameBytes)
        documentFail(place, "the printer's \"Name\" is longer than " + std::to_string(MaxProjectPrinterNameBytes) +
                                " bytes");
    printer.id = documentOptionalString(*stored, "Id", place);
    printer.manufacturer = documentOptionalString(*stored, "Manufacturer", place);
    printer.productName = documentOptionalString(*stored, "ProductName", place);
    return printer;
}

void JsonDeserializer::deserializePage(ProjectBase& page)
{
    // For a root, only the expanded state and the children are taken over. The other stored
    // values, such as the name and the transform, are checked but not applied.
    readCommon(page, true);
}

void JsonDeserializer::deserializePage(PrepareProject& page)
{
    readCommon(page, true);
    // The default tray is looked up after the tree is read, because the trays are created and
    // entered into the id table only by that read.
    PrinterObject* tray = nullptr;
    if (const json* stored = documentMember(value(), "DefaultPrinterId")) {
        const std::uint32_t id = documentId(*stored, "DefaultPrinterId", mPlace);
        if (const auto found = mIds->find(id); found != mIds->end()) {
            tray = dynamic_cast<PrinterObject*>(found->second);
            // The id table can also hold objects from outside this page, so a tray counts only if
            // it stands in this page's tree.
            if (tray != nullptr && !page.hasInSubTree(tray))
                tray = nullptr;
        }
    }
    // Reached when the key is missing, when the id is unknown, as NoDefaultTray normally is, or
    // when it names something other than a tray of this page. The first tray in walk order is
    // taken then, and a page without trays gets a null default.
    if (tray == nullptr) {
        page.for_each([&](ProjectObject* object) {
            if (tray == nullptr && object->objectType() == ProjectObjectType::Printer)
                tray = dynamic_cast<PrinterObject*>(object);
        });
    }
    page.setDefaultPrinter(tray);
}

void JsonDeserializer::deserialize(ProjectObject& object)
{
    readCommon(object, false);
}

void JsonDeserializer::deserialize(ProjectObjectReference& reference)
{
    // Both flags are optional and count as false when absent. They are set before readCommon,
    // which goes on to read the children.
    reference.setManualCopy(documentOptionalBool(value(), "IsManualCopy", false, mPlace));
    reference.setRemovedFlag(documentOptionalBool(value(), "HasRemovedFlag", false, mPlace));
    readCommon(reference, false);
}

void JsonDeserializer::deserialize(PrinterObject& tray)
{
    // Set before readCommon, so both settings are in place by the time the tray's children are
    // attached.
    tray.enableAutoDrop(documentOptionalBool(value(), "isAutoDropEnabled", false, mPlace));
    tray.enableAutoPacking(documentOptionalBool(value(), "isAutoPackingEnabled", false, mPlace));
    readCommon(tray, false);
}

PrepareProject* JsonDeserializer::parentPrepareProject(ProjectObject& object)
{
    auto* prepare = dynamic_cast<PrepareProject*>(object.parentProject());
    // A missing prepare project is reported but does not throw; readChildren then skips the
    // element that needed it.
    if (prepare == nullptr)
        reportAssertion("false", "Could not find prepare project in this tree.");
    return prepare;
}

// All values of the node are read and checked before the object is changed, so a bad value in the
// node itself leaves the object as it was. An error further down comes when this object is already
// filled in. The order matters when adding a field: check it above, apply it below.
void JsonDeserializer::readCommon(ProjectObject& object, bool isRoot)
{
    if (!value().is_object())
        documentFail(mPlace, "not a JSON object");
    // The object exists already and keeps the kind it was created with; the stored kind is only
    // checked for being present and an integer.
    const auto kind = ProjectObjectType(documentInteger(documentRequired(value(), "ProjectObjectType", mPlace),
                                                        "ProjectObjectType", mPlace));
    const std::string name = documentOptionalString(value(), "Name", mPlace);
    // An object without a stored ModelId is entered under 0.
    std::uint32_t modelId = 0;
    if (const json* stored = documentMember(value(), "ModelId"))
        modelId = documentId(*stored, "ModelId", mPlace);
    std::int64_t meshId = -1;
    if (const json* stored = documentMember(value(), "MeshId"))
        meshId = documentInteger(*stored, "MeshId", mPlace);
    const bool visible = documentBool(documentRequired(value(), "Visible", mPlace), "Visible", mPlace);
    const bool enabled = documentBool(documentRequired(value(), "Enabled", mPlace), "Enabled", mPlace);
    const bool selected = documentBool(documentRequired(value(), "Selected", mPlace), "Selected", mPlace);
    const bool expanded = documentBool(documentRequired(value(), "Expanded", mPlace), "Expanded", mPlace);
    const std::string strategy = documentOptionalString(value(), "Strategy", mPlace);
    const std::string colorSetting = documentOptionalString(value(), "ColorSetting", mPlace);
    const std::string role = documentOptionalString(value(), "Role", mPlace);
    std::int64_t head = -1;
    if (const json* stored = documentMember(value(), "Head")) {
        head = documentInteger(*stored, "Head", mPlace);
        // With -1 as the lower end and the largest int as the upper one, the cast to int further
        // down loses nothing.
        if (head < -1 || head > std::numeric_limits<int>::max())
            documentFail(mPlace, "\"Head\" is out of range");
    }
    const bool generatedPillar = documentOptionalBool(value(), "GeneratedPillar", false, mPlace);

    const json& transformation = documentRequired(value(), "Transformation", mPlace);
    if (!transformation.is_object())
        documentFail(mPlace, "\"Transformation\" is not an object");
    const std::string matrixPlace = mPlace + " > Transformation";
    float cells[4][4];
    // All sixteen cells have to be present and finite, although only twelve are used: the fourth
    // row, m03, m13, m23 and m33, is checked and then ignored.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            const std::string key = documentKey(column, row);
            cells[column][row] = documentFinite(documentRequired(transformation, key.c_str(), matrixPlace), key,
                                                matrixPlace);
        }
    // What the program computes from the stored numbers must be finite too: the scale of each axis
    // (the length of its column, in float) of entries near the largest float is not.
    for (int column = 0; column < 3; ++column) {
        // The length squares each entry in float, so the limit lies far below the largest float:
        // an entry of 2e19 squares to 4e38, which is already infinite.
        const glm::vec3 axis(cells[column][0], cells[column][1], cells[column][2]);
        if (!std::isfinite(glm::length(axis)))
            documentFail(matrixPlace, "the transform of \"" + name + "\" is too large: the scale of its axis " +
                                          std::to_string(column) + " is not a finite number");
    }

    // Children are optional, but a value of the wrong type is refused here, before the object is
    // changed.
    const json* children = documentMember(value(), "Children");
    if (children != nullptr && !children->is_array())
        documentFail(mPlace, "\"Children\" is not an array");

    (void)kind;
    (*mIds)[modelId] = &object;
    // The id is entered before the children are read, for roots too. If two nodes carry the same
    // ModelId, later lookups find the one read last.
    if (!isRoot) {
        // Several objects may share one mesh, so the table keeps a list for each mesh id. It holds
        // the uid the object has now, which need not be the stored ModelId. References are left
        // out even when a mesh id is stored for them.
        if (object.objectType() != ProjectObjectType::Reference && meshId != -1)
            (*mMeshes)[meshId].push_back(object.uid());
        object.setName(name);
        object.setVisible(visible);
        object.setEnabled(enabled);
        object.setSelected(selected);
        object.setExpanded(expanded);
        object.setColorSetting(colorSetting);
        object.setRole(role);
        object.setHead(static_cast<int>(head));
        // An empty or missing strategy does not overwrite the one the object already has.
        if (!strategy.empty())
            object.setStrategy(strategy);
        object.setGeneratedPillar(generatedPillar);
        const glm::vec3 translation(cells[3][0], cells[3][1], cells[3][2]);
        if (object.transform().translation() != translation)
            object.transform().setTranslation(translation);
        // glm indexes a matrix by column and then row, the same order as the cells, so nothing is
        // transposed. All nine entries are assigned below.
        glm::mat3 matrix;
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                matrix[column][row] = cells[column][row];
        object.transform().setRotationAndScale(matrix);
    } else {
        object.setExpanded(expanded);
    }
    if (children != nullptr)
        readChildren(object);
}

void JsonDeserializer::readChildren(ProjectObject& object)
{
    // readCommon calls this only after it has found the key and checked that it holds an array, so
    // at() does not throw here.
    const json& children = value().at("Children");
    std::size_t index = 0;
    for (const json& element : children) {
        // The index also advances for elements that are skipped, so a message gives the position
        // in the file, counted from 0. A third child named Cube adds > Children[2] "Cube" to the
        // place.
        const std::string place = documentPlaceOf(mPlace, element, index++);
        if (!element.is_object())
            documentFail(place, "not a JSON object");
        // The kind is read from the element before any object exists, because it decides which
        // class is created.
        const auto kind = ProjectObjectType(
            documentInteger(documentRequired(element, "ProjectObjectType", place), "ProjectObjectType", place));
        ProjectObject* child = nullptr;
        switch (kind) {
        case ProjectObjectType::Printer: {
            PrepareProject* prepare = parentPrepareProject(object);
            // Inside the switch, continue goes on to the next element of the array, so the tray is
            // skipped with everything below it.
            if (prepare == nullptr)
                continue;
            child = prepare->createNewTray(false, false, false);
            break;
        }
        case ProjectObjectType::Reference: {
            const std::uint32_t referredId =
                documentId(documentRequired(element, "RefModelId", place), "RefModelId", place);
            // Only nodes that have already been read can be found here.
            const auto found = mIds->find(referredId);
            PrepareProject* prepare = parentPrepareProject(object);
            if (prepare == nullptr)
                continue;
            // An id is also refused when it is known but belongs to something outside the design
            // page, such as a tray. Unlike the cases that skip an element, this one ends the whole
            // read.
            if (found == mIds->end() || found->second->parentProject() != &prepare->designProject())
                documentFail(place, "the reference names no design object (RefModelId " + std::to_string(referredId)
                                        + ")");
            child = prepare->createReferenceToObject(*found->second, &object);
            // The referred object is valid but cannot be used for a reference, so this element is
            // dropped with its children and the read goes on.
            if (child == nullptr) {
                spdlog::warn("{}: the object \"{}\" cannot be referred to; the reference is skipped", place,
                          found->second->name());
                continue;
            }
            break;
        }
        // These three kinds share the plain class and differ only in the kind that is set.
        case ProjectObjectType::Group:
        case ProjectObjectType::Object:
        case ProjectObjectType::SupportVolume:
            child = new ProjectObject();
            child->setObjectType(kind);
            break;
        // A support area needs its own class, so it cannot join the case above.
        case ProjectObjectType::SupportArea:
            child = new SelectionObject();
            child->setObjectType(kind);
            break;
        // Elements of other kinds are passed over with their subtrees and raise no error.
        default:
            continue;
        }
        // Attached before its content is read, because trays and references further down find
        // their prepare project through the parents of the object they are read into. The stored
        // name is set after this, in readCommon.
        child->setParent(&object);
        JsonDeserializer reader(element, *mIds, *mMeshes);
        // Set before the read starts, so that errors in the subtree carry the full path from the
        // root.
        reader.mPlace = place;
        // The child's own override picks the matching deserialize overload, which recurses into
        // readCommon for the next level.
        child->deserializeFrom(reader);
    }
}

} // namespace tarn::app
