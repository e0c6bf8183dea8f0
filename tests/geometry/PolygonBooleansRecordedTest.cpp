#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "PolygonTestSupport.h"

namespace tarn::slicer::test {
namespace {

// The two operands of a boolean recorded from a slice, as text: for each operand a line
// "A ..." or "B ...", then its tree in depth-first order, each node a line
// "poly depth=D contour=C n=N" followed by N lines of "x y" as hexadecimal floats. The node of
// depth 0 is the root without contour.
struct RecordedOperands {
    Poly a;
    Poly b;
};

bool readRecordedOperands(const std::string& path, RecordedOperands& out)
{
    std::ifstream in(path);
    if (!in)
        return false;
    Poly* operand = nullptr;
    std::vector<Poly*> parents;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("A ", 0) == 0 || line.rfind("B ", 0) == 0) {
            operand = line[0] == 'A' ? &out.a : &out.b;
            parents.clear();
            continue;
        }
        int depth = 0;
        int contour = 0;
        int count = 0;
        if (operand == nullptr || std::sscanf(line.c_str(), "poly depth=%d contour=%d n=%d", &depth, &contour, &count) != 3)
            return false;
        std::vector<vec2> points;
        for (int i = 0; i < count; ++i) {
            if (!std::getline(in, line))
                return false;
            std::istringstream coordinates(line);
            std::string x;
            std::string y;
            coordinates >> x >> y;
            points.emplace_back(std::strtof(x.c_str(), nullptr), std::strtof(y.c_str(), nullptr));
        }
        if (depth == 0) {
            parents.assign(1, operand);
            continue;
        }
        if (depth > static_cast<int>(parents.size()))
            return false;
        parents.resize(static_cast<std::size_t>(depth));
        auto* node = new Poly(Path(points.begin(), points.end(), true));
        parents.back()->attach(node);
        parents.push_back(node);
    }
    return true;
}

// Booleans of the infill outlines of two models on a tray, recorded where the cuts of their joint
// graph once left crossings that each pass cut one rounding step further on: two segments leave
// nearby ends almost side by side and cross just beyond them.
TEST(PolygonBooleansRecordedTest, TwoModelsInfillBooleansSettle)
{
    for (const char* name : {"two-models-infill-intersect.txt", "two-models-infill-subtract.txt"}) {
        SCOPED_TRACE(name);
        RecordedOperands operands;
        ASSERT_TRUE(readRecordedOperands(std::string(TARN_TEST_DATA_DIR "/geometry/") + name, operands));
        const Poly& a = operands.a;
        const Poly& b = operands.b;
        // The cuts settle: nothing reports passes without end (nor, in a debug build, a settled
        // graph cut again).
        LogCapture log;
        const Poly both = a & b;
        const Poly unite = a + b;
        const Poly minus = a - b;
        EXPECT_TRUE(log.empty()) << log.lines().front();
        // Inclusion and exclusion: the three results split the operands' material consistently.
        EXPECT_NEAR(netArea(unite), netArea(a) + netArea(b) - netArea(both), 1e-2);
        EXPECT_NEAR(netArea(minus), netArea(a) - netArea(both), 1e-2);
        // Away from every outline a point is in each result exactly when the operation says so.
        AABBox2T<float> box = a.BoundingBox();
        box.extend(b.BoundingBox());
        int sampled = 0;
        for (int i = 0; i <= 60; ++i)
            for (int j = 0; j <= 60; ++j) {
                const vec2 q(box.min.x + (box.max.x - box.min.x) * static_cast<float>(i) / 60.0f,
                             box.min.y + (box.max.y - box.min.y) * static_cast<float>(j) / 60.0f);
                if (distanceToOutlines(a, q) < 1e-2f || distanceToOutlines(b, q) < 1e-2f)
                    continue;
                ++sampled;
                const bool inA = a.contains(q, false);
                const bool inB = b.contains(q, false);
                ASSERT_EQ(both.contains(q, false), inA && inB) << q.x << " " << q.y;
                ASSERT_EQ(unite.contains(q, false), inA || inB) << q.x << " " << q.y;
                ASSERT_EQ(minus.contains(q, false), inA && !inB) << q.x << " " << q.y;
            }
        EXPECT_GT(sampled, 1000);
    }
}

} // namespace
} // namespace tarn::slicer::test
