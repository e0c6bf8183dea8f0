/*
 * Checks which handlers hear a pick event and in what order: the model under the pointer, then its
 * parent, then the scene's and the camera's handlers. PickScene connects them all to one PickLog,
 * fire sends a hand-made command through the dispatcher, and the tests compare the log with the
 * expected sequence. The dispatcher keeps the press position and the hovered model between calls,
 * so the order of the fire calls in a test matters; clearing the log does not reset the
 * dispatcher.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "render/scene/Model.h"
#include "render/view/PickEventDispatcher.h"

namespace tarn::_3d {
namespace {

using ModelF = Model<float>;

// Every event any level receives, as "<level>.<signal>", in order. The levels and signals named in
// `accepting` accept what they receive.
struct PickLog {
    std::vector<std::string> entries;
    std::unordered_set<std::string> accepting;

    // The connected lambdas hold this, so the log must stay at its address for as long as the
    // handlers can send. They read accepting when an event arrives, which lets a test fill it
    // after SetUp.
    void watch(PickHandler<float>& handler, const std::string& level)
    {
        const auto event = [this, level](const char* name) {
            // level and name are captured by value because the lambda outlives this call; name
            // points to a string literal, which stays valid.
            return [this, level, name](PickEvent<float>& e) {
                entries.push_back(level + "." + name);
                if (accepting.count(level + "." + name))
                    e.accepted = true;
            };
        };
        // Enter and leave come without an event object, so there is nothing to accept and
        // accepting is not looked at.
        const auto notice = [this, level](const char* name) {
            return [this, level, name]() { entries.push_back(level + "." + name); };
        };
        handler.mouseEnter.connect(notice("enter"));
        handler.mouseLeave.connect(notice("leave"));
        handler.mouseHoverEnter.connect(event("hoverEnter"));
        handler.mouseHoverLeave.connect(event("hoverLeave"));
        handler.mouseHoverMove.connect(event("hoverMove"));
        handler.mouseMove.connect(event("move"));
        handler.mousePress.connect(event("press"));
        handler.mouseRelease.connect(event("release"));
        handler.mouseClick.connect(event("click"));
        handler.mouseDoubleClick.connect(event("doubleClick"));
        handler.mouseWheel.connect(event("wheel"));
    }
};

// The dispatcher is built from scene and camera, and registered from the models, so these members
// must be declared before the ones that use them. registered stands for the set of models that are
// in the view.
struct PickScene : ::testing::Test {
    PickHandler<float> scene;
    PickHandler<float> camera;
    PickEventDispatcher dispatcher{scene, camera};
    ModelF root;
    // Has root as its parent, so its events rise through root. The model b has no parent, and its
    // events go straight on to the scene.
    ModelF* a = new ModelF(&root, nullptr, nullptr);
    ModelF b;
    std::unordered_set<const ModelF*> registered{&root, a, &b};
    PickLog log;

    void SetUp() override
    {
        log.watch(scene, "scene");
        log.watch(camera, "camera");
        log.watch(root.pickHandler(), "root");
        log.watch(a->pickHandler(), "a");
        log.watch(b.pickHandler(), "b");
    }

    // Sends one command as if picking had answered it; a null model makes it a miss. The predicate
    // looks in registered at the time of the call, so a test can take a model out between two
    // calls.
    void fire(MouseBehavior behavior, float x, float y, ModelF* model)
    {
        PickEventCommand command;
        command.request.behavior = behavior;
        command.request.x = x;
        command.request.y = y;
        command.result.model = model;
        command.result.hit = model != nullptr;
        dispatcher.fire(command, [this](const ModelF* m) { return registered.count(m) != 0; });
    }
};

TEST_F(PickScene, AShortMoveStillClicksALongerOneDragsWithoutAClick)
{
    struct Case {
        float dx;
        std::vector<std::string> expected;
    };
    // A move of exactly 2 px still counts as a click: no move is sent, and the release is followed
    // by a click. At 3 px the move is sent and the click is left out.
    const Case cases[] = {
        {1.5f, {"b.press", "scene.press", "camera.press", "b.release", "scene.release", "camera.release", "b.click", "scene.click", "camera.click"}},
        {2.0f, {"b.press", "scene.press", "camera.press", "b.release", "scene.release", "camera.release", "b.click", "scene.click", "camera.click"}},
        {3.0f, {"b.press", "scene.press", "camera.press", "b.move", "scene.move", "camera.move", "b.release", "scene.release", "camera.release"}},
    };
    for (const auto& c : cases) {
        log.entries.clear();
        fire(MouseBehavior::Press, 100, 100, &b);
        fire(MouseBehavior::Move, 100 + c.dx, 100, &b);
        fire(MouseBehavior::Release, 100 + c.dx, 100, &b);
        EXPECT_EQ(log.entries, c.expected) << c.dx;
        // The cases share one dispatcher, so a drag that outlived its release would spoil the next
        // case.
        EXPECT_FALSE(dispatcher.dragging());
    }
}

TEST_F(PickScene, AnAcceptedEventStopsRisingButEnterReachesEveryLevel)
{
    // a.enter and root.enter are named here as well, yet the enter below must still reach all four
    // levels.
    log.accepting = {"a.press", "a.enter", "root.enter"};
    fire(MouseBehavior::Press, 10, 10, a);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"a.press"}));
    // The press position is still recorded: a move of 3 px from there is a drag.
    log.entries.clear();
    fire(MouseBehavior::Move, 13, 10, a);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"a.move", "root.move", "scene.move", "camera.move"}));

    log.entries.clear();
    fire(MouseBehavior::HoverEnter, 10, 10, a);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"a.enter", "root.enter", "scene.enter", "camera.enter"}));
}

TEST_F(PickScene, HoverFromOneModelToAnotherEntersBeforeItLeaves)
{
    // Only makes b the hovered model; its entries are cleared so that the log holds the change
    // alone.
    fire(MouseBehavior::HoverMove, 1, 1, &b);
    log.entries.clear();
    fire(MouseBehavior::HoverMove, 2, 1, a);
    // The scene and the camera hear both the enter and the leave, in that order. A handler there
    // that tracks the hovered model must not take the later leave to mean that nothing is hovered.
    EXPECT_EQ(log.entries,
              (std::vector<std::string>{"a.hoverEnter", "root.hoverEnter", "scene.hoverEnter", "camera.hoverEnter", "b.hoverLeave",
                                        "scene.hoverLeave", "camera.hoverLeave", "a.hoverMove", "root.hoverMove",
                                        "scene.hoverMove", "camera.hoverMove"}));

    // Into empty space: only the view's levels hear the enter, then the model is left.
    log.entries.clear();
    fire(MouseBehavior::HoverMove, 3, 1, nullptr);
    EXPECT_EQ(log.entries,
              (std::vector<std::string>{"scene.hoverEnter", "camera.hoverEnter", "a.hoverLeave", "root.hoverLeave",
                                        "scene.hoverLeave", "camera.hoverLeave", "scene.hoverMove", "camera.hoverMove"}));
}

TEST_F(PickScene, LeavingTheViewLeavesTheHoveredModel)
{
    fire(MouseBehavior::HoverMove, 1, 1, a);
    log.entries.clear();
    fire(MouseBehavior::HoverLeave, 1, 1, nullptr);
    // The hovered model's chain gets hoverLeave although the command itself names no model: the
    // dispatcher remembers which one it was. The plain leave then goes to the view's two levels
    // only.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"a.hoverLeave", "root.hoverLeave", "scene.hoverLeave",
                                                     "camera.hoverLeave", "scene.leave", "camera.leave"}));
    // Back onto the same model: it is entered again.
    log.entries.clear();
    fire(MouseBehavior::HoverMove, 1, 1, a);
    EXPECT_EQ(std::count(log.entries.begin(), log.entries.end(), "a.hoverEnter"), 1);
    // A second leave has no model left to leave.
    fire(MouseBehavior::HoverLeave, 1, 1, nullptr);
    log.entries.clear();
    fire(MouseBehavior::HoverLeave, 1, 1, nullptr);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"scene.leave", "camera.leave"}));
}

TEST_F(PickScene, AnswersForModelsThatLeftTheViewAreDropped)
{
    fire(MouseBehavior::HoverMove, 1, 1, &b);
    // Plays the removal of a model from the view. The object itself still exists, so the test
    // depends on the predicate alone.
    registered.erase(&b);
    log.entries.clear();
    fire(MouseBehavior::Press, 1, 1, &b);
    // The whole command is dropped: not even the scene and the camera hear the press.
    EXPECT_TRUE(log.entries.empty());
    // The hovered model left the view: it is not told that the pointer left it.
    fire(MouseBehavior::HoverMove, 2, 1, a);
    EXPECT_EQ(std::count(log.entries.begin(), log.entries.end(), "b.hoverLeave"), 0);
}

TEST(PickEventDispatcher, EachViewKeepsItsOwnHoveredModel)
{
    PickHandler<float> scene1, camera1, scene2, camera2;
    PickEventDispatcher one(scene1, camera1);
    PickEventDispatcher two(scene2, camera2);
    ModelF model;
    PickEventCommand hover;
    hover.request.behavior = MouseBehavior::HoverMove;
    hover.result.model = &model;
    int entered = 0;
    model.pickHandler().mouseHoverEnter.connect([&](PickEvent<float>&) { ++entered; });
    const auto all = [](const ModelF*) { return true; };
    one.fire(hover, all);
    two.fire(hover, all);
    // Both dispatchers send to the same model's handler. If they shared the hovered model, the
    // second would find it already entered and the count would stay at 1.
    EXPECT_EQ(entered, 2);
    EXPECT_EQ(one.hoverModel(), &model);
    EXPECT_EQ(two.hoverModel(), &model);
}

} // namespace
} // namespace tarn::_3d
