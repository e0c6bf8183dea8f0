/*
 * Applies the complete default setup to an empty handler and checks what the single steps can't
 * show: the order and uniqueness of the rule keys, the number of overrides per strategy, and their
 * protection.
 */
#include "DefaultsTestSupport.h"

namespace tarn::test {
namespace {

// The whole factory strategy, as a fresh installation slices with it.
TEST(FactoryStrategy, RulesOverridesAndNamedStrategiesOfApply)
{
    // The capture has to exist before the setup is applied, or messages logged meanwhile would be
    // missed.
    LogCapture log;
    const Handler handler = appliedHandler();
    EXPECT_EQ(log.count("RuleProperty error"), 0);

    const std::vector<std::string> ruleKeys = keys(handler.baseParameters().contourCreationRules);
    ASSERT_GE(ruleKeys.size(), 6u);
    EXPECT_EQ(ruleKeys[0], "Final");
    EXPECT_EQ(ruleKeys[1], "Perimeter");
    // rfind with position 0 only tries the start of the key, so a result of 0 means that the key
    // begins with "Avoid".
    for (std::size_t i = 2; i < 6; ++i)
        EXPECT_EQ(ruleKeys[i].rfind("Avoid", 0), 0u) << ruleKeys[i];
    // Every rule is addressed by a key of its own.
    EXPECT_EQ(std::set<std::string>(ruleKeys.begin(), ruleKeys.end()).size(), ruleKeys.size());

    // overridesByStrategy hands out non-const pointers, so it is called on a copy of the const
    // handler. Only the counts leave the lambda.
    const auto strategyOverrides = [&](const std::string& strategy) {
        std::size_t overrides = 0;
        std::size_t bindings = 0;
        Handler copy = handler;
        for (slicer::SlicerParamsOverride* override : copy.overrides().overridesByStrategy(strategy)) {
            ++overrides;
            bindings += override->bindings().items.size();
        }
        return std::pair(overrides, bindings);
    };
    EXPECT_EQ(strategyOverrides("Default"), std::pair(std::size_t(20), std::size_t(116)));
    EXPECT_EQ(strategyOverrides("Fine").first, 1u);
    EXPECT_EQ(strategyOverrides("Draft").first, 1u);
    EXPECT_EQ(strategyOverrides("Vase").first, 13u);
    for (const slicer::SlicerParamsOverride& override : handler.overrides())
        EXPECT_TRUE(override.isProtected());
}

} // namespace
} // namespace tarn::test
