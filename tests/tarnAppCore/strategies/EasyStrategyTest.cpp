/*
 * Checks the two stages that turn a few simple values into an easy strategy: deriving numbers from
 * speed and infill range, and writing them as overrides into a handler. The first test feeds a
 * table of inputs to the derivation alone. The others call applyEasyStrategy() and look up the
 * written bindings by their target path, so they depend on what is written and not on its order.
 * They also cover two strategies in one handler and inputs outside the allowed ranges.
 */
#include <cmath>
#include <limits>

#include "StrategiesTestSupport.h"
#include "tarnAppCore/strategies/EasyStrategyNumbers.h"

namespace tarn::test {
namespace {

using app::EasyStrategyNumbers;

// The first binding of the handler's overrides that writes the target path, or null.
const TarnBinding* bindingTo(const Handler& handler, const std::string& target)
{
    // Both loops go by reference because the returned pointer leads into the handler itself. It is
    // valid only while that handler lives and its overrides are left unchanged.
    for (const auto& override : handler.overrides()) {
        for (const TarnBinding& binding : override.bindings().items) {
            if (binding.targetPath() == target)
                return &binding;
        }
    }
    return nullptr;
}

// The first three fields are the input of derive(), the rest the expected result.
struct NumbersCase {
    float speed;
    float dmin;
    float dmax;
    int stepMultiplier;
    float expansion;
    float shrinking;
    float topDensity;
    int subdivision;
};

TEST(EasyStrategy, DerivedNumbersFollowSpeedAndInfillRange)
{
    // The rows fit 1 + 8 * speed, 1.5 * speed and 3 * speed: speed 0.5 gives 5, 0.75 and 1.5. The
    // lightest density is doubled until it reaches the maximum: 0.1 becomes 0.2, then 0.4, which
    // is level 2 with a top of 0.4, above the requested 0.3. From 0.01, six doublings reach only
    // 0.64.
    const NumbersCase cases[] = {
        {1.0f, 0.15f, 0.3f, 9, 1.5f, 3.0f, 0.3f, 1},
        {0.5f, 0.1f, 0.3f, 5, 0.75f, 1.5f, 0.4f, 2},
        {1.0f, 0.2f, 0.2f, 9, 1.5f, 3.0f, 0.2f, 0},
        // Seven halvings do not fit the six levels: the top stays the maximum.
        {1.0f, 0.01f, 1.0f, 9, 1.5f, 3.0f, 1.0f, 6},
        // Reversed range: no subdivision.
        {1.0f, 0.5f, 0.3f, 9, 1.5f, 3.0f, 0.3f, 0},
        // No lightest density.
        {1.0f, 0.0f, 0.4f, 9, 1.5f, 3.0f, 0.4f, 6},
        {0.0f, 0.0f, 0.0f, 1, 0.0f, 0.0f, 0.0f, 0},
    };
    for (const NumbersCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " " << c.dmin << "-" << c.dmax);
        const auto numbers = EasyStrategyNumbers::derive(c.speed, {c.dmin, c.dmax});
        EXPECT_EQ(numbers.stepMultiplier, c.stepMultiplier);
        EXPECT_FLOAT_EQ(numbers.expansionFactor, c.expansion);
        EXPECT_FLOAT_EQ(numbers.shrinkingFactor, c.shrinking);
        EXPECT_FLOAT_EQ(numbers.topDensity, c.topDensity);
        EXPECT_EQ(numbers.subdivisionLevel, c.subdivision);
    }
}

TEST(EasyStrategy, NormalModeWritesElevenOverridesOfTheStrategy)
{
    Handler handler;
    app::EasySettingParams values;
    values.wallThickness = 1.2f;
    // Given in percent here: 10 to 30 becomes the range 0.1 to 0.3, so the density of 0.4 and
    // level 2 expected below match the second row of the table above.
    values.infillDensity = {10.0f, 30.0f};
    values.adhesion = slicer::AdhesionType::Skirt;
    SlicerConfigurator::applyEasyStrategy(handler, values, "Quick");

    ASSERT_EQ(handler.overrides().size(), 11u);
    // Every override belongs to the strategy: erasing it leaves nothing.
    Handler erased = handler;
    // Done on a copy, because the lookups below still need the overrides of the handler.
    erased.overrides().eraseStrategy("Quick");
    EXPECT_EQ(erased.overrides().size(), 0u);

    const auto find = [&](const std::string& target) { return bindingTo(handler, target); };
    const TarnBinding* top = find("contourCreationRules.Shell.topThickness");
    const TarnBinding* bottom = find("contourCreationRules.Shell.bottomThickness");
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    EXPECT_FLOAT_EQ(top->sourceValue<float>(), 1.2f);
    // The bottom uses the same wall thickness with its sign reversed.
    EXPECT_FLOAT_EQ(bottom->sourceValue<float>(), -1.2f);
    ASSERT_NE(find("segmentParams.head"), nullptr);
    EXPECT_EQ(find("segmentParams.head")->sourceValue<int>(), 0);
    EXPECT_FLOAT_EQ(find("areaGenerationParams.fill.density")->sourceValue<float>(), 0.4f);
    EXPECT_EQ(find("areaGenerationParams.fill.subdivisionLevel")->sourceValue<int>(), 2);
    // Skirt adhesion: brim and raft switches are written too, off.
    EXPECT_FALSE(find("contourCreationRules.Brim.enabled")->sourceValue<bool>());
    EXPECT_TRUE(find("contourCreationRules.Skirt.enabled")->sourceValue<bool>());
    EXPECT_FALSE(find("contourCreationRules.Raft.enabled")->sourceValue<bool>());
    // The loop count is no constant: its source is the path of another parameter.
    EXPECT_EQ(find("contourCreationRules.Loop.loopCount")->source()->path(), "computed.loopCount");
}

TEST(EasyStrategy, TwoStrategiesKeepTheirOwnOverrides)
{
    Handler handler;
    SlicerConfigurator::applyEasyStrategy(handler, app::EasySettingParams(), "A");
    SlicerConfigurator::applyEasyStrategy(handler, app::EasySettingParams(), "B");
    // Applying a second strategy adds its 11 overrides and replaces nothing of the first, and
    // erasing "A" leaves the 11 of "B".
    EXPECT_EQ(handler.overrides().size(), 22u);
    handler.overrides().eraseStrategy("A");
    EXPECT_EQ(handler.overrides().size(), 11u);
}

TEST(EasyStrategy, ValuesFromFilesAreLimitedWithAWarningNamingTheStrategy)
{
    LogCapture log;
    Handler handler;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Six values are unusable: 0.01, NaN, 7, -1, 3 and the last NaN. Each has to give one warning,
    // hence the count of 6. The thickness of 7 is limited to 5.
    SlicerConfigurator::applyEasyStrategy(handler, "Odd", {0.01f, nan}, 7.0f, {-1.0f, 3.0f}, nan,
                                          slicer::AdhesionType::None, false, false, 0);
    EXPECT_EQ(log.count("Easy strategy Odd"), 6);

    const auto find = [&](const std::string& target) { return bindingTo(handler, target); };
    EXPECT_FLOAT_EQ(find("contourCreationRules.Shell.topThickness")->sourceValue<float>(), 5.0f);
    // The limited range 0 to 1 subdivides fully.
    EXPECT_FLOAT_EQ(find("areaGenerationParams.fill.density")->sourceValue<float>(), 1.0f);
    EXPECT_EQ(find("areaGenerationParams.fill.subdivisionLevel")->sourceValue<int>(), 6);
    for (const auto& override : handler.overrides()) {
        for (const TarnBinding& binding : override.bindings().items) {
            // Only constant float sources are examined; the cast skips the others. NaN must not
            // reach any of them.
            if (const auto* constant = dynamic_cast<const TarnConstValue<float>*>(binding.source())) {
                EXPECT_TRUE(std::isfinite(constant->value().as<float>())) << binding.targetPath();
            }
        }
    }
}

} // namespace
} // namespace tarn::test
