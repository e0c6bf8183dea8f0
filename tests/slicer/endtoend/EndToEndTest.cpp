#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "EndToEndSlice.h"
#include "PrintedMoves.h"
#include "mesh/PrimitiveFactory.h"
#include "slicer/gcode/GCodeParser.h"
#include "slicer/gcode/GCodeTestSupport.h"

namespace tarn::slicer::endtoend {
namespace {

using test::TemporaryFolder;
using test::readFile;

std::string benchyPath()
{
    return std::string(TARN_SHARED_MODELS_DIR) + "/3DBenchy.3mf";
}

// A cube of the side, in object coordinates centred on the origin.
std::unique_ptr<Graph> cube(float side)
{
    return PrimitiveFactory<float>::createCuboid(side, side, side);
}

class EndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() { installSlicingTypes(); }
};

// Every command our reader makes of the text: no unreadable line, no coordinate, E or F that is
// not a finite number.
void expectCleanReading(const std::string& text)
{
    GCodeParser parser;
    parser.parse(text);
    std::size_t invalid = 0;
    std::size_t nonFinite = 0;
    for (auto it = parser.commands.treeBegin(); it.valid(); ++it) {
        const PrinterCommand* command = *it;
        if (command->getId() == PrinterCommandId::Invalid)
            ++invalid;
        for (const char letter : {'X', 'Y', 'Z', 'E', 'F'}) {
            const CommandParameter* parameter = command->getParameters().find(letter);
            if (parameter != nullptr && !parameter->isText() && !std::isfinite(parameter->number()))
                ++nonFinite;
        }
    }
    EXPECT_EQ(invalid, 0u);
    EXPECT_EQ(nonFinite, 0u);
    EXPECT_EQ(text.find("nan"), std::string::npos);
    EXPECT_EQ(text.find("inf"), std::string::npos);
}

TEST_F(EndToEnd, BenchyBecomesGCodeThatAnotherToolReadsAsWeDo)
{
    if (!std::filesystem::exists(benchyPath()))
        GTEST_SKIP() << "shared model not found: " << benchyPath();
    // The factory's coarser "Draft" strategy (layers of 0.2 to 0.32 mm with a 0.4 mm nozzle) keeps
    // the sanitizer run short; the benchmark slices with "Default".
    const float thickestLayer = 0.32f;
    std::unique_ptr<Graph> model = loadModel(benchyPath());
    const glm::mat4 placement = standOnBed(*model);
    const WorldBox box = worldBox(*model, placement);
    TemporaryFolder folder;
    SliceJob job;
    job.strategyName = "Draft";
    job.folder = folder.path().string();
    const SliceReport first = sliceToGCode(*model, placement, job);
    const std::string text = readFile(first.path);
    ASSERT_FALSE(text.empty());
    expectCleanReading(text);

    const nlohmann::json theirs = test::otherToolSummary(first.path);
    ASSERT_TRUE(theirs.is_object()) << "printrun could not read " << first.path;
    const float height = box.max.y - box.min.y;
    EXPECT_GT(first.layers, static_cast<std::size_t>(height / thickestLayer) - 2);
    EXPECT_EQ(theirs["layers"].get<std::size_t>(), first.layers);
    // The bed is the build volume's; the model's footprint is centred on it (world x is G-code x
    // less half the width, world z is half the depth less G-code y).
    const glm::vec3 volume = endToEndPrinter().buildVolume.size;
    const double halfWidth = volume.x / 2.0, halfDepth = volume.y / 2.0;
    const double xmin = theirs["xmin"], xmax = theirs["xmax"], ymin = theirs["ymin"], ymax = theirs["ymax"];
    EXPECT_GE(xmin, 0.0);
    EXPECT_LE(xmax, volume.x);
    EXPECT_GE(ymin, 0.0);
    EXPECT_LE(ymax, volume.y);
    EXPECT_LE(xmin, halfWidth + box.min.x + 1.0);
    EXPECT_GE(xmax, halfWidth + box.max.x - 1.0);
    EXPECT_LE(ymin, halfDepth - box.max.z + 1.0);
    EXPECT_GE(ymax, halfDepth - box.min.z - 1.0);
    EXPECT_NEAR(theirs["zmax"].get<double>(), height, thickestLayer);
    EXPECT_NEAR(theirs["filament"].get<double>(), first.filament, first.filament * 0.01);

    job.fileName = "second.gcode";
    const SliceReport second = sliceToGCode(*model, placement, job);
    EXPECT_TRUE(readFile(second.path) == text) << "a second slice wrote another text";
}

// The end-to-end job prints as a real printer would be set up: the catalogue printer's extruder
// and filament pull the filament back before a travel that crosses an outline, print the first
// layer slowly and keep the fan off there.
TEST_F(EndToEnd, TheJobRetractsAcrossOutlinesAndStartsGently)
{
    // A tube: the travels from one side of its hole to the other cross the inner outline.
    std::unique_ptr<Graph> model = PrimitiveFactory<float>::createTube(10.0f, 3.0f, 6.0f, 32);
    TemporaryFolder folder;
    SliceJob job;
    job.folder = folder.path().string();
    const PrintedMoves moves = readPrintedMoves(readFile(sliceToGCode(*model, standOnBed(*model), job).path));
    std::size_t crossing = 0;
    std::size_t retracted = 0;
    for (const PrintedTravel& travel : moves.travels) {
        if (travelCrosses(travel, moves, "Perimeter")) {
            ++crossing;
            retracted += travel.retracted ? 1 : 0;
        }
    }
    ASSERT_GT(crossing, 10u);
    EXPECT_GE(static_cast<double>(retracted), 0.9 * static_cast<double>(crossing))
        << retracted << " of " << crossing << " outline-crossing travels retract";
    float firstLayerSpeed = 0.0f;
    for (const PrintedExtrusion& extrusion : moves.extrusions)
        if (extrusion.layer == 0)
            firstLayerSpeed = std::max(firstLayerSpeed, extrusion.speed);
    EXPECT_GT(firstLayerSpeed, 0.0f);
    EXPECT_LE(firstLayerSpeed, 35.0f) << "mm/s on the first layer";
    for (const auto& [layer, fan] : moves.fans)
        EXPECT_FALSE(layer == 0 && fan > 0.0f) << "fan " << fan << " on the first layer";
}

// The side-by-side benchmark's job prints the fixed 0.2 mm layers the peers are given, the model's
// top included.
TEST_F(EndToEnd, ThePeerJobPrintsFixedLayers)
{
    std::unique_ptr<Graph> model = cube(6.0f);
    TemporaryFolder folder;
    SliceJob job;
    job.setting = settingOf(peerJobStrategy());
    job.folder = folder.path().string();
    const PrintedMoves moves = readPrintedMoves(readFile(sliceToGCode(*model, standOnBed(*model), job).path));
    std::set<float> heights;
    for (const PrintedExtrusion& extrusion : moves.extrusions)
        if (!extrusion.area.empty())
            heights.insert(extrusion.z);
    ASSERT_EQ(heights.size(), 30u);
    float below = 0.0f;
    for (float z : heights) {
        EXPECT_NEAR(z - below, 0.2f, 1e-4f) << "the layer ending at " << z;
        below = z;
    }
}

TEST_F(EndToEnd, ACancelInAnyStageEndsTheRunAndWritesNothing)
{
    std::unique_ptr<Graph> model = cube(6.0f);
    const glm::mat4 placement = standOnBed(*model);
    for (const char* stage : {"Generating layers", "Generating outlines", "Generating areas", "Filling areas",
                              "Optimizing toolpaths", "Generating printer commands"}) {
        TemporaryFolder folder;
        SliceJob job;
        job.folder = folder.path().string();
        job.cancelAt = stage;
        try {
            sliceToGCode(*model, placement, job);
            ADD_FAILURE() << "not cancelled in " << stage;
        } catch (const SlicerCancelledException& cancelled) {
            EXPECT_STREQ(cancelled.what(), "Slicer cancelled");
        }
        EXPECT_TRUE(folder.entries().empty()) << stage;
    }
}

TEST_F(EndToEnd, AModelPartlyUnderTheBedIsWarnedAboutAndSlicedAboveIt)
{
    std::unique_ptr<Graph> model = cube(6.0f);
    const glm::mat4 placement = standOnBed(*model, 2.0f);
    TemporaryFolder folder;
    SliceJob job;
    job.folder = folder.path().string();
    const SliceReport report = sliceToGCode(*model, placement, job);
    EXPECT_EQ(report.warnings.count(
                  "There is an object partially under the bed, only the part over the ped was sliced."),
              1u);
    const nlohmann::json theirs = test::otherToolSummary(report.path);
    ASSERT_TRUE(theirs.is_object());
    EXPECT_NEAR(theirs["zmax"].get<double>(), 4.0, 0.2);
    EXPECT_EQ(theirs["layers"].get<std::size_t>(), report.layers);
    EXPECT_GT(report.filament, 0.0);
}

TEST_F(EndToEnd, ASecondSliceOnTheSamePipelineGivesTheSameCommands)
{
    std::unique_ptr<Graph> model = cube(6.0f);
    Pipeline pipeline;
    pipeline.setParams(strategy());
    pipeline.sliceMeshes()["Cube"].push_back(SliceMesh<float>(model.get(), standOnBed(*model), "Cube", 1, "Contour"));
    pipeline.slice(false, true);
    const std::string first = test::writeGCode(pipeline.commands());
    EXPECT_GT(pipeline.commands().layerTransitionsCount(), 15u);
    pipeline.slice(false, true);
    EXPECT_TRUE(test::writeGCode(pipeline.commands()) == first);
}

// Within a slice each layer becomes printer commands as soon as it and the layers below have their
// travels, while later layers are still being planned: with one worker or several the commands are
// those of the stages run one after another (a layer taken before its travels were planned, or out
// of order, would print otherwise).
TEST_F(EndToEnd, CommandsMadeBesideTheTravelPlanningAreThoseOfTheStagesInTurn)
{
    std::unique_ptr<Graph> model = cube(6.0f);
    const glm::mat4 standing = standOnBed(*model);
    const auto input = [&](Pipeline& pipeline) {
        pipeline.setParams(strategy());
        for (int object : {1, 2}) {
            const glm::vec3 shift(object == 1 ? -6.0f : 6.0f, 0.0f, 0.0f);
            pipeline.sliceMeshes()["Cube"].push_back(
                SliceMesh<float>(model.get(), glm::translate(glm::mat4(1.0f), shift) * standing, "Cube", object, "Contour"));
        }
    };
    Pipeline inTurn;
    input(inTurn);
    inTurn.setupTransformators();
    inTurn.generateLayers();
    inTurn.generateContours();
    inTurn.generateAreas();
    inTurn.fillAreas();
    inTurn.createTravels();
    inTurn.generatePrinterCommands();
    inTurn.postProcessPrinterCommands();
    const std::string expected = test::writeGCode(inTurn.commands());
    ASSERT_GT(inTurn.commands().layerTransitionsCount(), 15u);
    for (const std::uint64_t threads : {1u, 2u, 6u}) {
        Pipeline pipeline;
        input(pipeline);
        pipeline.setThreadCount(threads);
        pipeline.slice(false, threads != 2u);
        EXPECT_TRUE(test::writeGCode(pipeline.commands()) == expected) << threads << " workers";
        EXPECT_EQ(pipeline.optimizationLayers().size(), threads != 2u ? 0u : inTurn.optimizationLayers().size());
    }
}

// A mesh handed over to the slice is deleted once the layers are cut; the objects that share it
// print as they do from a mesh the caller keeps.
TEST_F(EndToEnd, AHandedOverMeshSlicesAsAKeptOne)
{
    std::unique_ptr<Graph> kept = cube(6.0f);
    const glm::mat4 standing = standOnBed(*kept);
    const std::vector<glm::mat4> placements{glm::translate(glm::mat4(1.0f), glm::vec3(-6.0f, 0.0f, 0.0f)) * standing,
                                            glm::translate(glm::mat4(1.0f), glm::vec3(6.0f, 0.0f, 0.0f)) * standing};
    TemporaryFolder folder;
    SliceJob job;
    job.folder = folder.path().string();
    const SliceReport fromKept = sliceToGCode(*kept, placements, job);
    const std::string text = readFile(fromKept.path);
    ASSERT_FALSE(text.empty());

    job.fileName = "handed-over.gcode";
    const SliceReport fromHandedOver = sliceToGCode(cube(6.0f), placements, job);
    EXPECT_EQ(fromHandedOver.layers, fromKept.layers);
    EXPECT_TRUE(readFile(fromHandedOver.path) == text) << "the handed-over mesh printed otherwise";

    // Without objects nothing takes the mesh over; it goes with the call.
    job.fileName = "empty.gcode";
    EXPECT_EQ(sliceToGCode(cube(6.0f), {}, job).layers, 0u);
}

// A slice that lets its layer tree go frees each area's tool paths once the last layer holding them
// has its commands: it prints what a slice that keeps its tree prints (an address checker would
// report a path read after it was freed).
TEST_F(EndToEnd, FreeingToolPathsLayerByLayerPrintsTheSame)
{
    std::unique_ptr<Graph> mesh = cube(6.0f);
    const glm::mat4 standing = standOnBed(*mesh);
    const std::vector<glm::mat4> placements{glm::translate(glm::mat4(1.0f), glm::vec3(-6.0f, 0.0f, 0.0f)) * standing,
                                            glm::translate(glm::mat4(1.0f), glm::vec3(6.0f, 0.0f, 0.0f)) * standing};
    TemporaryFolder folder;
    SliceJob job;
    job.folder = folder.path().string();
    job.keepLayers = true;
    const SliceReport kept = sliceToGCode(*mesh, placements, job);
    const std::string text = readFile(kept.path);
    ASSERT_GT(kept.layers, 10u);
    ASSERT_GT(kept.filament, 0.0);

    job.keepLayers = false;
    job.fileName = "freed.gcode";
    const SliceReport freed = sliceToGCode(*mesh, placements, job);
    EXPECT_EQ(freed.layers, kept.layers);
    EXPECT_TRUE(readFile(freed.path) == text) << "freeing the paths layer by layer printed otherwise";
}

// A slice that lets its layer tree go also lets go of the area outlines once each height's paths
// are ordered, but for the islands and the avoided areas that the travels and the commands still
// read: a sphere standing in the hole of a tube (an island within a hole, rising above the tube)
// and two spheres apart print what a slice that keeps every outline prints.
TEST_F(EndToEnd, ReleasingOrderedOutlinesPrintsTheSame)
{
    std::unique_ptr<Graph> tube = PrimitiveFactory<float>::createTube(8.0f, 6.0f, 5.0f, 24);
    std::unique_ptr<Graph> ball = PrimitiveFactory<float>::createIcoSphere(4.0f, 2);
    const glm::mat4 ballStanding = standOnBed(*ball);
    const glm::mat4 beside = glm::translate(glm::mat4(1.0f), glm::vec3(-10.0f, 0.0f, 0.0f));
    struct Case {
        std::vector<const Graph*> meshes;
        std::vector<glm::mat4> placements;
    };
    const std::vector<Case> cases{
        {{tube.get(), ball.get()}, {standOnBed(*tube), ballStanding}},
        {{ball.get(), ball.get()}, {ballStanding, beside * ballStanding}},
    };
    TemporaryFolder folder;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The objects as one mesh placed once: each placed into a copy.
        Graph joined;
        for (std::size_t m = 0; m < cases[i].meshes.size(); ++m) {
            const Graph& mesh = *cases[i].meshes[m];
            std::vector<tarn::VertexHandle> added;
            for (auto vertex : mesh.vertices())
                added.push_back(joined.add_vertex(glm::vec3(cases[i].placements[m] * glm::vec4(mesh.point(vertex), 1.0f))));
            for (auto face : mesh.faces()) {
                std::vector<tarn::VertexHandle> corners;
                for (auto vertex : mesh.fv_range(face))
                    corners.push_back(added[static_cast<std::size_t>(vertex.idx())]);
                joined.add_face(corners);
            }
        }
        SliceJob job;
        job.folder = folder.path().string();
        job.keepLayers = true;
        job.fileName = "kept-" + std::to_string(i) + ".gcode";
        const SliceReport kept = sliceToGCode(joined, glm::mat4(1.0f), job);
        ASSERT_GT(kept.layers, 10u) << "case " << i;
        job.keepLayers = false;
        job.fileName = "released-" + std::to_string(i) + ".gcode";
        const SliceReport released = sliceToGCode(joined, glm::mat4(1.0f), job);
        EXPECT_EQ(released.layers, kept.layers) << "case " << i;
        EXPECT_TRUE(readFile(released.path) == readFile(kept.path))
            << "case " << i << ": releasing the ordered outlines printed otherwise";
    }
}

} // namespace
} // namespace tarn::slicer::endtoend
