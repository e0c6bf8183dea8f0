#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "reflection/Reflection.h"
#include "slicer/paths/OptimizerKeys.h"

namespace tarn::test {
namespace {

using slicer::AreaDrawingGroup;
using slicer::DrawingGroup;

TEST(DrawingGroup, OrderMattersAndAnEmptyGroupIsStored)
{
    EXPECT_FALSE((DrawingGroup{"Wall", "Fill"} == DrawingGroup{"Fill", "Wall"}));
    EXPECT_TRUE((DrawingGroup{"Wall", "Fill"} == DrawingGroup{"Wall", "Fill"}));
    // The optimiser's copy of a configured group compares by its names.
    const DrawingGroup configured{"Wall", "Fill"};
    const AreaDrawingGroup<float> copy(configured);
    EXPECT_EQ(copy.ids, configured.ids);
    EXPECT_EQ(tarn::createPropertiesJson(DrawingGroup{}).dump(), R"({"ids":[]})");
}

} // namespace
} // namespace tarn::test
