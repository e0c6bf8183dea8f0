#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include <glm/common.hpp>

#include "BenchySlices.h"
#include "MeshSection.h"
#include "PrintedMoves.h"
#include "TestSolids.h"
#include "mesh/io/MeshGraphSave.h"

namespace tarn::slicer::endtoend {
namespace {

class CrossingRetraction : public ::testing::Test {
protected:
    static void SetUpTestSuite() { installSlicingTypes(); }
};

// 3DBenchy sliced end to end with the side-by-side benchmark's job and with the factory strategy:
// a travel that crosses an outline of its layer's section (passes more than a line width outside it,
// over a hole, a gap or the open bed) strings across unless it retracts first. At most one in two
// hundred of them may go without. Where a travel's two ends lie in one part of the section, it goes
// round inside it: at the deck (Z 9.6 on the benchmark's job) the travel from the stern ring to the
// bridge runs along the walls, not over the open deck. The travel planning finds a way for every
// travel: no slice logs a fault.
TEST_F(CrossingRetraction, TravelsThatCrossBenchysOutlinesRetractOrGoRoundInside)
{
    if (!benchyFound())
        GTEST_SKIP() << "shared model not found: " << benchyPath();
    for (const BenchyJob kind : {BenchyJob::Peer, BenchyJob::Factory}) {
        SCOPED_TRACE(kind == BenchyJob::Peer ? "the benchmark's job" : "the factory strategy");
        const BenchySlice& slice = benchySlice(kind);
        EXPECT_EQ(linesWith(slice.log, "Assertion failed"), "");
        const PrintedMoves moves = readPrintedMoves(slice.gcode);
        const std::map<int, MeshSection> sections = layerSections(*slice.model, slice.placement, slice.halfBed, moves);
        const CrossingTravels travels = crossingTravels(moves, sections, jobLineWidth);
        ASSERT_GT(travels.crossing, 100u);
        EXPECT_LE(travels.unretractedShare(), 0.005)
            << travels.retracted << " of " << travels.crossing << " travels that cross an outline retract";
        if (kind != BenchyJob::Peer)
            continue;
        int deck = -1;
        for (const PrintedExtrusion& extrusion : moves.extrusions)
            if (std::fabs(extrusion.z - 9.6f) < 1e-3f)
                deck = extrusion.layer;
        ASSERT_GE(deck, 0);
        const MeshSection& section = sections.at(deck);
        int withinOnePart = 0;
        for (const PrintedTravel& travel : moves.travels) {
            if (travel.layer != deck || travel.points.size() < 2)
                continue;
            const int part = section.partOf(travel.points.front());
            if (part < 0 || part != section.partOf(travel.points.back()))
                continue;
            ++withinOnePart;
            EXPECT_FALSE(leavesSection(travel, section, jobLineWidth))
                << "the travel at Z 9.6 from (" << travel.points.front().x << ", " << travel.points.front().y << ") to ("
                << travel.points.back().x << ", " << travel.points.back().y << ") leaves the part it runs in";
        }
        EXPECT_GT(withinOnePart, 10);
    }
}

// The model file written from the mesh as it stands on the bed (z up), as the side-by-side
// benchmark writes the STL that the peers read, read back and sliced with the benchmark's job: the
// G-code text.
std::string sliceOfCopy(const Graph& mesh, const glm::mat4& placement, const std::string& path)
{
    EXPECT_TRUE(tarn::MeshGraphSave<float>::save(*placedCopiesZUp(mesh, {placement}), path)) << path;
    std::unique_ptr<Graph> copy = loadModel(path);
    test::TemporaryFolder folder;
    SliceJob job;
    job.setting = settingOf(peerJobStrategy());
    job.folder = folder.path().string();
    return test::readFile(sliceToGCode(*copy, standOnBed(*copy), job).path);
}

// Where two G-code texts part: the first line that differs, with its number.
std::string firstDifference(const std::string& a, const std::string& b)
{
    std::istringstream left(a);
    std::istringstream right(b);
    std::string x;
    std::string y;
    for (int line = 1;; ++line) {
        const bool more = static_cast<bool>(std::getline(left, x));
        const bool moreRight = static_cast<bool>(std::getline(right, y));
        if (!more && !moreRight)
            return "none";
        if (!more || !moreRight || x != y)
            return "line " + std::to_string(line) + ": \"" + x + "\" against \"" + y + "\"";
    }
}

// A round block with a recess in its bottom (12 mm across, 2 mm high; the recess 6 mm across and
// 0.3 mm deep, so that its ceiling lies in the middle plane of the second layer and the third
// bridges it), whose mesh holds a sliver at the ceiling's rim: two vertices at one place and two
// triangles without area between them, as model files do. Its STL copy merges them, its 3MF copy
// keeps them, and another 3MF copy lists the faces the other way round; sliced with the benchmark's
// job, all three give the same G-code, and none of its travels crosses an outline without
// retracting.
TEST_F(CrossingRetraction, ABridgeOverARecessSlicesAlikeFromItsStlAndItsThreeMfCopy)
{
    // Coordinates in micrometres, as model files hold them (and as the 3MF writer's decimals keep
    // them); the rings of the profile have 48 vertices each, after the pole at the top.
    constexpr unsigned int segments = 48;
    TestMesh block =
        revolved({{0.0f, 2.0f}, {6.0f, 2.0f}, {6.0f, 0.0f}, {3.0f, 0.0f}, {3.0f, 0.3f}, {0.0f, 0.3f}}, segments);
    for (glm::vec3& p : block.vertices)
        p = glm::round(p * 1000.0f) / 1000.0f;
    const unsigned int rim = 1 + 3 * segments + segments / 2;
    ASSERT_EQ(block.vertices[rim], glm::vec3(-3.0f, 0.3f, 0.0f));
    block = tarn::test::withSliverAt(block, rim);
    const std::unique_ptr<Graph> mesh = graphOf(block);
    TestMesh reversed = block;
    std::reverse(reversed.triangles.begin(), reversed.triangles.end());
    const glm::mat4 placement = standOnBed(*mesh);
    test::TemporaryFolder folder;
    const std::string fromThreeMf = sliceOfCopy(*mesh, placement, (folder.path() / "block.3mf").string());
    const struct {
        const char* what;
        std::string text;
    } copies[] = {
        {"the STL", sliceOfCopy(*mesh, placement, (folder.path() / "block.stl").string())},
        {"the 3MF of the faces the other way round", sliceOfCopy(*graphOf(reversed), placement, (folder.path() / "reversed.3mf").string())},
    };
    for (const auto& copy : copies)
        EXPECT_TRUE(copy.text == fromThreeMf) << copy.what << ", first difference: " << firstDifference(copy.text, fromThreeMf);
    const glm::vec3 volume = endToEndPrinter().buildVolume.size;
    const glm::vec2 halfBed(volume.x / 2.0f, volume.y / 2.0f);
    const PrintedMoves moves = readPrintedMoves(fromThreeMf);
    ASSERT_FALSE(moves.travels.empty());
    const CrossingTravels travels = crossingTravels(moves, layerSections(*mesh, placement, halfBed, moves), jobLineWidth);
    EXPECT_GT(travels.crossing, 0u);
    EXPECT_EQ(travels.retracted, travels.crossing);
}

// 3DBenchy sliced from the STL copy that the side-by-side benchmark writes for the peers gives the
// same G-code as from its 3MF (the STL merges the vertices of its four slivers).
TEST_F(CrossingRetraction, BenchySlicesFromItsStlCopyAsFromItsThreeMf)
{
    if (!benchyFound())
        GTEST_SKIP() << "shared model not found: " << benchyPath();
    const BenchySlice& slice = benchySlice(BenchyJob::Peer);
    test::TemporaryFolder folder;
    const std::string fromStl = sliceOfCopy(*slice.model, slice.placement, (folder.path() / "benchy.stl").string());
    EXPECT_TRUE(fromStl == slice.gcode) << "first difference: " << firstDifference(fromStl, slice.gcode);
}

} // namespace
} // namespace tarn::slicer::endtoend
