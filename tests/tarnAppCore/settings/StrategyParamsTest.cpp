/*
 * Checks how a strategy's easy parameters turn percentages into factors, and how easy and smart
 * parameters are listed and found by name. Both tests work on plain objects in memory.
 */
#include "SettingsTestSupport.h"

#include <limits>

namespace tarn::test {
namespace {

using app::EasySettingParams;

TEST(StrategyParams, FactorsOfAnEasyStrategy)
{
    // The largest float marks an end without a limit. It has to come back unchanged, not divided
    // by 100: {20, open} gives {0.2, open}.
    constexpr float open = std::numeric_limits<float>::max();
    struct Case {
        ScalarRange<float> percent;
        ScalarRange<float> factor;
    };
    for (const Case& c : {Case{{50, 150}, {0.5f, 1.5f}}, Case{{0, 0}, {0, 0}}, Case{{-open, open}, {-open, open}},
                          Case{{20, open}, {0.2f, open}}, Case{{-open, 40}, {-open, 0.4f}}}) {
        EasySettingParams easy;
        easy.layerThickness = c.percent;
        easy.infillDensity = c.percent;
        EXPECT_EQ(easy.layerThicknessFactor(), c.factor) << c.percent.min << " " << c.percent.max;
        EXPECT_EQ(easy.infillDensityFactor(), c.factor) << c.percent.min << " " << c.percent.max;
        // Speed is a single value, so only the upper end of the range is reused: 150 gives 1.5.
        easy.speed = c.percent.max;
        EXPECT_EQ(easy.speedFactor(), c.factor.max);
    }
}

TEST(StrategyParams, NamesAndLookups)
{
    SlicerSettingParams params;
    EXPECT_TRUE(params.easyStrategies().empty());
    EXPECT_TRUE(params.smartStrategies().empty());
    params.easyParamsMap["fast"].speed = 150;
    params.easyParamsMap["Fast"].speed = 120;
    // Indexing the map is enough to create an entry with default values.
    params.easyParamsMap["Draft"];
    params.smartParamsMap["Strong"].strength = 0.9f;
    // Names come sorted by character code, upper case first, and differ by case.
    EXPECT_EQ(names(params.easyStrategies()), (Names{"Draft", "Fast", "fast"}));
    EXPECT_EQ(names(params.smartStrategies()), Names{"Strong"});
    EXPECT_EQ(params.easyParams("fast")->speed, 150.0f);
    EXPECT_EQ(std::as_const(params).easyParams("Fast")->speed, 120.0f);
    // Easy and smart names are looked up separately; a name of the other kind gives null.
    EXPECT_EQ(params.easyParams("Strong"), nullptr);
    EXPECT_EQ(params.smartParams("Fast"), nullptr);
    EXPECT_EQ(std::as_const(params).smartParams("Strong")->strength, 0.9f);
    EXPECT_EQ(params.easyParamsMap.size(), 3u) << "a lookup inserts nothing";

    const app::SmartSettingParams smart;
    EXPECT_EQ(smart.quality, 0.5f);
    EXPECT_EQ(smart.strength, 0.25f);
    EXPECT_FALSE(smart.support);
}

} // namespace
} // namespace tarn::test
