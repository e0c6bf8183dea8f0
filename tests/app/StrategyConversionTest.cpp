/*
 * Duplicates the easy and the smart strategy through the strategy registry and checks what becomes
 * of them in the working setting. One application serves the whole suite: it is created before the
 * first test, given a new project, and reached through the two accessors. A duplication with true
 * as its third argument writes protected overrides under the new name, one with false copies the
 * parameters and converts nothing. Because the tests share this state, the strategies they add are
 * erased again at the end.
 */
#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "app/QTarnApplication.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "reflection/TarnConstValue.h"
#include "tarnAppCore/bindings/AppTarnValues.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/qmlModels/SlicerModeHandler.h"
#include "tarnAppCore/settings/SlicerSettingParams.h"

namespace tarn::app {
namespace {

using StrategyType = SequenceId::StrategyType;
using EntryType = SequenceId::EntryType;

class StrategyConversion : public ::testing::Test {
protected:
    // The order matters: the program is prepared before the application is built, and the project
    // is opened last, on the finished application.
    static void SetUpTestSuite()
    {
        test::prepareProgram();
        app = new TarnApplication(test::testApplication());
        app->newProject("Default Project");
    }
    static void TearDownTestSuite()
    {
        delete app;
        app = nullptr;
    }
    // Both references reach into the shared application, so they hold only between the suite's
    // set-up and tear-down.
    static SequenceIdHandler& registry() { return app->services().sequenceIdHandler(); }
    static SlicerSettingParams& working() { return app->slicerSettingParams(); }

    static TarnApplication* app;
};

TarnApplication* StrategyConversion::app = nullptr;

// The registry and the panels take the strategies of the working strategy at start: the factory
// panels and the named strategies of the factory setting.
TEST_F(StrategyConversion, TheStartDiscoversTheStrategies)
{
    EXPECT_NE(app->slicerModeHandler().easyItems("Easy"), nullptr);
    EXPECT_NE(app->slicerModeHandler().smartItems("Smart"), nullptr);
    for (const std::string& name : working().paramsHandler.overrides().strategies())
        EXPECT_NE(registry().strategyByName(name), nullptr) << name;
}

// Converting an easy strategy gives protected overrides of the new expert strategy, whose loop
// count is a constant; the easy strategy's own expansion is gone again.
TEST_F(StrategyConversion, AnEasyStrategyBecomesProtectedOverridesWithAFixedLoopCount)
{
    working().easyParamsMap["Easy"].wallThickness = 2.0f;
    registry().duplicateStrategy("Easy", "Easy converted", true);
    const SequenceId::Entry* copy = registry().strategyByName("Easy converted");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->strategyType, StrategyType::Expert);
    DynamicArray<slicer::SlicerParamsOverride*> converted =
        working().paramsHandler.overrides().overridesByStrategy("Easy converted");
    ASSERT_FALSE(converted.empty());
    bool loopCountSeen = false;
    for (const slicer::SlicerParamsOverride* entry : converted) {
        EXPECT_TRUE(entry->isProtected());
        // dynamic_cast gives null for a source of another kind, so the first check demands that no
        // binding still computes its loop count. A constant counts only when the target path
        // contains "loopCount" and the source is an int constant; sourceValue<int> is read only
        // after that cast has succeeded.
        for (const TarnBinding& binding : entry->bindings().items) {
            EXPECT_EQ(dynamic_cast<const ComputedLoopCount*>(binding.source()), nullptr) << binding.targetPath();
            if (binding.targetPath().find("loopCount") != std::string::npos
                && dynamic_cast<const TarnConstValue<int>*>(binding.source()) != nullptr) {
                loopCountSeen = true;
                EXPECT_GT(binding.sourceValue<int>(), 0);
            }
        }
    }
    // Without the flag the test would also pass if no constant loop count had been bound at all.
    EXPECT_TRUE(loopCountSeen);
    EXPECT_TRUE(working().paramsHandler.overrides().overridesByStrategy("Easy").empty())
        << "the easy strategy is written anew for every slice, never kept";
    EXPECT_EQ(app->slicerModeHandler().easyItems("Easy converted"), nullptr) << "an expert strategy has no panel";

    registry().eraseStrategy("Easy converted");
    EXPECT_TRUE(working().paramsHandler.overrides().overridesByStrategy("Easy converted").empty());
}

TEST_F(StrategyConversion, ASmartStrategyBecomesProtectedOverrides)
{
    registry().duplicateStrategy("Smart", "Smart converted", true);
    DynamicArray<slicer::SlicerParamsOverride*> converted =
        working().paramsHandler.overrides().overridesByStrategy("Smart converted");
    // Stops here when nothing was converted, since the loop below would pass over an empty list
    // without checking anything.
    ASSERT_FALSE(converted.empty());
    for (const slicer::SlicerParamsOverride* entry : converted)
        EXPECT_TRUE(entry->isProtected());
    EXPECT_TRUE(working().paramsHandler.overrides().overridesByStrategy("Smart").empty());

    // A plain copy keeps the panel mode and the values, and converts nothing.
    working().smartParamsMap["Smart"].quality = 0.8f;
    registry().duplicateStrategy("Smart", "Smart copy", false);
    EXPECT_TRUE(working().paramsHandler.overrides().overridesByStrategy("Smart copy").empty());
    ASSERT_NE(working().smartParams("Smart copy"), nullptr);
    EXPECT_FLOAT_EQ(working().smartParams("Smart copy")->quality, 0.8f);
    registry().eraseStrategy("Smart copy");
    registry().eraseStrategy("Smart converted");
}

} // namespace
} // namespace tarn::app
