#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "EndToEndSlice.h"
#include "PrintedMoves.h"
#include "mesh/PrimitiveFactory.h"
#include "slicer/gcode/GCodeTestSupport.h"

namespace tarn::slicer::endtoend {
namespace {

using test::readFile;
using test::TemporaryFolder;

constexpr float quarterTurn = 3.14159265f / 2.0f;

// A square frame standing on the bed, its sides along the G-code axes: `outside` mm wide round a
// square hole `hole` mm wide, 3 mm high.
std::unique_ptr<Graph> squareFrame(float outside, float hole, glm::mat4& placement)
{
    const float root2 = std::sqrt(2.0f);
    std::unique_ptr<Graph> mesh = PrimitiveFactory<float>::createTube(outside / 2.0f * root2, 3.0f, hole / 2.0f * root2, 4);
    const glm::mat4 turned = glm::rotate(glm::mat4(1.0f), quarterTurn / 2.0f, glm::vec3(0, 1, 0))
        * glm::rotate(glm::mat4(1.0f), -quarterTurn, glm::vec3(1, 0, 0));
    const WorldBox box = worldBox(*mesh, turned);
    placement = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, -box.min.y, 0.0f)) * turned;
    return mesh;
}

// Whether some stretch of the segment lies inside the square of the half width round the centre.
bool cutsSquare(glm::vec2 a, glm::vec2 b, glm::vec2 centre, float half)
{
    float t0 = 0.0f;
    float t1 = 1.0f;
    const glm::vec2 d = b - a;
    const std::array<float, 4> p{-d.x, d.x, -d.y, d.y};
    const std::array<float, 4> q{a.x - (centre.x - half), (centre.x + half) - a.x, a.y - (centre.y - half),
                                 (centre.y + half) - a.y};
    for (std::size_t i = 0; i < 4; ++i) {
        if (p[i] == 0.0f) {
            if (q[i] < 0.0f)
                return false;
            continue;
        }
        const float t = q[i] / p[i];
        if (p[i] < 0.0f)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    return t1 > t0 && (t1 - t0) * glm::length(d) > 1e-3f;
}

// The length of the way from a to b round the square of the half width: to one of its corners,
// along its sides to another corner and on to b (the cheaper way round).
float wayRound(glm::vec2 a, glm::vec2 b, glm::vec2 centre, float half)
{
    const std::array<glm::vec2, 4> corners{centre + glm::vec2(-half, -half), centre + glm::vec2(half, -half),
                                           centre + glm::vec2(half, half), centre + glm::vec2(-half, half)};
    float best = std::numeric_limits<float>::max();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const int steps = (j - i + 4) % 4;
            const float along = 2.0f * half * float(std::min(steps, 4 - steps));
            best = std::min(best, glm::length(corners[std::size_t(i)] - a) + along + glm::length(b - corners[std::size_t(j)]));
        }
    return best;
}

class TravelEvasion : public ::testing::Test {
protected:
    static void SetUpTestSuite() { installSlicingTypes(); }
};

// A 30 mm frame round a 20 mm hole, sliced end to end for the catalogue printer with the factory
// strategy and, in turn, each evader that goes round outlines for the holes. No travel that crosses
// the hole, from one side of the frame to the opposite side or to the next side (cutting a corner
// of the hole), strings across it: it retracts first unless it is no longer than the strategy's
// shortest retracting travel. The travels from one side to the opposite one go round the hole
// where the way round its guard band costs less than the strategy's threshold allows.
TEST_F(TravelEvasion, TravelsGoRoundTheHoleOfAFrameOrRetract)
{
    glm::mat4 placement(1.0f);
    std::unique_ptr<Graph> frame = squareFrame(30.0f, 20.0f, placement);
    for (const auto kind : {CollisionEvaderStrategy::Detourer, CollisionEvaderStrategy::ContourFollower}) {
        SCOPED_TRACE("hole evader " + std::to_string(static_cast<int>(kind)));
        Handler handler = strategy();
        TravelParameters<float>& travels = handler.baseParameters().travelParameters;
        travels.avoidance.avoidHoles = kind;
        const float threshold = travels.avoidance.threshold;
        const float shortestRetracting = travels.crossingFarTravel.threshold;
        TemporaryFolder folder;
        SliceJob job;
        job.setting = settingOf(handler);
        job.folder = folder.path().string();
        const PrintedMoves moves = readPrintedMoves(readFile(sliceToGCode(*frame, placement, job).path));
        ASSERT_FALSE(moves.extrusions.empty());

        glm::vec2 low(std::numeric_limits<float>::max());
        glm::vec2 high(std::numeric_limits<float>::lowest());
        for (const PrintedExtrusion& line : moves.extrusions) {
            if (line.area == "Perimeter") {
                low = glm::min(low, glm::min(line.from, line.to));
                high = glm::max(high, glm::max(line.from, line.to));
            }
        }
        const glm::vec2 centre = (low + high) * 0.5f;
        ASSERT_GE(high.x - low.x, 29.0f);

        int opposite = 0;
        int adjacent = 0;
        for (const PrintedTravel& travel : moves.travels) {
            if (travel.points.size() < 2)
                continue;
            const glm::vec2 a = travel.points.front();
            const glm::vec2 b = travel.points.back();
            bool acrossTheFrame = false;
            if (cutsSquare(a, b, centre, 9.9f)) {
                const glm::vec2 da = glm::abs(a - centre);
                const glm::vec2 db = glm::abs(b - centre);
                const bool acrossX = da.x >= da.y && db.x >= db.y && (a.x - centre.x) * (b.x - centre.x) < 0.0f;
                const bool acrossY = da.y >= da.x && db.y >= db.x && (a.y - centre.y) * (b.y - centre.y) < 0.0f;
                acrossTheFrame = acrossX || acrossY;
                ++(acrossTheFrame ? opposite : adjacent);
            }
            bool crosses = false;
            float length = 0.0f;
            for (std::size_t i = 1; i < travel.points.size(); ++i) {
                crosses = crosses || cutsSquare(travel.points[i - 1], travel.points[i], centre, 9.9f);
                length += glm::length(travel.points[i] - travel.points[i - 1]);
            }
            if (!crosses)
                continue;
            const std::string what = "layer " + std::to_string(travel.layer) + ": the travel from (" + std::to_string(a.x)
                + ", " + std::to_string(a.y) + ") to (" + std::to_string(b.x) + ", " + std::to_string(b.y) + ")";
            // What would print: no string across the hole.
            EXPECT_TRUE(travel.retracted || length <= shortestRetracting) << what << " crosses the hole without retracting";
            // The travels between paths from one side to the opposite one are planned by the evader:
            // the guard band round the hole reaches about 1.2 mm into the wall, going round it by
            // its corners must stay within the threshold, with a margin. (Between adjacent sides a
            // fill path may jump across a corner of the hole within itself: the strategy leaves the
            // travels inside a path as they are, and they retract.)
            if (acrossTheFrame) {
                EXPECT_GT(wayRound(a, b, centre, 11.5f), 0.9f * threshold * glm::length(b - a)) << what << " crosses the hole";
            }
        }
        // The frame has travels whose straight way crosses the hole from one side of it to the
        // opposite one and to the next.
        EXPECT_GT(opposite, 0);
        EXPECT_GT(adjacent, 0);
    }
}

} // namespace
} // namespace tarn::slicer::endtoend
