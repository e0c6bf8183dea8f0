#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "BenchySlices.h"
#include "MeshSection.h"
#include "PrintedMoves.h"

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

} // namespace
} // namespace tarn::slicer::endtoend
