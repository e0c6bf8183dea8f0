/*
 * Saves small projects through ProjectLoader, reopens the archives entry by entry, and loads them
 * again to check that what comes back matches what was there. ProjectFile builds the common
 * project; its base fixture supplies the services, the loader, the answering popup and the
 * temporary folder. Bad and unusual files come from the same route: save a good file, read its
 * entries, edit the bytes or the JSON, write them back as an archive and load that. Loads run
 * partly on the event loop, so tests either wait for the announced result or act on the project in
 * between. A load replaces the objects, so they are looked up by name again afterwards.
 */
#include <csignal>
#include <sstream>
#include <thread>

#include <sys/resource.h>

#include <QDir>
#include <QTimer>

#include "ProjectFileSupport.h"
#include "mesh/io/ThreeMfPlainReader.h"
#include "mesh/io/ThreeMfPlainWriter.h"
#include "tarnAppCore/project/ProjectDocument.h"
#include "tarnAppCore/project/ProjectFileContainer.h"
#include "slicer/areas/AreaProcessorTypes.h"
#include "slicer/printer/PrinterModelTypes.h"
#include "tarnAppCore/bindings/AppValueTypes.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/settings/SettingsLoader.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"
#include "tarnAppCore/settings/StrategyFactoryHooks.h"
#include "tarnAppCore/strategies/StrategyFactoryInstallation.h"

namespace tarn::test {
namespace {

using nlohmann::json;

// Adds a project with known contents to the fixture. The project holds three distinct meshes for
// four objects that own one (Left and Right share), which is where the mesh and entry counts in
// the tests come from.
class ProjectFile : public ProjectFileFixture {
protected:
    // Design objects "Left" and "Right" sharing one cube, "Tall" with a mesh of its own and an
    // empty group "Bin"; references to all of them on the default tray, a second tray holding a
    // pillar the tool made.
    void buildProject()
    {
        // A name that is not the default one, so both the text and its flag have something to show
        // in the document.
        services.projectHandler().setProjectName("Bench work");
        services.projectHandler().setProjectNameDefault(false);
        left = addDesignObject("Left", nullptr, glm::vec3(0.1f, 2.0f, -3.0f));
        right = addDesignObject("Right", nullptr, glm::vec3(20.0f, 0.0f, 0.0f));
        // Shares the mesh itself, not a copy. The uid is then the same for both objects, and a
        // save writes one entry for the two.
        right->setMesh(left->mesh());
        prepare.updateReferences();
        tall = addDesignObject("Tall", nullptr, glm::vec3(-20.0f, 0.0f, 0.0f));
        // Replaces the mesh Tall was created with by one with its own uid, which gives it its own
        // entry in the archive.
        tall->setMesh(cuboidMesh(5.0f, 30.0f, 5.0f));
        prepare.updateReferences();
        // Strategy and head are set away from their defaults so that a round trip has to carry
        // them; a file without these keys loads a head of -1.
        tall->setStrategy("Fine");
        tall->setHead(1);
        app::PrinterObject* second = prepare.createNewTray(false, false, false);
        ProjectObject* pillar = makeObject("Pillar", second);
        pillar->setMesh(cuboidMesh(2.0f, 40.0f, 2.0f));
        // Marks the pillar as made by the tool; the mark is written as "GeneratedPillar" and must
        // survive a load.
        pillar->setGeneratedPillar(true);
        second->enableAutoPacking(false);
        // Lets queued work finish before a test saves or takes a dump of the project.
        turnEventLoop();
    }

    // Opens and decrypts the archive again on each call, so it shows what is on disk now. If the
    // entry is missing, entryOf gives an empty text and the parse throws, which ends the test.
    json documentOf(const std::string& path)
    {
        return json::parse(entryOf(projectEntries(path), "Project.mlp"));
    }

