#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "OperatorTestSupport.h"
#include "slicer/contours/ArrangingOperators.h"
#include "slicer/contours/OffsetContourOperator.h"
#include "slicer/contours/SetOperators.h"
#include "slicer/contours/ShapeOperators.h"

namespace tarn::test {
namespace {

using Offset = slicer::OffsetContourOperator<float>;

// Evaluators of several layers run at once on their own program copies and share the contours of
// the layer tree. The operators that change polygons (the offsets too, whose offsetters add their
// working properties and lane records to their input) work on private copies, so the shared
// polygon comes out unchanged, properties included, while other evaluators build rings from it.
TEST(OperatorConcurrency, EvaluatorsShareContoursAndPrograms)
{
    const ContourF shared = squareContour(0, 0, 10);
    const ContourF other = squareContour(5, 0, 10);
    const auto sharedProperties = shared.polygon->children.front()->contour.propertyFlags();
    Program program{new ListAddresser({shared}),
                    new slicer::SimplifyContourOperator<float>(),
                    new ListAddresser({shared}),
                    new slicer::FillHolesContourOperator<float>(),
                    new ListAddresser({shared}),
                    new Offset(0.2f, true, "", 2),
                    new ListAddresser({shared}),
                    new Offset(0.4f, false, "Perimeter", 2, 2, 0.2f),
                    new ListAddresser({other, other}),
                    new slicer::UnionContourOperator<float>(0),
                    new slicer::DropContourOperator<float>(0)};

    constexpr int threads = 4;
    std::vector<std::size_t> recorded(threads, 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round) {
                // Each evaluator runs its own copy of the program, as evaluators copy their rule.
                Operators copy = slicer::cloneOperators(program.ops);
                slicer::assignOperators(copy, program.ops);
                EvaluationFixture fixture;
                fixture.evaluator.run(copy);
                recorded[static_cast<std::size_t>(t)] = fixture.evaluator.resultContours().size();
                slicer::destroyOperators(copy);
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    for (std::size_t count : recorded)
        EXPECT_EQ(count, 6u); // 3 simple loops and 3 area loops
    EXPECT_NEAR(treeArea(*shared.polygon), 100.0, 1e-6);
    EXPECT_EQ(shared.polygon->children.size(), 1u);
    EXPECT_EQ(shared.polygon->children.front()->contour.propertyFlags(), sharedProperties);
    EXPECT_EQ(program.ops.size(), 11u);
}

} // namespace
} // namespace tarn::test
