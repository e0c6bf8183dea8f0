/*
 * Builds the Fine and Draft strategies into one handler and checks that each consists of one
 * strategy-wide override with the same seven bindings. A rig then reads the values for both
 * strategies, and names that differ only in case must match neither.
 */
#include "StrategyTestSupport.h"

namespace tarn::test::strategies {
namespace {

class FineDraftStrategies : public FactoryStrategyTest {
protected:
    Handler built()
    {
        Handler handler;
        handler.baseParameters().segmentParams.ew = 0.4f;
        SetupStepTestAccess::fineStrategy(setup, handler);
        SetupStepTestAccess::draftStrategy(setup, handler);
        return handler;
    }

    SlicerDefaultSetup setup;
};

TEST_F(FineDraftStrategies, LayerLimitsAndSpeedWithAFourTenthsNozzle)
{
    const Handler handler = built();
    ASSERT_EQ(handler.overrides().size(), 2u);
    // The comparison includes the order of the bindings, so reordering them in the setup step
    // fails here too.
    const Paths bound {
        "faceSlicerParams.baseLayerThickness",
        "faceSlicerParams.minLayerThickness",
        "faceSlicerParams.maxLayerThickness",
        "faceSlicerParams.maxLayerThicknessStep",
        "faceSlicerParams.maxExpansionPerLayer",
        "faceSlicerParams.maxShrinkingPerLayer",
        "segmentParams.speed",
    };
    for (const SlicerParamsOverride& entry : handler.overrides()) {
        EXPECT_EQ(targets(entry), bound); // neither binds the head, the width or the slicing switches
        EXPECT_EQ(entry.scopeKey(), static_cast<int>(ConditionScope::Strategy));
    }

    struct Case {
        std::string strategy;
        float baseLayer, minLayer, maxLayer, step, expansion, shrinking, speed;
    };
    // Expressed in widths of 0.4, Fine allows layers from 0.2 to 0.5 widths in steps of 0.1, and
    // Draft from 0.5 to 0.8 in steps of 0.5. Draft's shrinking limit of 4.0 is ten widths, Fine's
    // 0.6 only one and a half.
    const Case cases[] = {
        {"Fine", 0.32f, 0.08f, 0.2f, 0.04f, 0.2f, 0.6f, 60.0f},
        {"Draft", 0.32f, 0.2f, 0.32f, 0.2f, 0.4f, 4.0f, 72.0f},
    };
    StrategyRig rig(handler);
    for (const Case& c : cases) {
        for (const char* role : {"Contour", "Support"}) { // every role of the strategy
            rig.at(c.strategy, role, "Infill");
            EXPECT_FLOAT_EQ(rig.live("faceSlicerParams.baseLayerThickness"), c.baseLayer) << c.strategy;
            EXPECT_FLOAT_EQ(rig.live("faceSlicerParams.minLayerThickness"), c.minLayer) << c.strategy;
            EXPECT_FLOAT_EQ(rig.live("faceSlicerParams.maxLayerThickness"), c.maxLayer) << c.strategy;
            EXPECT_FLOAT_EQ(rig.live("faceSlicerParams.maxLayerThicknessStep"), c.step) << c.strategy;
            EXPECT_FLOAT_EQ(rig.live("faceSlicerParams.maxExpansionPerLayer"), c.expansion) << c.strategy;
            EXPECT_FLOAT_EQ(rig.live("faceSlicerParams.maxShrinkingPerLayer"), c.shrinking) << c.strategy;
            EXPECT_FLOAT_EQ(rig.live("segmentParams.speed"), c.speed) << c.strategy;
        }
    }
    // Fine first; fixed speeds, not computed ones.
    EXPECT_EQ(constantOf<float>(handler.overrides().front(), "segmentParams.speed"), 60.0f);
    // front() and back() rely on the order in which built() runs the two steps. Reading the speeds
    // as constants shows that they don't come from a computed source as in Default.
    EXPECT_EQ(constantOf<float>(handler.overrides().back(), "segmentParams.speed"), 72.0f);

    // Strategy names match exactly.
    for (const char* name : {"fine", "DRAFT", "Default"}) {
        rig.at(name, "Contour", "Infill");
        EXPECT_TRUE(holding(handler, rig.slicer).empty()) << name;
    }
}

} // namespace
} // namespace tarn::test::strategies
