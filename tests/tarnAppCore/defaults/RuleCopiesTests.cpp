/*
 * Pins the overrides that hand an area's final extrusion width and density on to the contour rule
 * of the same name. One test inspects the structure of the last five overrides, the other enters
 * areas on a rig and reads the live values.
 */
#include "DefaultsTestSupport.h"

#include "slicer/contours/OffsetContourOperator.h"

namespace tarn::test {
namespace {

TEST(RulePropertyCopies, LastFiveOverridesCopyWidthAndDensity)
{
    const Handler handler = appliedHandler();
    const auto& overrides = handler.overrides();
    ASSERT_GE(overrides.size(), 5u);
    auto it = overrides.end();
    // The copies are the tail of the list, after the overrides that set the widths they read. The
    // size check above keeps this step back within the list.
    std::advance(it, -5);
    for (const std::string kind : {"Perimeter", "Loop", "Skirt", "Ooze", "Pillar"}) {
        const SlicerParamsOverride& copy = *it++;
        EXPECT_EQ(copy.scopeKey(), static_cast<int>(ConditionScope::ConditionScopeMax)) << kind;
        // The condition is a conjunction whose first part is a scoped condition and whose second
        // part names the area type.
        const auto* condition = dynamic_cast<const slicer::CompositeEventCondition*>(copy.condition());
        ASSERT_NE(condition, nullptr) << kind;
        EXPECT_EQ(condition->logicalOperator(), slicer::CompositeEventCondition::And);
        ASSERT_EQ(condition->container().size(), 2u);
        EXPECT_NE(dynamic_cast<const slicer::ScopedCondition*>(condition->container()[0].get()), nullptr);
        const auto* area = dynamic_cast<const slicer::AreaEventCondition*>(condition->container()[1].get());
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->areaTypes[0], kind);
        EXPECT_EQ(targets(copy), (std::vector<std::string>{"contourCreationRules." + kind + ".density",
                                                            "contourCreationRules." + kind + ".ew"}));
        // The second binding is the width; the cast gives null unless its source is a linear
        // value, which only the Ooze copy has, for its factor of -1.
        const auto* width = dynamic_cast<const TarnLinearValue<Parameters, float>*>(std::next(copy.bindings().items.begin())->source());
        if (kind == "Ooze") {
            ASSERT_NE(width, nullptr);
            EXPECT_EQ(width->factor(), -1.0f); // the shield offsets outward
        } else {
            EXPECT_EQ(width, nullptr);
        }
    }
}

TEST(RulePropertyCopies, RulesReadTheAreasFinalWidth)
{
    // Inside a wall area the wall rule receives the width every other override left, 1.2 × 0.4.
    Handler handler = appliedHandler();
    // The base value 0.1 differs from the expected 0.48, so a copy that did not take effect would
    // show.
    setProperty(handler.baseParameters(), "contourCreationRules.Perimeter.ew", heterogenous_value(0.1f));
    Rig rig(handler);
    rig.enter("Perimeter");
    EXPECT_FLOAT_EQ(rig.live("contourCreationRules.Perimeter.ew"), 0.48f);
    EXPECT_FLOAT_EQ(rig.live("contourCreationRules.Perimeter.density"), 1.0f);
    rig.enter("Loop");
    EXPECT_FLOAT_EQ(rig.live("contourCreationRules.Loop.ew"), 0.48f);
    // Having left the wall area, the wall rule's width is back at its base value, so the copy
    // holds only inside its own area.
    EXPECT_FLOAT_EQ(rig.live("contourCreationRules.Perimeter.ew"), 0.1f);
}

} // namespace
} // namespace tarn::test
