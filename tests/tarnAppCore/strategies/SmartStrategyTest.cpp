/*
 * Checks how a quality and a strength setting become speed, width, shell and infill values, and
 * how those reach the overrides of a strategy. The first test compares the computed values with a
 * table of expected results, the second reads back the bindings written into a handler, and the
 * third feeds input outside the scale and expects limited values plus warnings. Handlers are local
 * to their test, so no override passes from one test to another.
 */
#include <limits>

#include "StrategiesTestSupport.h"
#include "tarnAppCore/strategies/SmartStrategyGenerator.h"
#include "tarnAppCore/strategies/StrategyValueLimits.h"

namespace tarn::test {
namespace {

using app::SmartSettingParams;
using app::SmartStrategyGenerator;
using slicer::FillType;

// The first two members are the input, the rest the expected result. The rows below fill them by
// position, so a member added or moved here shifts the meaning of every row.
struct SmartCase {
    float quality;
    float strength;
    float speed;
    float width;
    int loops;
    bool contourConnect;
    float density;
    FillType fill;
    int subdivision;
    float shell;
    float infillWidth;
    bool ironing;
};

TEST(SmartStrategy, TablesInterpolatedAtTheSliderPositions)
{
    // The rows mix table entries with positions between them. Speed, for example, is 2.0 at
    // quality 0 and 1.0 at 0.5, so quality 0.3 lies three fifths of the way and gives 2.0 - 0.6 =
    // 1.4.
    const SmartCase cases[] = {
        {0.5f, 0.25f, 1.0f, 1.0f, 1, false, 0.15f, FillType::Lines, 1, 2.6f, 1.0f, false},
        {0.0f, 0.0f, 2.0f, 1.25f, 0, true, 0.05f, FillType::Lines, 2, 3.2f, 0.8f, false},
        // The last entries, with nothing read past the tables.
        {1.0f, 1.0f, 0.8f, 0.8f, 4, false, 0.9f, FillType::Lines, 0, 6.0f, 1.5f, true},
        {0.3f, 0.6f, 1.4f, 1.1f, 2, false, 0.42f, FillType::Grid, 1, 3.992f, 1.2248f, false},
        {0.5f, 0.625f, 1.0f, 1.0f, 3, false, 0.45f, FillType::TruncatedOctahedron, 1, 3.85f, 1.21f, false},
        {0.75f, 0.125f, 0.9f, 1.0f, 1, false, 0.1f, FillType::Lines, 1, 2.3f, 0.8375f, true},
        {0.7f, 0.25f, 0.92f, 1.0f, 1, false, 0.15f, FillType::Lines, 1, 2.36f, 0.92f, false},
    };
    for (const SmartCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.quality << ", " << c.strength);
        const auto v = SmartStrategyGenerator::values(SmartSettingParams{c.quality, c.strength, false});
        EXPECT_NEAR(v.speedFactor, c.speed, 1e-5);
        EXPECT_NEAR(v.widthFactor, c.width, 1e-5);
        EXPECT_EQ(v.loopCount, c.loops);
        EXPECT_EQ(v.contourConnect, c.contourConnect);
        EXPECT_NEAR(v.infillDensity, c.density, 1e-5);
        EXPECT_EQ(v.fillType, c.fill);
        EXPECT_EQ(v.subdivisionLevel, c.subdivision);
        EXPECT_NEAR(v.shellFactor, c.shell, 1e-4);
        EXPECT_NEAR(v.infillWidthFactor, c.infillWidth, 1e-4);
        EXPECT_EQ(v.ironing, c.ironing);
    }
    const auto defaults = SmartStrategyGenerator::values(SmartSettingParams());
    EXPECT_FLOAT_EQ(defaults.minLayerFactor, 0.5f);
    EXPECT_FLOAT_EQ(defaults.maxLayerFactor, 0.75f);
    EXPECT_FLOAT_EQ(defaults.expansionFactor, 0.7f);
    EXPECT_FLOAT_EQ(defaults.shrinkingFactor, 2.5f);
    // Shrinking follows the settings too: 2.5 for the default ones, 100 with both sliders at zero.
    EXPECT_FLOAT_EQ(SmartStrategyGenerator::values(SmartSettingParams{0.0f, 0.0f, false}).shrinkingFactor, 100.0f);
}

TEST(SmartStrategy, WritesNineOverridesWithTheSkirtAlwaysOn)
{
    Handler handler;
    SmartStrategyGenerator::applySmartStrategy(handler, SmartSettingParams{0.3f, 0.6f, false}, "Balanced");
    // Stops the test on a wrong count, since front() below needs a non-empty list.
    ASSERT_EQ(handler.overrides().size(), 9u);
    std::vector<std::vector<std::string>> written;
    for (const auto& override : handler.overrides())
        written.push_back(targets(override));
    // Sorted by scope: the strategy-wide override first; the skirt override is among the area ones.
    EXPECT_EQ(written.front(),
              (std::vector<std::string>{"segmentParams.speed", "segmentParams.ew", "faceSlicerParams.minLayerThickness",
                                        "faceSlicerParams.maxLayerThickness", "faceSlicerParams.maxExpansionPerLayer",
                                        "faceSlicerParams.maxShrinkingPerLayer"}));
    // Starts as false, so a missing skirt binding fails the test just as a disabled one does.
    bool skirtOn = false;
    for (const auto& override : handler.overrides()) {
        for (const TarnBinding& binding : override.bindings().items) {
            if (binding.targetPath() == "contourCreationRules.Skirt.enabled")
                skirtOn = binding.sourceValue<bool>();
            if (binding.targetPath() == "areaGenerationParams.fill.fill") {
                EXPECT_EQ(binding.sourceValue<FillType>(), FillType::Grid);
            }
        }
    }
    EXPECT_TRUE(skirtOn);
    // Erasing by name must leave nothing, which shows that all nine overrides belong to this
    // strategy.
    handler.overrides().eraseStrategy("Balanced");
    EXPECT_EQ(handler.overrides().size(), 0u);
}

TEST(SmartStrategy, SliderValuesOutsideTheScaleAreLimitedWithAWarning)
{
    LogCapture log;
    Handler handler;
    SmartStrategyGenerator::applySmartStrategy(
        handler, SmartSettingParams{1.7f, std::numeric_limits<float>::quiet_NaN(), false}, "Wild");
    // One warning for each of the two values. It is counted before the direct call below, which
    // limits the same input under the same name.
    EXPECT_EQ(log.count("Smart strategy Wild"), 2);
    const auto limited = app::limitedSmartValues(SmartSettingParams{1.7f, std::numeric_limits<float>::quiet_NaN(), false}, "Wild");
    EXPECT_FLOAT_EQ(limited.quality, 1.0f);
    // NaN compares false with both ends of a range, so plain clamping could let it through; a
    // usable 0.25 is expected instead.
    EXPECT_FLOAT_EQ(limited.strength, 0.25f);
    EXPECT_EQ(handler.overrides().size(), 9u);
}

} // namespace
} // namespace tarn::test
