/*
 * Checks how the contents of a printer tray become the per-strategy lists of mesh records that the
 * slicer reads. The tests fill the fixture's tray, freeze it with TraySnapshot::take and turn the
 * snapshot into records with TraySliceInput::build. Records are mostly compared as short text
 * lines, so their order, numbering, head and flags are checked together. Taking the snapshot reads
 * the live tree, while building needs the snapshot alone, and the last test relies on that to
 * build on a worker thread. Support parts bring a second concern, ownership, which has to pass
 * from the input to exactly one copy.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "LayoutTestSupport.h"
#include "mesh/MeshGraph.h"
#include "mesh/MeshOperations.h"
#include "tarnAppCore/trays/TraySliceInput.h"

namespace tarn::test {
namespace {

using app::TraySliceInput;
using app::TraySnapshot;
using Record = slicer::SliceMesh<float>;
using SliceInput = LayoutFixture;

// One line per record: "role index head [skip] [owns]".
std::vector<std::string> describe(const TraySliceInput& input, const std::string& strategy)
{
    std::vector<std::string> lines;
    const auto found = input.meshes.find(strategy);
    // A strategy without an entry gives a marker line, so a test can tell it from a strategy whose
    // list is there but empty.
    if (found == input.meshes.end())
        return {"<missing>"};
    for (const Record& record : found->second)
        lines.push_back(record.mRole + " " + std::to_string(record.mObjectIndex) + " " + std::to_string(record.mHead)
                        + (record.mSkipFaceSlicing ? " skip" : "") + (record.mOwnsMesh ? " owns" : ""));
    return lines;
}

std::vector<std::string> keys(const TraySliceInput& input)
{
    std::vector<std::string> names;
    for (const auto& [name, records] : input.meshes)
        names.push_back(name);
    return names;
}

// Heads count from 0, so the default of one head leaves head 0 as the only real one. The strategy
// argument is the fallback for objects that name none.
TraySliceInput sliceInput(const PrinterObject& tray, std::size_t heads = 1, const std::string& strategy = "Fine")
{
    return TraySliceInput::build(TraySnapshot::take(tray, heads, strategy));
}

// Six times the signed volume: positive when the faces point outward.
float signedVolume(const MeshGraph<float>& graph)
{
    // Each face adds the triple product of its corners, six times the signed volume of the
    // tetrahedron it spans with the origin. Over a closed mesh the parts beyond the surface
    // cancel, so the place does not matter: a 4 mm cube gives 6 * 64 = 384 anywhere, and -384 when
    // inside out. Only three corners are read, so the faces must be triangles.
    float volume = 0.0f;
    for (auto face : graph.faces()) {
        std::vector<glm::vec3> corners;
        for (auto vertex : graph.fv_range(face))
            corners.push_back(graph.point(vertex));
        volume += glm::dot(corners[0], glm::cross(corners[1], corners[2]));
    }
    return volume;
}

TEST_F(SliceInput, OfEmptyAndHiddenContentsIsEmpty)
{
    EXPECT_TRUE(sliceInput(tray()).meshes.empty());
    // A visible group is no printed object itself, so it must not open a list even though it has a
    // mesh.
    ProjectObject* group = addBlock("Group", &tray(), {1.0f, 1.0f, 1.0f});
    group->setObjectType(ProjectObjectType::Group);
    addBlock("Hidden", &tray(), {5.0f, 5.0f, 5.0f})->setVisible(false);
    // This block is not hidden itself: hiding the group above it has to be enough to keep it out.
    addBlock("Inside hidden group", group, {5.0f, 5.0f, 5.0f});
    group->setVisible(false);
    EXPECT_TRUE(sliceInput(tray()).meshes.empty());
}

// A tray prints something only where an object or a support part is sliced for its own faces:
// modifiers and pillars alone change nothing there is.
TEST_F(SliceInput, PrintsAnythingOnlyWithAPrintedObjectOrSupportPart)
{
    const struct {
        const char* name;
        std::function<void(PrinterObject&)> fill;
        bool prints;
    } rows[] = {
        {"an empty tray", [](PrinterObject&) {}, false},
        {"a hidden block", [](PrinterObject& on) { addBlock("Hidden", &on, {5.0f, 5.0f, 5.0f})->setVisible(false); }, false},
        {"a modifier", [](PrinterObject& on) { addBlock("Modifier", &on, {5.0f, 5.0f, 5.0f}, {}, "Modifier"); }, false},
        {"a pillar", [](PrinterObject& on) { addBlock("Pillar", &on, {3.0f, 30.0f, 3.0f}, {}, "Pillar"); }, false},
        {"a block on a head the printer lacks",
         [](PrinterObject& on) { addBlock("Beyond", &on, {5.0f, 5.0f, 5.0f})->setHead(1); }, false},
        {"a block", [](PrinterObject& on) { addBlock("Body", &on, {5.0f, 5.0f, 5.0f}); }, true},
        {"a support volume",
         [](PrinterObject& on) {
             addBlock("Generated", &on, {3.0f, 3.0f, 3.0f}, {}, "Support")->setObjectType(ProjectObjectType::SupportVolume);
         },
         true},
        {"a modifier beside a block",
         [](PrinterObject& on) {
             addBlock("Body", &on, {5.0f, 5.0f, 5.0f});
             addBlock("Modifier", &on, {2.0f, 2.0f, 2.0f}, {}, "Modifier");
         },
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Without clearing, blocks would pile up from row to row, and the last two rows would pass
        // on the strength of the plain block before them.
        tray().clear();
        row.fill(tray());
        // The input is built for one head, which is why the block set to head 1 counts as beyond
        // the printer.
        EXPECT_EQ(sliceInput(tray()).printsAnything(), row.prints);
    }
}

TEST_F(SliceInput, KeepsTheHeadsThePrinterHasAndNamesStrategies)
{
    auto add = [&](const std::string& name, int head, const std::string& strategy, const std::string& role) {
        ProjectObject* object = addBlock(name, &tray(), {5.0f, 5.0f, 5.0f}, glm::vec3(0.0f), role);
        object->setHead(head);
        object->setStrategy(strategy);
        return object;
    };
    // With two heads the valid numbers are 0 and 1, so 2 is the first one out of range. -1 ties an
    // object to no head and is kept.
    add("Beyond", 2, "S", "Contour");
    add("Any head", -1, "S", "Contour");
    add("Second head", 1, "", "Contour");
    add("Modifier beyond", 2, "S", "Modifier");
    add("Modifier without strategy", 0, "", "Modifier");
    add("Modifier of nothing", 0, "T", "Modifier");

    const TraySliceInput input = sliceInput(tray(), 2, "Fine");
    EXPECT_EQ(keys(input), (std::vector<std::string>{"", "Fine", "S", "T"}));
    // Numbering starts at 1 in each strategy and skips what is left out: "Beyond" was added first,
    // yet "Any head" gets 1. "Modifier beyond" shares the strategy but leaves no record, because
    // its head is missing too.
    EXPECT_EQ(describe(input, "S"), (std::vector<std::string>{"Contour 1 -1"}));
    EXPECT_EQ(describe(input, "Fine"), (std::vector<std::string>{"Contour 1 1"}));
    EXPECT_TRUE(input.meshes.at("").empty());
    // A strategy that only a modifier names still gets its list. The list stays empty because
    // modifiers are recorded once per printed object, and there is none here.
    EXPECT_TRUE(input.meshes.at("T").empty());
    EXPECT_EQ(input.meshes.at("S")[0].mStrategy, "S");
    EXPECT_EQ(input.meshes.at("Fine")[0].mStrategy, "Fine");
}

TEST_F(SliceInput, NumbersObjectsAndSupportShells)
{
    // Both names holding "Top Trim" end up with index 0, wherever the words stand in the name.
    // They still use up numbers 1 and 2, so "Body" becomes 3.
    addBlock("Plate Top Trim", &tray(), {5.0f, 5.0f, 5.0f});
    addBlock("Top Trim lid", &tray(), {5.0f, 5.0f, 5.0f});
    addBlock("Body", &tray(), {5.0f, 5.0f, 5.0f});

    // Three separate shells, the middle one inside out.
    auto shells = std::make_shared<_3d::GraphMesh<float>>();
    for (int i = 0; i < 3; ++i) {
        auto cube = PrimitiveFactory<float>::createCuboid(4.0f, 4.0f, 4.0f);
        if (i == 1)
            MeshOperations<float>::flipTriangles(*cube);
        // The cubes are 4 mm wide and stand 10 mm apart, so 6 mm of air keeps them unconnected and
        // the split must find three shells.
        _3d::Transform<float> place;
        place.setTranslation({10.0f * float(i), 0.0f, 0.0f});
        shells->merge(*cube, place);
    }
    shells->writableGraph()->request_face_normals();
    ProjectObject* support = addBlock("Support", &tray(), {1.0f, 1.0f, 1.0f}, glm::vec3(0.0f), "Support");
    support->setMesh(shells);
    // The role says Contour but the type says support volume. The type wins: the record comes out
    // as Support, with one warning in the log.
    ProjectObject* volume = addBlock("Generated", &tray(), {3.0f, 3.0f, 3.0f}, glm::vec3(0.0f), "Contour");
    volume->setObjectType(ProjectObjectType::SupportVolume);

    LogCapture log;
    const TraySliceInput input = sliceInput(tray());
    // Supports count on after the objects: the three shells take 4 to 6 and the generated volume
    // 7. They are marked as owned because the input holds meshes made for it, while the contours
    // refer to meshes that belong elsewhere.
    EXPECT_EQ(describe(input, "Fine"), (std::vector<std::string>{"Contour 0 -1", "Contour 0 -1", "Contour 3 -1",
                                                                  "Support 4 -1 owns", "Support 5 -1 owns",
                                                                  "Support 6 -1 owns", "Support 7 -1 owns"}));
    EXPECT_EQ(log.count("Not support role for supportobject"), 1);
    const auto& records = input.meshes.at("Fine");
    // Records 3 to 5 are the three shells. Each has the 12 triangles of a cube, and a positive
    // volume for all of them shows that the flipped middle one was turned outward again.
    for (std::size_t i = 3; i < 6; ++i) {
        ASSERT_NE(records[i].mMesh, nullptr);
        EXPECT_EQ(records[i].mMesh->n_faces(), 12u);
        EXPECT_GT(signedVolume(*records[i].mMesh), 0.0f) << i;
    }
    // The shells were split from a copy: the object's own mesh is whole.
    EXPECT_EQ(shells->graph()->n_faces(), 36u);
}

// The slice takes the support parts over from the input, so that it can let go of them once it has
// cut its layers; the input then owns none (a sanitizer reports a part deleted twice or never).
TEST_F(SliceInput, HandsItsSupportPartsOverToTheSlicesCopies)
{
    addBlock("Body", &tray(), {5.0f, 5.0f, 5.0f});
    addBlock("Support", &tray(), {1.0f, 1.0f, 1.0f}, glm::vec3(0.0f), "Support");
    TraySliceInput input = sliceInput(tray());
    ASSERT_EQ(describe(input, "Fine"), (std::vector<std::string>{"Contour 1 -1", "Support 2 -1 owns"}));

    TraySliceInput::SliceMeshes copies = input.meshes;
    // A list of a strategy the input does not have is passed over; a copy whose mesh is another
    // one's does not take the part.
    copies["Other"].push_back(Record(nullptr, glm::mat4(1.0f), "Other", 1, "Contour"));
    // The refused hand-over has to come before the real one, since afterwards the input owns
    // nothing that could be refused. Pointing the support record at the body's mesh makes the two
    // addresses differ.
    TraySliceInput::SliceMeshes stranger = input.meshes;
    stranger.at("Fine")[1].mMesh = stranger.at("Fine")[0].mMesh;
    input.handOverOwnedMeshes(stranger);
    EXPECT_FALSE(stranger.at("Fine")[1].mOwnsMesh);
    EXPECT_TRUE(input.meshes.at("Fine")[1].mOwnsMesh);

    input.handOverOwnedMeshes(copies);
    // The input gives up the ownership but keeps the address, so its record can still be read
    // while the copy holds the part.
    EXPECT_EQ(describe(input, "Fine"), (std::vector<std::string>{"Contour 1 -1", "Support 2 -1"}));
    const auto& taken = copies.at("Fine");
    EXPECT_FALSE(taken[0].mOwnsMesh);
    EXPECT_TRUE(taken[1].mOwnsMesh);
    EXPECT_EQ(taken[1].mMesh, input.meshes.at("Fine")[1].mMesh);
    // Once more changes nothing: the part has one owner.
    input.handOverOwnedMeshes(copies);
    EXPECT_TRUE(copies.at("Fine")[1].mOwnsMesh);
    // The slice lets go of the part as soon as it has read it.
    copies.at("Fine")[1].dropMesh();
    // The input's record still holds the old address from here on, so it must not be read any
    // more.
    EXPECT_EQ(copies.at("Fine")[1].mMesh, nullptr);
}

TEST_F(SliceInput, AppliesModifiersAndPillarsToEveryPrintedObject)
{
    for (const char* strategy : {"A", "B"})
        for (int i = 0; i < 2; ++i)
            addBlock(std::string(strategy) + std::to_string(i), &tray(), {5.0f, 5.0f, 5.0f})->setStrategy(strategy);
    ProjectObject* modifier = addBlock("Modifier", &tray(), {2.0f, 2.0f, 2.0f}, glm::vec3(0.0f), "Modifier");
    modifier->setStrategy("A");
    modifier->setHead(0);
    // Being hidden does not stop a modifier from working, unlike a pillar: the hidden pillar below
    // leaves no record.
    modifier->setVisible(false);
    auto* removed = new RemovableReference();
    removed->setRole("Modifier");
    removed->setStrategy("A");
    removed->setMesh(blockMesh({1.0f, 1.0f, 1.0f}));
    // The removed flag does take a modifier out. If it counted, list A would hold four modifier
    // lines instead of two.
    removed->mRemoved = true;
    removed->setParent(&tray());
    addBlock("Pillar", &tray(), {3.0f, 30.0f, 3.0f}, glm::vec3(0.0f), "Pillar")->setHead(0);
    addBlock("Hidden pillar", &tray(), {3.0f, 30.0f, 3.0f}, glm::vec3(0.0f), "Pillar")->setVisible(false);

    const TraySliceInput input = sliceInput(tray());
    // The modifier is repeated for the two objects of its own strategy, and the pillar for the
    // objects of both strategies. The pillar's records show head -1 although its own head is 0.
    EXPECT_EQ(describe(input, "A"), (std::vector<std::string>{"Contour 1 -1", "Contour 2 -1", "Modifier 1 0 skip",
                                                               "Modifier 2 0 skip", "Pillar 1 -1 skip",
                                                               "Pillar 2 -1 skip"}));
    EXPECT_EQ(describe(input, "B"), (std::vector<std::string>{"Contour 1 -1", "Contour 2 -1", "Pillar 1 -1 skip",
                                                               "Pillar 2 -1 skip"}));
    // Record 3 is the pillar's copy for the second object, and it carries the strategy of the list
    // it stands in.
    EXPECT_EQ(input.meshes.at("B")[3].mStrategy, "B");
}

TEST_F(SliceInput, PlacesObjectsRelativeToTheirTrayAndLeavesOutBrokenOnes)
{
    // The tray is moved away from the origin so that a placement in world coordinates would show
    // up as x = 260 instead of 10.
    tray().transform().setTranslation({250.0f, 0.0f, 0.0f});
    ProjectObject* part = addBlock("Turned", &tray(), {4.0f, 4.0f, 4.0f}, {10.0f, 2.0f, -3.0f});
    part->transform().setRotationEuler({0.0f, 1.5707964f, 0.0f});
    // The uneven scale makes the order of turning and scaling visible: after a quarter turn,
    // swapping them would put the factor 2 on another column.
    part->transform().setScaling({2.0f, 1.0f, 1.0f});
    addBlock("Broken", &tray(), {4.0f, 4.0f, 4.0f}, {std::nanf(""), 0.0f, 0.0f});
    ProjectObject* empty = addBlock("Empty", &tray(), {4.0f, 4.0f, 4.0f});
    empty->setMesh(std::make_shared<_3d::GraphMesh<float>>());

    LogCapture log;
    const auto snapshot = TraySnapshot::take(tray(), 1, "Fine");
    EXPECT_EQ(snapshot->errors(),
              (std::vector<std::string>{"\"Broken\" is left out of the slice: its placement is not finite",
                                        "\"Empty\" is left out of the slice: its mesh is empty"}));
    EXPECT_EQ(log.count("\"Broken\" is left out of the slice"), 1);
    const TraySliceInput input = TraySliceInput::build(snapshot);
    ASSERT_EQ(describe(input, "Fine"), (std::vector<std::string>{"Contour 1 -1"}));
    const glm::mat4& placement = input.meshes.at("Fine")[0].mTransform;
    // The tray is only moved, neither turned nor scaled, so the absolute 3x3 part equals the one
    // relative to the tray.
    const glm::mat3 expected = part->absoluteTransform().rotationAndScale();
    for (int column = 0; column < 3; ++column)
        expectVec(glm::vec3(placement[column]), expected[column]);
    expectVec(glm::vec4(placement[3]), {10.0f, 2.0f, -3.0f, 1.0f});
    // glm indexes by column first, so these four values are the bottom row, which must stay that
    // of an affine matrix.
    EXPECT_EQ(glm::vec4(placement[0][3], placement[1][3], placement[2][3], placement[3][3]),
              glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

// Edits and deletions on the GUI thread while a worker builds the input and reads every mesh it
// refers to: the worker sees the tray as it was when the snapshot was taken.
TEST_F(SliceInput, IsBuiltAndReadOnAWorkerWhileTheTreeChanges)
{
    const std::string strategy = "Fine";
    // sliceSnapshot takes no strategy argument, so the current one is set beforehand to match what
    // sliceInput is given below.
    services.sequenceIdHandler().setCurrentStrategy(strategy);
    std::vector<ProjectObject*> parts;
    for (int i = 0; i < 8; ++i)
        parts.push_back(
            addBlock("Part " + std::to_string(i), &tray(), {4.0f, 4.0f, 4.0f}, {8.0f * float(i), 2.0f, 0.0f}));
    auto shared = blockMesh({6.0f, 6.0f, 6.0f});
    for (int i = 0; i < 3; ++i)
        addBlock("Support " + std::to_string(i), &tray(), {1.0f, 1.0f, 1.0f}, {0.0f, 3.0f, 20.0f}, "Support")
            ->setMesh(shared);
    addBlock("Modifier", &tray(), {2.0f, 2.0f, 2.0f}, glm::vec3(0.0f), "Modifier")->setStrategy("Fine");

    const auto snapshot = tray().sliceSnapshot();
    // The snapshot shares the graphs it reads (no copy on the GUI thread), one share per graph.
    for (const app::TrayObjectSnapshot& object : snapshot->objects())
        if (object.name.rfind("Support", 0) == 0) {
            EXPECT_EQ(object.mesh.get(), shared->graph()) << object.name;
        }
    // The expected lines come from a snapshot of their own, taken before the worker starts and
    // before anything is edited.
    const std::vector<std::string> expected = describe(sliceInput(tray(), 1, strategy), strategy);
    // Eight parts, three supports of one shell each, and the modifier once for each of the eight
    // parts, but not for the supports.
    ASSERT_EQ(expected.size(), 8u + 3u + 8u);
    // The worker alone writes these two while it runs, and they are read only after the join, so
    // they need no lock.
    std::vector<std::string> built;
    float extent = 0.0f;
    std::thread worker([&] {
        for (int round = 0; round < 20; ++round) {
            // Every round builds and destroys a whole input, so the support parts it owns are made
            // and freed while the other thread edits.
            TraySliceInput input = TraySliceInput::build(snapshot);
            built = describe(input, strategy);
            for (const auto& [name, records] : input.meshes) {
                for (const Record& record : records) {
                    for (auto vertex : record.mMesh->vertices()) {
                        const glm::vec4 p = record.mTransform * glm::vec4(record.mMesh->point(vertex), 1.0f);
                        extent = std::max(extent, std::abs(p.x));
                    }
                }
            }
        }
    });
    for (int round = 0; round < 20; ++round) {
        for (ProjectObject* part : parts)
            part->transform().setTranslation({float(round), 2.0f, float(round)});
        // The snapshot shares this graph with the object, so the edit must reach a graph of the
        // object's own and leave the shared points as they are.
        MeshGraph<float>& graph = *shared->writableGraph();
        for (auto vertex : graph.vertices())
            graph.set_point(vertex, graph.point(vertex) * 1.01f);
    }
    // With the objects gone, the snapshot has to keep alive the graphs that the worker may still
    // be reading.
    for (ProjectObject* part : parts)
        delete part;
    tray().clear();
    worker.join();
    EXPECT_EQ(built, expected);
    // The last part stands at x = 8 * 7 = 56 and reaches half its 4 mm width further, to 58. The
    // edits only move parts to x = 0 to 19, so this value comes from the places in the snapshot.
    EXPECT_NEAR(extent, 58.0f, 1e-3f);
}

} // namespace
} // namespace tarn::test