    // Set by buildProject and not owned here. They point into the open project, so they must not
    // be used once a load has replaced it or the object has been removed.
    ProjectObject* left = nullptr;
    ProjectObject* right = nullptr;
    ProjectObject* tall = nullptr;
};

// Checks the layout of the archive: the document first, then one entry per mesh uid in the order
// the meshes are first met, and no leftovers when the same path is saved with less in it.
TEST_F(ProjectFile, EntriesComeInOrderWithOneEntryPerDistinctMesh)
{
    buildProject();
    // A group has no mesh, so it adds no entry, but it must still appear in the document.
    ProjectObject* group = makeObject("Bin", &design, ProjectObjectType::Group);
    (void)group;
    const std::string path = pathOf("work.mlp");
    ASSERT_TRUE(loader.saveAs(path));
    EXPECT_EQ(services.projectHandler().projectPath(), path);

    // Mesh entries are named after the uid, so a mesh with uid 12 is stored as "12.3mf".
    const std::string shared = std::to_string(left->mesh()->uid()) + ".3mf";
    const std::string own = std::to_string(tall->mesh()->uid()) + ".3mf";
    const auto entries = projectEntries(path);
    // Four entries: the document, the mesh Left and Right share, Tall's mesh and the pillar's
    // mesh. The assertion must come before the indexing below, which would run past the end of a
    // shorter list.
    ASSERT_EQ(entryNames(entries).size(), 4u);
    EXPECT_EQ(entries[0].first, "Project.mlp");
    EXPECT_EQ(entries[1].first, shared);
    EXPECT_EQ(entries[2].first, own);

    const json document = json::parse(entries[0].second);
    // Returns a copy of the child with that name, or a null value if there is none; looking up a
    // key in the null value then gives null and fails the comparison rather than ending the test.
    const auto child = [&](const std::string& name) {
        for (const json& object : document["CADProject"]["Children"])
            if (object["Name"] == name)
                return object;
        return json();
    };
    EXPECT_EQ(child("Left")["MeshId"], left->mesh()->uid());
    EXPECT_EQ(child("Right")["MeshId"], left->mesh()->uid());
    // An object without a mesh is written with the id -1, not without the key.
    EXPECT_EQ(child("Bin")["MeshId"], -1);

    // Saved over with less: only the new entries remain.
    ProjectObjectSet gone{tall};
    // Tall was the sole design object using its mesh, so the next save must drop that entry: four
    // entries become three.
    operations.removeObjects(gone);
    turnEventLoop();
    ASSERT_TRUE(loader.save());
    EXPECT_EQ(entryNames(projectEntries(path)).size(), 3u);
    EXPECT_TRUE(entryOf(projectEntries(path), own).empty());
    // The temporary name used while saving must be gone after a successful save.
    EXPECT_FALSE(QDir(folder.path()).entryList(QDir::Files).contains("work.mlp.tmp"));
}

// Pins the values and spellings in the document that other readers of the format depend on:
// header, matrix keys, object kinds and the value that stands for no default tray.
TEST_F(ProjectFile, TheDocumentHoldsHeaderTransformsAndTheKindsThatAreWritten)
{
    buildProject();
    // A preview object is never written.
    ProjectObject* preview = makeObject("Preview", left, ProjectObjectType::PhantomObject);
    (void)preview;
    const std::string path = pathOf("doc.mlp");
    ASSERT_TRUE(loader.saveAs(path));
    const std::string text = entryOf(projectEntries(path), "Project.mlp");
    const json document = json::parse(text);

    EXPECT_EQ(document["Version"], "1.2.0.125");
    EXPECT_EQ(document["ProjectName"], "Bench work");
    EXPECT_EQ(document["isProjectNameDefault"], false);
    EXPECT_TRUE(document["sequenceIdHandler"]["Strategies"].is_array());
    EXPECT_TRUE(document["CADProject"]["Children"].is_array());
    EXPECT_EQ(document["ManufacturingProject"]["DefaultPrinterId"], defaultTray().uid());

    // Children are written in the order they were created, so index 0 is Left.
    const json& leftObject = document["CADProject"]["Children"][0];
    EXPECT_EQ(leftObject["Name"], "Left");
    EXPECT_TRUE(leftObject["Children"].empty()) << "the preview is not written";
    const json& matrix = leftObject["Transformation"];
    // The translation 0.1f is a float, and widened to double it is 0.10000000149011612. Writing
    // all these digits, not a rounded 0.1, is what lets a load get the very same float back; the
    // text search below checks the digits themselves.
    EXPECT_EQ(matrix["m30"].get<double>(), double(0.1f));
    EXPECT_NE(text.find("0.10000000149011612"), std::string::npos);
    // The x translation sits in m30, so the first digit is the column, as in glm's m[3][0]. The
    // fourth element of each axis column is therefore 0 and m33 is 1.
    for (const char* key : {"m03", "m13", "m23"})
        EXPECT_EQ(matrix[key].get<double>(), 0.0) << key;
    EXPECT_EQ(matrix["m33"].get<double>(), 1.0);
    EXPECT_EQ(matrix["m00"].get<double>(), 1.0);

    // References name their design object; the pillar carries the tool's mark.
    const json& trays = document["ManufacturingProject"]["Children"];
    ASSERT_EQ(trays.size(), 2u);
    // A reference stores the uid of its design object, which must be the id written for that
    // object in the same document.
    EXPECT_EQ(trays[0]["Children"][0]["RefModelId"], left->uid());
    EXPECT_EQ(trays[0]["Children"][0]["ProjectObjectType"], 4);
    EXPECT_EQ(trays[1]["Children"][0]["GeneratedPillar"], true);
    EXPECT_EQ(trays[1]["isAutoPackingEnabled"], false);

    // A prepare project without a default tray.
    app::PrepareProject empty(services, design);
    // Serialized by itself through the base class, without an archive. With no default tray the id
    // is 4294967295, the largest unsigned 32-bit value, whereas a missing mesh is written as -1.
    app::JsonSerializer writer;
    writer.serialize(static_cast<const app::ProjectBase&>(empty));
    EXPECT_EQ(writer.value()["DefaultPrinterId"], 4294967295u);
}

// Runs the full round trip. The first document and the second cannot be compared as they are,
// because a load hands out new ids; both are renumbered first, and the meshes are compared by
// their geometry.
TEST_F(ProjectFile, SaveLoadSaveGivesTheSameDocumentAndEqualMeshes)
{
    buildProject();
    // Selection is part of the saved state, so one object is selected to see it come back.
    left->setSelected(true);
    const std::string first = pathOf("first.mlp");
    ASSERT_TRUE(loader.saveAs(first));
    // Taken after the save, because the dump contains the project path and saveAs is what sets it.
    const std::string before = projectDump();
    const auto firstEntries = projectEntries(first);

    // Empties the project first, so that everything found after the load must have come from the
    // file.
    services.projectHandler().newProject("Something else");
    turnEventLoop();
    // Cleared after the event loop has turned, so that just the tasks of the coming load are
    // counted.
    endedTasks.clear();
    ASSERT_TRUE(load(first));
    EXPECT_TRUE(loader.objectsWithoutMesh().empty());

    // One task per distinct mesh.
    std::vector<std::string> meshTasks;
    // A match at position 0 means the name starts with the prefix; tasks of other kinds also end
    // during a load and are left out.
    for (const std::string& name : endedTasks)
        if (name.rfind("Task[LoadMesh]: ", 0) == 0)
            meshTasks.push_back(name);
    // Mesh tasks run side by side and may end in any order, so both lists are sorted before they
    // are compared.
    std::sort(meshTasks.begin(), meshTasks.end());
    std::vector<std::string> expected;
    for (const auto& [name, bytes] : firstEntries)
        if (name != "Project.mlp")
            expected.push_back("Task[LoadMesh]: " + name.substr(0, name.size() - 4));
    // Built from the entry names with the four characters of ".3mf" cut off: "12.3mf" gives the
    // task of mesh "12".
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(meshTasks, expected);

    EXPECT_EQ(projectDump(), before);
    ProjectObject* loadedLeft = design.find("Left");
    ProjectObject* loadedRight = design.find("Right");
    ASSERT_TRUE(loadedLeft && loadedRight);
    ASSERT_TRUE(loadedLeft->mesh());
    // Compares the pointers: equal but separate meshes would fail, since the sharing itself must
    // be restored.
    EXPECT_EQ(loadedLeft->mesh(), loadedRight->mesh()) << "one mesh for both";
    EXPECT_TRUE(loadedLeft->selected());
    ProjectObject* pillar = prepare.find("Pillar");
    ASSERT_TRUE(pillar);
    EXPECT_TRUE(pillar->generatedPillar());
    // References have to show the mesh of their design object, again the same one and not a copy.
    for (app::ProjectObjectReference* reference : app::ManuHelper::findAllReferencesTo(prepare, *loadedLeft))
        EXPECT_EQ(reference->mesh(), loadedLeft->mesh());

    const std::string second = pathOf("second.mlp");
    ASSERT_TRUE(loader.saveAs(second));
    const auto secondEntries = projectEntries(second);
    EXPECT_EQ(normalisedDocument(json::parse(entryOf(secondEntries, "Project.mlp"))),
              normalisedDocument(json::parse(entryOf(firstEntries, "Project.mlp"))));
    ASSERT_EQ(secondEntries.size(), firstEntries.size());
    // Starts at 1 because entry 0 is the document. Entries are paired by position, as their names
    // contain uids that differ between the two saves.
    for (std::size_t i = 1; i < firstEntries.size(); ++i) {
        MeshGraph<float> a;
        MeshGraph<float> b;
        std::istringstream streamA(firstEntries[i].second);
        std::istringstream streamB(secondEntries[i].second);
        ASSERT_TRUE(_3d::GraphMesh<float>::load(a, streamA, "3mf"));
        ASSERT_TRUE(_3d::GraphMesh<float>::load(b, streamB, "3mf"));
        ASSERT_EQ(a.n_vertices(), b.n_vertices());
        ASSERT_EQ(a.n_faces(), b.n_faces());
        // Coordinates are compared exactly, with no tolerance: a save and a load must not shift a
        // vertex by even the last bit, or repeated saves would drift.
        for (std::size_t v = 0; v < a.n_vertices(); ++v)
            EXPECT_EQ(a.point(MeshGraph<float>::VertexHandle(int(v))), b.point(MeshGraph<float>::VertexHandle(int(v))));
    }
}

// Whether the project tree was asked to wait whenever the project changed.
struct TreeWaitRecorder {
    // Follows the latest pause signal; each project change is counted under the state it finds
    // here.
    bool paused = false;
    int changesWhilePaused = 0;
    int changesWhileFollowed = 0;

