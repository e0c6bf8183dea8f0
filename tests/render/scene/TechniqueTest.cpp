/*
 * Exercises parameter blocks, the sets that hold them, techniques that pair such a set with passes
 * and switches, and an animation that follows a model's visibility. A value set on a technique
 * goes to the blocks of the matching parameter class; a block that really changes tells its own
 * listeners, then the sets holding it, and the technique announces the change in turn. Many checks
 * count or order these announcements. Blocks are addressed by pass index, so the indices into
 * ModelTechnique depend on the order of its passes, and a change to that order has to be carried
 * through the tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../../core/LogCapture.h"
#include "render/scene/Model.h"
#include "render/scene/animations/TechniqueAnimation.h"
#include "render/scene/params/MaterialPassParams.h"
#include "render/scene/techniques/ModelTechnique.h"

namespace tarn::test {
namespace {

using ModelF = _3d::Model<float>;

class ParamsCounter {
public:
    void onChanged(_3d::RenderTechnique*) { ++count; }
    int count = 0;
};

// Looks the block up by pass index. The type asked for has to be the stored one, here a vec4.
glm::vec4 colorOf(const _3d::RenderTechnique& technique, std::size_t index)
{
    return technique.params().passParams()[index]->get("Color").get<glm::vec4>();
}

TEST(PassParams, NamedValuesHaveExactTypesAndAnnounceRealChanges)
{
    using namespace tarn::_3d;
    ModelPassParams block;
    int changes = 0;
    struct Counter {
        int* count;
        void onChanged(PassParams*) { ++*count; }
    } counter{&changes};
    block.changed.connect<&Counter::onChanged>(&counter);

    // The return value says that the block knows the name, not that the value changed: the second
    // call returns true as well but announces nothing.
    EXPECT_TRUE(block.set("Color", Any(glm::vec4(1.0f, 0.0f, 0.0f, 1.0f))));
    EXPECT_TRUE(block.set("Color", Any(glm::vec4(1.0f, 0.0f, 0.0f, 1.0f))));
    EXPECT_EQ(changes, 1) << "an equal value is not a change";
    // Setting an unknown name is refused by the return value alone, whereas get() throws for one.
    EXPECT_FALSE(block.set("LineWidth", Any(2.0f))) << "a block without the name ignores it";
    // No conversion takes place, so a vec3 does not pass for a vec4. The throw leaves the old
    // colour in place, as the next line checks.
    EXPECT_THROW(block.set("Color", Any(glm::vec3(1.0f))), std::bad_any_cast);
    EXPECT_EQ(block.color(), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN compares unequal to everything, itself included, so the test for a changed value
    // succeeds both times. These two announcements and the earlier one make 3.
    block.set("BrushRadius", Any(nan));
    block.set("BrushRadius", Any(nan));
    EXPECT_EQ(changes, 3) << "a NaN is a change every time";
    try {
        (void)block.get("Colour");
        FAIL() << "an unknown name throws";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "There is no technique parameter named \"Colour\".");
    }
}

TEST(Techniques, TypedSettingReachesEveryBlockOfThePassClassOnly)
{
    using namespace tarn::_3d;
    ModelTechnique technique;
    ParamsCounter counter;
    technique.changed.connect<&ParamsCounter::onChanged>(&counter);
    const glm::vec4 red(1.0f, 0.0f, 0.0f, 1.0f);
    // Blocks are chosen by the parameter class that belongs to ModelPass, not by the pass object,
    // so other passes with the same class of block are coloured too.
    technique.set<ModelPass>("Color", Any(red));
    // ModelPassParams blocks: the model, outlined model, G-code shape, transparent and outlined
    // transparent passes.
    for (std::size_t index : {0u, 2u, 3u, 10u, 11u})
        EXPECT_EQ(colorOf(technique, index), red) << index;
    EXPECT_NE(colorOf(technique, 5), red) << "pattern blocks are not the model pass's";
    EXPECT_EQ(counter.count, 5) << "one announcement per block that changed";

    technique.set<OutlinePass>("LineWidth", Any(3.0f));
    EXPECT_EQ(technique.params().passParams()[14]->get("LineWidth").get<float>(), 3.0f);
    EXPECT_EQ(technique.params().passParams()[9]->get("LineWidth").get<float>(), 1.0f)
        << "the wireframe's block is of another class";
}

// Parameter sets hear their blocks without connecting to them: a block shared by two sets tells
// both, after its own listeners, and a set that let go of it (destroyed or moved from) hears
// nothing more.
TEST(Techniques, SetsSharingABlockHearItsChangesUntilTheyLetGo)
{
    using namespace tarn::_3d;
    // Listens to blocks and sets alike. Writing the names to one shared list lets the test check
    // the order of the calls and not just their number.
    struct Log {
        std::vector<std::string>* entries;
        std::string name;
        void onSet(TechniqueParams*) { entries->push_back(name); }
        void onBlock(PassParams*) { entries->push_back(name); }
    };
    std::vector<std::string> entries;
    Log blockLog{&entries, "block"};
    Log firstLog{&entries, "first"};
    Log secondLog{&entries, "second"};
    Log movedLog{&entries, "moved"};

    auto block = std::make_shared<ModelPassParams>();
    // make_unique cannot deduce a type from bare braces, so the initializer list is spelled out.
    auto first = std::make_unique<TechniqueParams>(std::initializer_list<std::shared_ptr<PassParams>>{block});
    TechniqueParams second({std::make_shared<EmptyPassParams>()});
    // The assignment gives up the set's own empty block and takes on the shared one, later than
    // first did; the sets are told in that order.
    second = *first;
    EXPECT_EQ(second.passParams()[0], block) << "a copied set shares the blocks";
    block->changed.connect<&Log::onBlock>(&blockLog);
    first->changed.connect<&Log::onSet>(&firstLog);
    second.changed.connect<&Log::onSet>(&secondLog);

    // The block's own listener comes first although it was connected after both sets had taken the
    // block.
    block->setColor(glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(entries, (std::vector<std::string>{"block", "first", "second"}));

    entries.clear();
    first.reset();
    block->setColor(glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(entries, (std::vector<std::string>{"block", "second"}));

    entries.clear();
    TechniqueParams moved({std::make_shared<EmptyPassParams>()});
    // After the move second still exists as an object but has let go of the block, so its name
    // must not appear.
    moved = std::move(second);
    // Leaves movedLog as the sole listener, whether or not the assignment carried over second's
    // connections.
    moved.changed.clear();
    moved.changed.connect<&Log::onSet>(&movedLog);
    block->setColor(glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(entries, (std::vector<std::string>{"block", "moved"}));
}

TEST(Techniques, APassTheTechniqueLacksIsReportedAndChangesNothing)
{
    using namespace tarn::_3d;
    // The capture has to be in place before the failing call, since the report goes to the log and
    // not into an exception.
    LogCapture capture;
    GeneralTechnique<PickPass, OutlinePass> technique;
    ParamsCounter counter;
    technique.changed.connect<&ParamsCounter::onChanged>(&counter);
    // Neither pass of this technique uses ModelPass's parameter class. The call logs its message
    // and a failed assertion, then returns normally.
    technique.set<ModelPass>("Color", Any(glm::vec4(1.0f)));
    EXPECT_EQ(counter.count, 0);
    EXPECT_EQ(capture.count("trying to set param (Color) of ("), 1);
    EXPECT_EQ(capture.count("Assertion failed [false]"), 1);
}

TEST(Techniques, TechniquesShareTheirPassesButNotTheirBlocks)
{
    using namespace tarn::_3d;
    ModelTechnique first;
    ModelTechnique second;
    // The pointers are compared: both techniques refer to one pass object, so state kept in a pass
    // would be shared between them. Switches and parameters therefore live in the technique.
    EXPECT_EQ(first.passes()[13].first, second.passes()[13].first);
    GeneralTechnique<OutlinePass, PickPass> other;
    EXPECT_EQ(other.passes()[1].first, first.passes()[13].first) << "one pick pass for every technique";

    first.setPassEnabled<WireframePass>(false);
    std::unique_ptr<RenderTechnique> copy(first.clone());
    EXPECT_FALSE(copy->passes()[9].second) << "a clone keeps the switches";
    copy->set<ModelPass>("Color", Any(glm::vec4(0.0f, 1.0f, 0.0f, 1.0f)));
    EXPECT_NE(colorOf(first, 0), glm::vec4(0.0f, 1.0f, 0.0f, 1.0f)) << "a clone's blocks are its own";
    EXPECT_EQ(copy->createParams()->passParams().size(), 16u);
}

TEST(Techniques, PickLayerIsTheHighestLayerBeforeThePickPass)
{
    using namespace tarn::_3d;
    ModelTechnique technique;
    // Turns everything off before enabling the listed passes, so one call does not build on the
    // switches left by another.
    auto only = [&technique](std::initializer_list<std::size_t> enabled) {
        for (auto& entry : technique.passes())
            entry.second = false;
        for (std::size_t k : enabled)
            technique.passes()[k].second = true;
        return highestLayer(technique);
    };
    // Has to run before the first call of only(), while the technique still has its passes on as
    // constructed.
    EXPECT_EQ(highestLayer(technique), 22) << "every pass on: the G-code shape pass is the highest before the pick";
    // Passes count up to the pick pass. With 0, 13 and 14 on, pass 0 gives layer 1 and the outline
    // at 14 is left out; with 13 and 14 on, nothing stands before the pick pass.
    EXPECT_EQ(only({0, 13, 14}), 1) << "model pass, pick pass, outline after it";
    EXPECT_EQ(only({13, 14}), 255) << "the pick pass first gives its own layer";
    // Pass 9 with layer 5 wins over pass 0 with layer 1.
    EXPECT_EQ(only({0, 9}), 5) << "no pick pass: the highest of all";
    EXPECT_EQ(only({}), 0);
    EXPECT_TRUE(technique.passes()[13].first->hasType(PassType::Pick));
    EXPECT_EQ(technique.passes()[14].first->passType(), PassType::HUD);
}

TEST(TechniqueAnimations, PatternsMoveOnlyWhileTheModelIsVisible)
{
    using namespace tarn::_3d;
    ModelF parent;
    auto* model = new ModelF();
    model->setParent(&parent);
    int announcements = 0;
    struct Counter {
        int* count;
        void onChanged(ModelF*) { ++*count; }
    } counter{&announcements};
    // The listener sits on the model, since an animation step makes itself known as a change of
    // the model's technique parameters.
    model->techniqueParamsChanged.connect<&Counter::onChanged>(&counter);

    auto* animation = new TechniqueAnimation<float>(model);
    model->setAnimation(animation);
    EXPECT_TRUE(std::isinf(animation->duration()));
    // At 10 frames a second a step is due after 0.1 s, so the single call with 0.1 below yields
    // one announcement.
    animation->setRequestedFps(10.0);
    animation->start();
    // The test plays the part of the animation loop by calling the start and step callbacks
    // itself.
    animation->onStartCore();
    animation->onAnimationCore(0.1);
    EXPECT_EQ(announcements, 1);
    EXPECT_TRUE(animation->isRunning());

    // Hiding the parent is enough: the model's own flag is not touched, yet its animation stops.
    parent.setVisible(false);
    EXPECT_TRUE(animation->isStopped());
    parent.setVisible(true);
    EXPECT_TRUE(animation->isRunning()) << "back to the state it had";

    // An explicit stop has to survive hiding and showing, so showing must restore the state from
    // before and not simply start the animation.
    animation->stop();
    parent.setVisible(false);
    parent.setVisible(true);
    EXPECT_TRUE(animation->isStopped()) << "stopped before hiding, stopped after showing";
}

TEST(TechniqueAnimations, AnAnimationOutlivingItsModelLetsGoOfIt)
{
    using namespace tarn::_3d;
    auto* model = new ModelF();
    // The animation lives on the stack and is not handed over by setAnimation(), so it is still
    // there after the model is deleted, and its pointer has to be cleared by then.
    TechniqueAnimation<float> animation(model);
    animation.start();
    delete model;
    EXPECT_EQ(animation.model(), nullptr);
    EXPECT_TRUE(animation.isStopped());
    // Resuming is possible with no model left, so the step that follows has to check for one
    // before using it.
    animation.resume();
    animation.onAnimationCore(0.1);
    EXPECT_TRUE(animation.isStopped()) << "a step without a model only stops it";
}

} // namespace
} // namespace tarn::test
