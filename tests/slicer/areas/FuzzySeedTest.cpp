#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "ProcessorTestSupport.h"
#include "slicer/areas/FunctionAreaProcessor.h"

namespace tarn::slicer::test {
namespace {

// The square's outline as a closed fill path, its layer from bottom to top.
struct FuzzyArea {
    AreaFixture fixture;

    FuzzyArea(float bottom, float top)
    {
        fixture.area.thickness = HeightRange<float>(bottom, top);
        fixture.add({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true);
    }

    // The points after fuzzy skin of ±0.15 mm.
    std::vector<glm::vec2> fuzzed()
    {
        FuzzyFunctionAreaProcessor<float> fuzzy;
        fuzzy.ValueOffset = -0.15f;
        fuzzy.ValueScale = 0.3f;
        fuzzy.processArea(fixture.area);
        return positions(fixture.path(0));
    }
};

// The noise of an area depends on the area alone: not on the areas processed before it on the
// same thread, nor on the thread.
TEST(FuzzySkin, AnAreaGetsTheSameNoiseWhateverRanBeforeItAndOnAnyThread)
{
    std::vector<glm::vec2> alone;
    std::thread([&alone] { alone = FuzzyArea(0.2f, 0.4f).fuzzed(); }).join();
    ASSERT_GT(alone.size(), 100u);

    // On this thread, after other areas and whatever the generator was left at.
    FuzzyFunctionAreaProcessor<float>::reseed(12345u);
    FuzzyArea(0.4f, 0.6f).fuzzed();
    FuzzyArea(0.0f, 0.2f).fuzzed();
    EXPECT_EQ(FuzzyArea(0.2f, 0.4f).fuzzed(), alone);
    EXPECT_EQ(FuzzyArea(0.2f, 0.4f).fuzzed(), alone);

    // Another layer of the same outline gets other noise, and the noise moves the points.
    const std::vector<glm::vec2> above = FuzzyArea(0.4f, 0.6f).fuzzed();
    EXPECT_NE(above, alone);
    std::size_t moved = 0;
    for (const glm::vec2& p : alone)
        moved += (p.x != 0.0f && p.x != 10.0f && p.y != 0.0f && p.y != 10.0f) ? 1 : 0;
    EXPECT_GT(moved, alone.size() / 2);
}

} // namespace
} // namespace tarn::slicer::test