    // Called with true when the tree is to wait and with false when it is to follow the project
    // again.
    void onPause(bool pause) { paused = pause; }
    void onChange(ProjectBase&, ProjectObject&, ProjectObject*, ProjectObject*)
    {
        // Picks the counter by the state at the moment of the change, so a change that slips in
        // before the pause or after its end shows up in changesWhileFollowed.
        ++(paused ? changesWhilePaused : changesWhileFollowed);
    }
};

// Opening a project replaces the open one while the tree waits: the objects the open project
// destroys one by one, and those the opened one brings, rebuild no tree on the way.
TEST_F(ProjectFile, OpeningAProjectReplacesTheOpenOneWhileTheTreeWaits)
{
    buildProject();
    const std::string file = pathOf("saved.mlp");
    ASSERT_TRUE(loader.saveAs(file));
    // Added after the save, so the load has at least fifty more objects to destroy that the file
    // does not hold. This gives the count below a lower bound.
    for (int i = 0; i < 50; ++i)
        makeObject("Extra", left);
    TreeWaitRecorder recorder;
    services.treeViewRequestPause.connect<&TreeWaitRecorder::onPause>(&recorder);
    services.projectChanged.connect<&TreeWaitRecorder::onChange>(&recorder);
    const bool loaded = load(file);
    // Both are disconnected before the result is asserted: a failing assertion leaves the test at
    // once, and the signals would otherwise keep a pointer to a recorder that no longer exists.
    services.projectChanged.disconnect<&TreeWaitRecorder::onChange>(&recorder);
    services.treeViewRequestPause.disconnect<&TreeWaitRecorder::onPause>(&recorder);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(recorder.changesWhileFollowed, 0);
    // More than the fifty extra objects alone, which shows that the removals were really seen and
    // the zero above is not due to silence.
    EXPECT_GT(recorder.changesWhilePaused, 50);
    EXPECT_FALSE(recorder.paused) << "the tree follows the opened project";
}

// Mesh entries must stay within the form the plain 3MF reader accepts; an entry it declines comes
// back without a value.
TEST_F(ProjectFile, MeshEntriesTakeThePlainReadersRoad)
{
    buildProject();
    const std::string path = pathOf("plain.mlp");
    ASSERT_TRUE(loader.saveAs(path));
    int meshes = 0;
    for (const auto& [name, bytes] : projectEntries(path)) {
        if (name == "Project.mlp")
            continue;
        ++meshes;
        EXPECT_TRUE(readPlainThreeMf(bytes.data(), bytes.size()).has_value()) << name;
    }
    // Shared, Tall and pillar meshes. Without the count, an archive with no meshes at all would
    // pass the loop unchecked.
    EXPECT_EQ(meshes, 3);
}

// What a bad file does to the document, the entries or the archive.
struct BadProjectCase {
    // Names the case in failure traces and is also used in the file name, so it may contain only
    // characters that are valid there.
    const char* label;
    // May change the parsed document, the entries directly, or both. If it changes the text of the
    // first entry itself, that text is kept and the parsed document is ignored.
    std::function<void(std::vector<std::pair<std::string, std::string>>& entries, json& document)> edit;
    // Written as raw bytes instead of a zip (empty: a zip of the entries).
    std::function<std::string(const std::string& goodFile)> raw;
    // Part of the message the user must see, written unescaped; the comparison escapes it for
    // HTML.
    const char* reason;
    // Used when the archive is written; the loader still opens it with the project password, so
    // another value here gives a file it cannot decrypt.
    std::string password = app::ZipEncryption::ZipPassword;
};

// Gives a reference into the document, so assigning to it edits the document in place. It is Left,
// the first object created.
json& firstDesignChild(json& document)
{
    return document["CADProject"]["Children"][0];
}

// The first object on the first tray, which refers to Left.
json& firstReference(json& document)
{
    return document["ManufacturingProject"]["Children"][0]["Children"][0];
}

// Each case must be refused before anything of the open project is touched: one message, one
// failed result, and the project and id registry as before.
TEST_F(ProjectFile, ABadFileChangesNothing)
{
    buildProject();
    const std::string good = pathOf("good.mlp");
    ASSERT_TRUE(loader.saveAs(good));
    const auto goodEntries = projectEntries(good);
    const std::string meshEntry = std::to_string(left->mesh()->uid()) + ".3mf";

    // A null edit or raw means the case does not use that step. The last two matrix values are
    // finite floats whose axis length is not: 18446744073709551615 becomes 2^64 as a float, and
    // its square, 2^128, lies just past the float range. The axis in the message is the first
    // digit of the key, so m11 reports axis 1 and m02 axis 0.
    const std::vector<BadProjectCase> cases = {
        {"not a zip", nullptr, [](const std::string&) { return std::string("just some text"); }, "not a readable zip"},
        {"no document", [](auto& entries, json&) { entries.erase(entries.begin()); }, nullptr, "no project document"},
        {"wrong password", nullptr, nullptr, "Decompression error:Project.mlp", "another password"},
        {"truncated", nullptr, [](const std::string& file) { return fileBytes(file).substr(0, fileBytes(file).size() / 2); },
         "not a readable zip"},
        {"invalid JSON", [](auto& entries, json&) { entries[0].second = "{\"Version\": "; }, nullptr, "not valid JSON"},
        {"null", [](auto& entries, json&) { entries[0].second = "null"; }, nullptr, "not a JSON object"},
        {"array", [](auto& entries, json&) { entries[0].second = "[]"; }, nullptr, "not a JSON object"},
        {"number", [](auto& entries, json&) { entries[0].second = "42"; }, nullptr, "not a JSON object"},
        {"number for a project", [](auto&, json& document) { document["CADProject"] = 7; }, nullptr,
         "\"CADProject\" is not an object"},
        {"array for an object", [](auto&, json& document) { firstDesignChild(document) = json::array(); }, nullptr,
         "not a JSON object"},
        {"missing required key", [](auto&, json& document) { firstDesignChild(document).erase("Visible"); }, nullptr,
         "\"Visible\" is missing"},
        {"text for a flag", [](auto&, json& document) { firstDesignChild(document)["Enabled"] = "yes"; }, nullptr,
         "\"Enabled\" is not a boolean"},
        {"missing registry", [](auto&, json& document) { document.erase("sequenceIdHandler"); }, nullptr,
         "\"sequenceIdHandler\" is missing"},
        {"text for the printer", [](auto&, json& document) { document["Printer"] = "Kestrel Plus"; }, nullptr,
         "\"Printer\" is not an object"},
        {"number for the printer's name", [](auto&, json& document) { document["Printer"] = {{"Name", 3}}; },
         nullptr, "\"Name\" is not a text"},
        {"printer's name past the bound",
         [](auto&, json& document) { document["Printer"] = {{"Name", std::string(255, 'K') + "\xC3\xA9"}}; }, nullptr,
         "Printer: the printer's \"Name\" is longer than 255 bytes"},
        {"missing mesh entry", [&](auto& entries, json&) {
             // Drops the mesh of Left and Right while the document still names its id.
             entries.erase(std::remove_if(entries.begin(), entries.end(),
                                          [&](const auto& entry) { return entry.first == meshEntry; }),
                           entries.end());
         },
         nullptr, "mesh entry"},
        {"reference to nothing", [](auto&, json& document) { firstReference(document)["RefModelId"] = 999999999; },
         nullptr, "names no design object"},
        {"reference to a tray", [](auto&, json& document) {
             // This id does exist in the project, but it belongs to a tray, so a check for mere
             // existence would let it through.
             firstReference(document)["RefModelId"] = document["ManufacturingProject"]["Children"][0]["ModelId"];
         },
         nullptr, "names no design object"},
        {"NaN in a transform", [](auto&, json& document) { firstDesignChild(document)["Transformation"]["m00"] = nullptr; },
         nullptr, "\"m00\" is not a number"},
        {"infinite translation", [](auto& entries, json& document) {
             // Plants a value whose text is easy to find and then swaps the text. 1e39 fits a
             // double but not a float, whose largest value is about 3.4e38. The search relies on
             // the compact dump; an indented one puts a space after the colon.
             firstDesignChild(document)["Transformation"]["m30"] = 0.5;
             std::string text = document.dump();
             const std::string number = "\"m30\":0.5";
             text.replace(text.find(number), number.size(), "\"m30\":1e39");
             entries[0].second = text;
         },
         nullptr, "\"m30\" is not a finite number"},
        {"huge matrix entry in a reference",
         [](auto&, json& document) { firstReference(document)["Transformation"]["m11"] = 18446744073709551615u; },
         nullptr, "is too large: the scale of its axis 1 is not a finite number"},
        {"huge matrix entry in a design object",
         [](auto&, json& document) { firstDesignChild(document)["Transformation"]["m02"] = -3e38; }, nullptr,
         "is too large: the scale of its axis 0 is not a finite number"},
    };

    // The open project is another one, with a file of its own.
    ASSERT_TRUE(load(good));
    // The bad files are made from the good one, so without this edit a load that went through in
    // part could leave a project that looks the same.
    design.find("Tall")->setName("Tall edited");
    const std::string openDump = projectDump();
    // Compared separately because the dump covers names, paths, trees and the default tray, but
    // not the registry.
    const std::string registryBefore = services.sequenceIdHandler().serializeToJson().dump();

    for (const BadProjectCase& bad : cases) {
        SCOPED_TRACE(bad.label);
        const std::string path = pathOf(std::string("bad ") + bad.label + ".mlp");
        if (bad.raw) {
            // The temporary stream is closed at the end of this statement, so the file is complete
            // before the loader opens it.
            std::ofstream(path, std::ios::binary) << bad.raw(good);
        } else {
            // Fresh copies for each case, so one edit cannot leak into the next.
            auto entries = goodEntries;
            json document = json::parse(entries[0].second);
            if (bad.edit) {
                const std::string untouched = entries[0].second;
                bad.edit(entries, document);
                // Writes the edited document back only if the edit left the text alone. The name
                // is checked too: in the case that removes the document, entry 0 is a mesh and
                // must not be overwritten.
                if (!entries.empty() && entries[0].first == "Project.mlp" && entries[0].second == untouched)
                    entries[0].second = document.dump(2);
            }
            ASSERT_TRUE(writeProjectEntries(path, entries, bad.password));
        }
        LogCapture log;
        const int askedBefore = answer.asked;
        loadResults.clear();
        EXPECT_FALSE(loader.startLoadingAsync(path, true));
        // No event loop has been turned here, so the failure was announced during the call itself,
        // and exactly once.
        EXPECT_EQ(loadResults, std::vector<bool>{false});
        EXPECT_EQ(projectDump(), openDump);
        EXPECT_EQ(services.sequenceIdHandler().serializeToJson().dump(), registryBefore);
        EXPECT_EQ(answer.asked, askedBefore + 1);
        EXPECT_EQ(answer.title, "Cannot load project file.");
        // The message is HTML, so quotes in a reason such as "CADProject" appear in it as
        // entities; both sides must be escaped alike to match.
        EXPECT_TRUE(answer.message.contains(QFileInfo(QString::fromStdString(path)).fileName().toHtmlEscaped()))
            << answer.message.toStdString();
        EXPECT_TRUE(answer.message.contains(QString::fromStdString(bad.reason).toHtmlEscaped()))
            << answer.message.toStdString();
        // Tied to the label in the table above; the two texts must stay the same for this check to
        // run.
        if (std::string(bad.label) == "no document") {
            EXPECT_EQ(log.count("Assertion failed [false] : Cannot load project file."), 1);
        }
        EXPECT_FALSE(loader.isLoading());
    }
}

// Unlike a bad document, a bad mesh entry does not stop the load: the project opens, the affected
// objects are reported, and their unreadable bytes are carried into the next save so that nothing
// is lost.
TEST_F(ProjectFile, ACorruptMeshEntryLeavesItsObjectsWithoutMeshAndASaveKeepsItsBytes)
{
    buildProject();
    const std::string good = pathOf("good.mlp");
    ASSERT_TRUE(loader.saveAs(good));
    // The shared mesh is the one damaged, so a single bad entry must be reported for two objects.
    const std::string corruptName = std::to_string(left->mesh()->uid()) + ".3mf";
    auto entries = projectEntries(good);
    const std::string garbage = "PK this is not a 3MF package at all";
    for (auto& entry : entries)
        if (entry.first == corruptName)
            entry.second = garbage;
    const std::string path = pathOf("corrupt.mlp");
    ASSERT_TRUE(writeProjectEntries(path, entries));

    loadResults.clear();
    // Called directly and not through load, which returns false both for a refused file and for
    // one that failed later. Here the file must be accepted first and the result must then be
    // false.
    ASSERT_TRUE(loader.startLoadingAsync(path, false));
    EXPECT_EQ(waitForLoad(), std::optional<bool>(false));
    EXPECT_EQ(loader.objectsWithoutMesh(), (std::vector<std::string>{"Left", "Right"}));
    EXPECT_EQ(answer.title, "Cannot load project file.");
    EXPECT_TRUE(answer.message.contains("Left")) << answer.message.toStdString();
    EXPECT_EQ(design.find("Left")->mesh(), nullptr);
    ASSERT_NE(design.find("Tall")->mesh(), nullptr);
    // A cuboid has six sides of two triangles each, so twelve faces show that the intact mesh
    // arrived whole.
    EXPECT_EQ(design.find("Tall")->mesh()->graph()->n_faces(), 12u);

    const std::string again = pathOf("again.mlp");
    ASSERT_TRUE(loader.saveAs(again));
    const auto saved = projectEntries(again);
    const json document = json::parse(entryOf(saved, "Project.mlp"));
    // The entry is looked up through the id in the new document, because the name it had in the
    // first file need not be the one it is saved under now.
    const std::int64_t leftMesh = document["CADProject"]["Children"][0]["MeshId"];
    EXPECT_EQ(document["CADProject"]["Children"][1]["MeshId"], leftMesh) << "both still share the entry";
    EXPECT_EQ(entryOf(saved, std::to_string(leftMesh) + ".3mf"), garbage);
}

// Entries read one at a time, each waiting for the one before: every mesh arrives, and an entry
// that fails hands its turn on, so the load still ends.
TEST_F(ProjectFile, EntriesReadOneAtATimeAllArriveAndAFailedOnePassesItsTurnOn)
{
    buildProject();
    const std::string good = pathOf("good.mlp");
    ASSERT_TRUE(loader.saveAs(good));
    const std::string corruptName = std::to_string(left->mesh()->uid()) + ".3mf";
    auto entries = projectEntries(good);
    for (auto& entry : entries)
        if (entry.first == corruptName)
            entry.second = "not a package";
    const std::string corrupt = pathOf("corrupt.mlp");
    ASSERT_TRUE(writeProjectEntries(corrupt, entries));
    // With a limit of one, each entry depends on its predecessor to give up its turn; if a failing
    // one kept it, the load below would never announce an end and the wait would give no value.
    loader.setEntriesReadAtOnce(1);

    // All entries good first, so that a fault in the passing of turns shows apart from the
    // handling of a damaged entry.
    ASSERT_TRUE(load(good));
    for (const char* name : {"Left", "Right", "Tall"}) {
        ASSERT_NE(design.find(name), nullptr) << name;
        EXPECT_NE(design.find(name)->mesh(), nullptr) << name;
    }
    ASSERT_NE(prepare.find("Pillar"), nullptr);
    EXPECT_NE(prepare.find("Pillar")->mesh(), nullptr);

    loadResults.clear();
    ASSERT_TRUE(loader.startLoadingAsync(corrupt, false));
    EXPECT_EQ(waitForLoad(), std::optional<bool>(false));
    EXPECT_EQ(loader.objectsWithoutMesh(), (std::vector<std::string>{"Left", "Right"}));
    // Tall and the pillar come after the damaged entry in the archive, so they arrive only if the
    // turn was passed on.
    ASSERT_NE(design.find("Tall")->mesh(), nullptr);
    EXPECT_EQ(design.find("Tall")->mesh()->graph()->n_faces(), 12u);
    ASSERT_NE(prepare.find("Pillar"), nullptr);
    EXPECT_NE(prepare.find("Pillar")->mesh(), nullptr);
}

// A wavy square grid of (cells + 1)^2 vertices: large enough that its entry is deflated in parts on
// several threads.
std::shared_ptr<const MeshGraph<float>> projectFileGridGraph(int cells, float height)
{
    // All vertices are added first, row by row, as the faces refer to their handles. With 160
    // cells that is 161 * 161 = 25921 vertices and 51200 faces.
    auto graph = std::make_shared<MeshGraph<float>>();
    std::vector<MeshGraph<float>::VertexHandle> vertices;
    for (int y = 0; y <= cells; ++y)
        for (int x = 0; x <= cells; ++x)
            vertices.push_back(graph->add_vertex(
                {float(x) * 0.37f, float(y) * 0.41f, height + 0.25f * float((x * 7 + y * 3) % 11)}));
    // Rows are cells + 1 long: with 3 cells, the vertex at x = 2, y = 1 is number 1 * 4 + 2 = 6.
    const auto at = [&](int x, int y) { return vertices[std::size_t(y * (cells + 1) + x)]; };
    for (int y = 0; y < cells; ++y)
        for (int x = 0; x < cells; ++x) {
            // Two triangles per cell, split along the diagonal from (x, y) to (x + 1, y + 1) and
            // wound the same way, so neighbouring faces fit together.
            graph->add_face(at(x, y), at(x + 1, y), at(x + 1, y + 1));
            graph->add_face(at(x, y), at(x + 1, y + 1), at(x, y + 1));
        }
    return graph;
}

// The entries are encoded, deflated and encrypted side by side, large ones in parts: each entry
// still holds exactly what writing its mesh alone gives (or the kept bytes), in the content's
// order, and progress counts every mesh once, in order, up to all of them.
TEST_F(ProjectFile, EntriesWrittenSideBySideHoldWhatEachMeshAloneGives)
{
    app::ProjectFileContent content;
    content.profile = "{\"name\": \"profile\"}";
    content.document = json{{"Version", "1"}};
    // Large and tiny meshes alternate, so the small ones are ready long before their larger
    // neighbours and would land in the wrong place if entries were written as they finish.
    const std::vector<std::shared_ptr<const MeshGraph<float>>> graphs = {
        projectFileGridGraph(160, 0.0f), projectFileGridGraph(3, 1.0f), projectFileGridGraph(120, 2.0f),
        projectFileGridGraph(1, 3.0f), projectFileGridGraph(90, 4.0f)};
    for (std::size_t i = 0; i < graphs.size(); ++i) {
        app::ProjectMeshEntry entry;
        // Names run from 100.3mf to 104.3mf, in the order of the graphs.
        entry.name = std::to_string(100 + i) + ".3mf";
        entry.graph = graphs[i];
        content.meshes.push_back(std::move(entry));
    }
    app::ProjectMeshEntry kept;
    kept.name = "7.3mf";
    // Stands for an entry that could not be read at load: it has bytes but no graph, and must be
    // stored as it is, without being encoded as a mesh.
    kept.kept = std::make_shared<app::KeptMeshEntry>(std::string(1500000, 'k') + "unreadable");
    // Put in the middle, between 101.3mf and 102.3mf, so that kept bytes have to hold their place
    // among encoded meshes.
    content.meshes.insert(content.meshes.begin() + 2, std::move(kept));
    // The largest entry must really come in several parts.
    ASSERT_GT(writePlainThreeMf(*graphs[0]).size(), std::size_t(3) << 20);

    const std::string path = pathOf("parallel.mlp");
    std::vector<std::pair<std::size_t, std::size_t>> progress;
    std::string reason;
    {
        // The inner scope ends the writer before the archive is read back.
        app::ZipSerializer writer(path);
        ASSERT_TRUE(writer.write(content, [&](std::size_t done, std::size_t total) { progress.emplace_back(done, total); },
                                 reason))
            << reason;
    }
    std::vector<std::pair<std::size_t, std::size_t>> expectedProgress;
    // Six meshes give (1, 6) to (6, 6). The profile and the document are not counted.
    for (std::size_t i = 1; i <= content.meshes.size(); ++i)
        expectedProgress.emplace_back(i, content.meshes.size());
    EXPECT_EQ(progress, expectedProgress);

    const auto entries = projectEntries(path);
    // The embedded profile comes before the document, and the meshes follow both.
    std::vector<std::string> expectedNames = {"slicer/[Project file embedded profile].json", "Project.mlp"};
    for (const app::ProjectMeshEntry& mesh : content.meshes)
        expectedNames.push_back(mesh.name);
    EXPECT_EQ(entryNames(entries), expectedNames);
    EXPECT_EQ(entryOf(entries, "slicer/[Project file embedded profile].json"), content.profile);
    EXPECT_EQ(json::parse(entryOf(entries, "Project.mlp")), content.document);
    for (const app::ProjectMeshEntry& mesh : content.meshes) {
        const std::string expected = mesh.graph ? writePlainThreeMf(*mesh.graph) : mesh.kept->bytes;
        // Compared inside EXPECT_TRUE so that a mismatch prints the entry name and not megabytes
        // of bytes.
        EXPECT_TRUE(entryOf(entries, mesh.name) == expected) << mesh.name;
    }
}

// A save that fails halfway must leave the previous file byte for byte, remove whatever it had
// begun to write, tell the user and end the saving state.
TEST_F(ProjectFile, ASaveThatCannotBeWrittenLeavesTheOldFileAsItWas)
{
    buildProject();
    const std::string path = pathOf("kept.mlp");
    ASSERT_TRUE(loader.saveAs(path));
    const std::string before = fileBytes(path);
    // Changes the project, so the save has new contents to write over the old ones.
    tall->setMesh(cuboidMesh(50.0f, 50.0f, 50.0f));

    // Files may not grow past a few hundred bytes; the signal that would end the process is ignored.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, the write
    // simply fails with an error, which is the case under test.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Lowers just the soft limit; the hard one stays, so the process may raise the soft limit
    // again afterwards.
    small.rlim_cur = 300;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit holds for the whole process. The result is therefore stored and checked only after
    // limit and signal handling are back, as an assertion here could leave the test with both
    // still changed.
    const bool written = loader.saveAs(path);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(written);
    EXPECT_EQ(fileBytes(path), before);
    // Hidden files are listed too, so a leftover temporary file would be found under any name.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.mlp"});
    EXPECT_EQ(answer.title, "Error saving project.");
    EXPECT_FALSE(loader.isSaving());
}

// Covers edits made while a save or a load is under way. A save must write the state from its
// beginning, and a load must find its objects by id each time, since they may be gone when their
// mesh arrives.
TEST_F(ProjectFile, MeshesReachTheObjectsByIdWhileTheUserEditsAndDeletes)
{
    buildProject();
    const std::string path = pathOf("live.mlp");
    // Edits and a deletion while the save's worker writes: the file holds the project as it was
    // when the save began.
    QTimer::singleShot(0, &tasks, [&] {
        // Runs from the event loop, which turns inside saveAs while the worker writes. By then the
        // contents have been collected, so neither the move nor the deletion may reach the file.
        tall->transform().setTranslation(glm::vec3(100.0f, 0.0f, 0.0f));
        operations.removeObjects(ProjectObjectSet{right});
        // A load asked for meanwhile is refused.
        EXPECT_FALSE(loader.startLoadingAsync(path, false));
        EXPECT_EQ(answer.title, "Project busy");
    });
    ASSERT_TRUE(loader.saveAs(path));
    turnEventLoop();
    const json document = json::parse(entryOf(projectEntries(path), "Project.mlp"));
    // Right is still counted although it was deleted during the save, and Tall below is still at
    // -20 and not at 100.
    EXPECT_EQ(document["CADProject"]["Children"].size(), 3u);
    EXPECT_EQ(document["CADProject"]["Children"][2]["Transformation"]["m30"], -20.0);

    // Objects deleted while their mesh loads are skipped.
    loadResults.clear();
    ASSERT_TRUE(loader.startLoadingAsync(path, false));
    EXPECT_TRUE(loader.isLoading());
    // The objects are already in the project when startLoadingAsync returns; just their meshes are
    // outstanding.
    ProjectObject* loadedRight = design.find("Right");
    ASSERT_NE(loadedRight, nullptr);
    operations.removeObjects(ProjectObjectSet{loadedRight});
    design.find("Tall")->transform().setTranslation(glm::vec3(5.0f, 0.0f, 0.0f));
    // A deleted object is not an error: the load still succeeds.
    EXPECT_EQ(waitForLoad(), std::optional<bool>(true));
    EXPECT_EQ(design.find("Right"), nullptr);
    ASSERT_NE(design.find("Left")->mesh(), nullptr);
    EXPECT_NE(design.find("Tall")->mesh(), nullptr);
}

// The save's worker encodes the meshes as they were when the save took them: the GUI thread
// writing every mesh afterwards, before and while the worker runs, changes none of the entries;
// the next save holds the writes.
TEST_F(ProjectFile, MeshesWrittenAfterTheSaveTookThemAreSavedAsTheyWere)
{
    buildProject();
    const auto meshEntriesOf = [](const std::string& path) {
        auto entries = projectEntries(path);
        // Keeps only the mesh entries, as the document is not what is compared here.
        std::erase_if(entries, [](const auto& entry) { return entry.first.find(".3mf") == std::string::npos; });
        return entries;
    };
    const std::string reference = pathOf("reference.mlp");
    ASSERT_TRUE(loader.saveAs(reference));
    const auto expected = meshEntriesOf(reference);
    ASSERT_EQ(expected.size(), 3u);

    // One of each distinct mesh; Left's stands for Right's as well.
    std::vector<std::shared_ptr<_3d::Mesh<float>>> meshes{left->mesh(), tall->mesh(), prepare.find("Pillar")->mesh()};
    const auto writeEveryMesh = [&meshes] {
        for (const auto& mesh : meshes) {
            // The save still holds the graph it collected, so this write has to go to a graph
            // apart from that one, or the entries would change under the worker.
            MeshGraph<float>& graph = *mesh->writableGraph();
            for (const VertexHandle vertex : graph.vertices())
                graph.set_point(vertex, graph.point(vertex) * 2.0f);
            // The points were moved directly in the graph, so bounds worked out earlier no longer
            // fit them.
            mesh->invalidateBounds();
        }
    };
    // Collected on this thread before the first write; from here on the content must not depend on
    // the live meshes.
    const app::ProjectFileContent content = app::ZipSerializer::collect(
        services.projectHandler(), services.sequenceIdHandler(), {}, services.settings(), nullptr);
    writeEveryMesh();
    const std::string during = pathOf("during.mlp");
    std::string reason;
    bool written = false;
    // No assertion may stand between here and the join: leaving the scope with a running
    // std::thread ends the process.
    std::thread worker([&] {
        app::ZipSerializer writer(during);
        written = writer.write(content, {}, reason);
    });
    writeEveryMesh();
    // The worker sets written and reason without a lock, so they may be read only after the join.
    worker.join();
    ASSERT_TRUE(written) << reason;
    EXPECT_TRUE(meshEntriesOf(during) == expected);

    const std::string after = pathOf("after.mlp");
    ASSERT_TRUE(loader.saveAs(after));
    const auto edited = meshEntriesOf(after);
    ASSERT_EQ(edited.size(), expected.size());
    // Every mesh was doubled twice, so its points are at four times their first coordinates and
    // each entry must differ.
    for (std::size_t i = 0; i < edited.size(); ++i)
        EXPECT_NE(edited[i].second, expected[i].second) << edited[i].first;
}

// Loads a document with objects in places where a save never puts them, a default tray id that
// matches nothing, and missing optional keys. All of this must be tolerated, unlike the cases that
// refuse a file.
TEST_F(ProjectFile, TheDocumentReaderSkipsWhatIsNeverWrittenAndFindsADefaultTray)
{
    buildProject();
    const std::string good = pathOf("rules.mlp");
    ASSERT_TRUE(loader.saveAs(good));
    auto entries = projectEntries(good);
    json document = json::parse(entries[0].second);
    // Stays valid through the edits below, as they add to arrays of the design project and not to
    // the one that holds the trays.
    json& tray = document["ManufacturingProject"]["Children"][0];
    // A contour and a tray on the design page are skipped; the default tray names nothing.
    json contour = firstDesignChild(document);
    contour["ProjectObjectType"] = 512;
    contour["Name"] = "Loop";
    firstDesignChild(document)["Children"].push_back(contour);
    json strayTray = tray;
    // Emptied so that the stray tray itself is what is tested, not the references it would bring
    // along.
    strayTray["Children"] = json::array();
    strayTray["Name"] = "Stray";
    document["CADProject"]["Children"].push_back(strayTray);
    document["ManufacturingProject"]["DefaultPrinterId"] = 12345;
    // Optional keys may be missing.
    json& tall = document["CADProject"]["Children"][2];
    // Taken after the stray tray was added, because growing the array may move its elements and
    // leave an earlier reference dangling. Index 2 is still Tall, since the tray went to the end.
    for (const char* key : {"Head", "Strategy", "Role", "ColorSetting", "MeshId", "Children"})
        tall.erase(key);
    entries[0].second = document.dump();
    const std::string path = pathOf("edited.mlp");
    ASSERT_TRUE(writeProjectEntries(path, entries));

    LogCapture log;
    ASSERT_TRUE(load(path));
    // The tray on the design page is skipped with this message, once.
    EXPECT_EQ(log.count("Could not find prepare project in this tree."), 1);
    EXPECT_EQ(design.find("Loop"), nullptr);
    EXPECT_EQ(design.find("Stray"), nullptr);
    ASSERT_NE(prepare.defaultPrinter(), nullptr);
    // With an id that matches nothing, the first tray of the file becomes the default.
    EXPECT_EQ(prepare.defaultPrinter()->name(), tray["Name"]);
    ProjectObject* loadedTall = design.find("Tall");
    ASSERT_NE(loadedTall, nullptr);
    // The value an object has when the file gives no head; a mesh id left out likewise means no
    // mesh.
    EXPECT_EQ(loadedTall->head(), -1);
    EXPECT_EQ(loadedTall->mesh(), nullptr);
    EXPECT_FALSE(design.find("Left")->generatedPillar());
}

// The file names the printer it was saved for, and the load hands that on; a file of an earlier
// version, which names none, hands on nothing.
TEST_F(ProjectFile, TheFileNamesThePrinterItWasSavedFor)
{
    app::AppSettings settings;
    app::AppSettings::Printer printer(1);
    printer.setManufacturer("Westvale");
    printer.setProductName("Kestrel Plus");
    // The id is made of the manufacturer and the product name with a space between them, so both
    // must be set before this call.
    printer.generateId();
    settings.printers.addSetting("Plus at work", printer, app::SettingImportOptions::Skip);
    settings.printers.setActSetting("Plus at work");
    // The services keep a pointer to this local object, so it is taken back at the end of the test
    // before the settings go away.
    services.setSettings(&settings);
    buildProject();
    const std::string path = pathOf("printer.mlp");
    ASSERT_TRUE(loader.saveAs(path));
    EXPECT_EQ(documentOf(path)["Printer"], (json{{"Name", "Plus at work"},
                                                 {"Id", "Westvale Kestrel Plus"},
                                                 {"Manufacturer", "Westvale"},
                                                 {"ProductName", "Kestrel Plus"}}));
    ASSERT_TRUE(load(path));
    EXPECT_EQ(loader.projectPrinter(),
              (app::ProjectPrinterRecord{"Plus at work", "Westvale Kestrel Plus", "Westvale", "Kestrel Plus"}));

    auto entries = projectEntries(path);
    // Bound by reference, so assigning to content changes the entry in the list that is written
    // below.
    for (auto& [name, content] : entries) {
        if (name != "Project.mlp")
            continue;
        json document = json::parse(content);
        document.erase("Printer");
        content = document.dump(2);
    }
    const std::string older = pathOf("older.mlp");
    ASSERT_TRUE(writeProjectEntries(older, entries));
    ASSERT_TRUE(load(older));
    // The previous load had filled the record, so an empty one also shows that a load clears what
    // an earlier file named.
    EXPECT_TRUE(loader.projectPrinter().empty());

    // Names up to the bound are named (255 bytes, the last character of two); a printer whose
    // name is longer is left out, so that the file still opens.
    for (const std::string& name : {std::string(253, 'K') + "\xC3\xA9", std::string(254, 'K') + "\xC3\xA9"}) {
        // The last character takes two bytes, so the names are 253 + 2 = 255 and 254 + 2 = 256
        // bytes long: the longest that is written, and one past it.
        SCOPED_TRACE(name.size());
        // Renames the active printer, whatever the previous pass called it.
        ASSERT_TRUE(settings.renameSetting(app::AppSettingType::Printer, settings.printers.getActSettingName(), name,
                                           "1.0.0"));
        const std::string bounded = pathOf("bounded.mlp");
        ASSERT_TRUE(loader.saveAs(bounded));
        ASSERT_TRUE(load(bounded));
        // For the 256-byte name the record is empty but the load above has still succeeded; a file
        // that did contain such a name would be refused.
        EXPECT_EQ(loader.projectPrinter().name, name.size() <= app::MaxProjectPrinterNameBytes ? name : std::string());
    }
    services.setSettings(nullptr);
}

// Searches the decrypted contents of each entry for the two archive passwords, then opens the same
// file with a wrong one: the names can still be listed, but each entry comes back empty.
TEST_F(ProjectFile, NoEntryHoldsAPassword)
{
    buildProject();
    const std::string path = pathOf("secret.mlp");
    ASSERT_TRUE(loader.saveAs(path));
    const auto entries = projectEntries(path);
    ASSERT_FALSE(entries.empty());
    for (const auto& [name, bytes] : entries) {
        EXPECT_EQ(bytes.find(app::ZipEncryption::ZipPassword), std::string::npos) << name;
        EXPECT_EQ(bytes.find(app::ZipEncryption::SettingsZipPassword), std::string::npos) << name;
    }
    // The entries cannot be read without the password.
    for (const auto& [name, bytes] : projectEntries(path, "a guess"))
        EXPECT_TRUE(bytes.empty()) << name;
}

// The active strategy is saved under a fixed embedded name as the first entry, and a load puts it
// into the settings only once the document has been accepted.
TEST_F(ProjectFile, TheActiveStoredStrategyTravelsInTheFileAndOnlyAGoodFileImportsIt)
{
    // Strategy reading logs through the default logger, which a capture sets up, and reads the
    // kinds the program installs at start-up.
    LogCapture log;
    slicer::installPrinterModelTypes();
    slicer::installAreaProcessingTypes();
    app::installApplicationValueTypes();
    app::installStrategyFactoryHooks();
    const std::string settingsFolder = pathOf("settings");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(settingsFolder)));
    // The base path is shared by the whole program, so it is pointed into the temporary folder for
    // this test and put back at the end.
    const std::string savedBase = app::SettingsLoader::SettingsBasePath;
    app::SettingsLoader::SettingsBasePath = settingsFolder + "/";
    {
        app::AppSettings settings;
        app::SettingsLoader::install(settings);
        app::SlicerSettingParams mine;
        // A marker by which the strategy is recognised after it has travelled through the file.
        mine.easyParamsMap["Mine"] = app::EasySettingParams{};
        settings.slicerSettings.addSetting("Mine", mine, app::SettingImportOptions::Replace);
        settings.setActSetting(app::AppSettingType::Slicer, "Mine", false);
        services.setSettings(&settings);

        buildProject();
        const std::string path = pathOf("strategy.mlp");
        ASSERT_TRUE(loader.saveAs(path));
        const auto entries = projectEntries(path);
        // Two entries must exist before they are indexed: the profile now comes first, which moves
        // the document to index 1.
        ASSERT_GE(entries.size(), 2u);
        EXPECT_EQ(entries[0].first, "slicer/[Project file embedded profile].json");
        EXPECT_EQ(entries[1].first, "Project.mlp");
        const json profile = json::parse(entries[0].second);
        EXPECT_EQ(profile["name"], "[Project file embedded profile]");
        EXPECT_EQ(profile["actPath"], "[Project file embedded profile].json");

        // A refused file imports nothing; a good one brings the strategy.
        auto bad = entries;
        // Valid JSON but not an object, so the document is refused while the profile beside it is
        // intact.
        bad[1].second = "[]";
        const std::string refused = pathOf("refused.mlp");
        ASSERT_TRUE(writeProjectEntries(refused, bad));
        EXPECT_FALSE(loader.startLoadingAsync(refused, false));
        // Checked before the good load, which brings in a setting of the same name.
        EXPECT_FALSE(settings.slicerSettings.hasSetting(app::AppSettings::ProjectEmbeddedSettingName));
        ASSERT_TRUE(load(path));
        EXPECT_TRUE(settings.slicerSettings.hasSetting(app::AppSettings::ProjectEmbeddedSettingName));
        EXPECT_EQ(settings.slicerSettings.getSettingByName(app::AppSettings::ProjectEmbeddedSettingName)
                      .easyParamsMap.count("Mine"),
                  1u);
        // Done inside the scope, while the settings still exist, so the services are not left with
        // a pointer to a destroyed object.
        services.setSettings(nullptr);
    }
    app::SettingsLoader::SettingsBasePath = savedBase;
    // Removes the installed hooks, which are global, so that tests run later in the same process
    // start without them.
    app::setStrategyFactoryHooks({});
}

} // namespace
} // namespace tarn::test
