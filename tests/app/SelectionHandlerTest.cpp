#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QKeyEvent>

#include "app/AppTestSupport.h"
#include "app/SceneViewStandIn.h"
#include "core/Any.h"
#include "render/scene/PickResult.h"
#include "render/scene/techniques/RenderTechnique.h"
#include "tarnAppCore/handlers/KeyboardHandler.h"
#include "tarnAppCore/handlers/ObjectQueryFilter.h"
#include "tarnAppCore/handlers/SelectionHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/ProjectFileContainer.h"

namespace tarn::app {
namespace {

using Event = _3d::PickEvent<float>;

// A null object makes an event that hits nothing, which is how the tests click or hover on empty
// space. Button 1 is the plain click, 2 the middle button and 4 the right one; hover events carry
// 0.
Event pick(ProjectObject* object, int button = 1, _3d::MouseBehavior behavior = _3d::MouseBehavior::Release)
{
    Event event;
    event.behavior = behavior;
    event.button = button;
    event.result.hit = object != nullptr;
    event.result.model = object;
    return event;
}

// The colour the object's model pass draws.
glm::vec4 drawnColor(const ProjectObject& object)
{
    Any found;
    // Needs at least one pass in the technique. The hover tests read the colour here because the
    // tint never reaches the stored colour.
    object.technique()->params().passParams().front()->get("Color", found);
    return found.get<glm::vec4>();
}

// The whole project as text, so that comparing two calls shows whether anything done in between
// would be saved.
std::string projectDocument(ApplicationServices& services)
{
    return ZipSerializer::collect(services.projectHandler(), services.sequenceIdHandler(), {}, nullptr, nullptr)
        .document.dump();
}

// The hover tests expect an opaque colour to be drawn half transparent, so {0.2, 0.2, 0.2, 1} is
// compared as {0.2, 0.2, 0.2, 0.5}.
glm::vec4 halfAlpha(glm::vec4 color)
{
    color.a = 0.5f;
    return color;
}

// Two objects in the design project, the handler subscribed to a layer of its own.
class SelectionHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::testApplication();
        for (ProjectObject*& object : objects) {
            object = new ProjectObject();
            // The fixture deletes no object itself; each one becomes a child of the design
            // project.
            object->setParent(&services.designProject());
        }
        handler.subscribe(view.sceneLayer());
    }
    // Runs before the fixture's members are destroyed, so the selection is dropped while the
    // handler and the services still exist.
    void TearDown() override { services.designProject().deselectAll(); }
    // Sends only the press: the key counts as held for the clicks that follow until
    // releaseAllPressedKeys().
    void hold(int key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        keyboard.onKeyPressEvent(&event);
    }
    void click(ProjectObject* object, int button = 1)
    {
        Event event = pick(object, button);
        view.sceneLayer()->pickHandler().mouseClick(event);
    }
    void hover(ProjectObject* object)
    {
        Event event = pick(object, 0, _3d::MouseBehavior::HoverMove);
        view.sceneLayer()->pickHandler().mouseHoverMove(event);
    }
    // Reads both objects, so it must not be called once a test has deleted one.
    std::vector<bool> selected() const { return {objects[0]->selected(), objects[1]->selected()}; }

    // The order of these members matters: the handler is built from the keyboard and the services,
    // and as members die in reverse order it goes before them and the view.
    test::SceneViewStandIn view{true, QSize(800, 600)};
    KeyboardHandler keyboard;
    ApplicationServices services;
    SelectionHandler handler{keyboard, [this] { return &static_cast<ProjectBase&>(services.designProject()); }};
    ProjectObject* objects[2] = {nullptr, nullptr};
};

TEST(SelectionHandlerColours, ShiftLightColoursDownAndDarkOnesUp)
{
    struct Case {
        glm::vec4 colour;
        glm::vec4 tint;
    };
    const std::vector<Case> cases = {
        {{0.0f, 0.0f, 0.0f, 1.0f}, {0.2f, 0.2f, 0.2f, 1.0f}},
        {{1.0f, 1.0f, 1.0f, 1.0f}, {0.9f, 0.9f, 0.9f, 1.0f}},
        // Exactly 0.1 counts as dark; nothing is clamped and alpha stays.
        {{0.05f, 0.05f, 0.0f, 0.3f}, {0.25f, 0.25f, 0.2f, 0.3f}},
        {{0.05f, 0.0f, 0.0f, 0.0f}, {0.25f, 0.2f, 0.2f, 0.0f}},
        {{0.05f, 1.0f, 0.0f, 1.0f}, {-0.05f, 0.9f, -0.1f, 1.0f}},
    };
    for (const Case& c : cases) {
        const glm::vec4 tint = SelectionHandler::highlightColor(c.colour);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(tint[i], c.tint[i], 1e-6f) << c.colour.r << " " << c.colour.g << " " << c.colour.b << " [" << i << "]";
    }
}

TEST_F(SelectionHandlerTest, ClicksSelectCtrlTogglesShiftAddsAndEmptySpaceDeselects)
{
    click(objects[0]);
    EXPECT_EQ(selected(), (std::vector<bool>{true, false}));
    click(objects[1]);
    EXPECT_EQ(selected(), (std::vector<bool>{false, true})) << "a plain click makes the only selection";
    hold(Qt::Key_Control, Qt::ControlModifier);
    click(objects[0]);
    EXPECT_EQ(selected(), (std::vector<bool>{true, true}));
    click(objects[1]);
    EXPECT_EQ(selected(), (std::vector<bool>{true, false})) << "Ctrl takes off only the clicked one";
    // Ctrl wins over Shift.
    hold(Qt::Key_Shift, Qt::ShiftModifier | Qt::ControlModifier);
    click(objects[0]);
    EXPECT_EQ(selected(), (std::vector<bool>{false, false}));
    // Were Ctrl still held, it would win over the Shift pressed next, and the second click on
    // objects[0] below would take it off again.
    keyboard.releaseAllPressedKeys();
    hold(Qt::Key_Shift, Qt::ShiftModifier);
    click(objects[1]);
    click(objects[0]);
    click(objects[0]);
    EXPECT_EQ(selected(), (std::vector<bool>{true, true})) << "Shift adds and keeps";
    click(nullptr);
    EXPECT_EQ(selected(), (std::vector<bool>{true, true})) << "Shift on empty space keeps the selection";
    // With Shift still down, the later click on empty space would keep the selection.
    keyboard.releaseAllPressedKeys();

    // Right click: a selected object keeps the selection; another becomes the only one.
    click(objects[0], 4);
    EXPECT_EQ(selected(), (std::vector<bool>{true, true}));
    click(nullptr);
    EXPECT_EQ(selected(), (std::vector<bool>{false, false})) << "empty space deselects";
    click(objects[1], 4);
    EXPECT_EQ(selected(), (std::vector<bool>{false, true}));
    // Only objects[1] is selected here, so a middle click that did select would show in both
    // flags.
    click(objects[0], 2);
    EXPECT_EQ(selected(), (std::vector<bool>{false, true})) << "the middle button selects nothing";

    // Taken by a model on the way up, or unselectable: nothing.
    Event taken = pick(objects[0]);
    // click() builds its own event, so one that is already accepted has to be made and sent by
    // hand.
    taken.accepted = true;
    view.sceneLayer()->pickHandler().mouseClick(taken);
    // An ignored click also leaves the others alone: objects[1] stays selected, where a plain
    // click on a selectable object would have deselected it.
    objects[0]->setSelectEnabled(false);
    click(objects[0]);
    EXPECT_EQ(selected(), (std::vector<bool>{false, true}));
}

TEST_F(SelectionHandlerTest, PausesArePerPauserAndHoverGoesOn)
{
    // The two variables serve only as distinct addresses that identify the pausers; their values
    // are not used.
    int tool = 0;
    int hoverHandler = 0;
    handler.setPaused(&tool, true);
    handler.setPaused(&hoverHandler, true);
    handler.setPaused(&hoverHandler, false);
    // The second release must not use up the tool's pause. A plain counter would go 1, 2, 1, 0 and
    // resume the handler here.
    handler.setPaused(&hoverHandler, false);
    EXPECT_TRUE(handler.paused()) << "a pauser that holds none resumes nothing";
    click(objects[0]);
    hover(objects[0]);
    EXPECT_FALSE(objects[0]->selected());
    EXPECT_TRUE(objects[0]->hoverColor().has_value()) << "paused, hovering still tints";
    // The tool already holds a pause from the start of the test. Pausing again adds none, so the
    // single release below is enough.
    handler.setPaused(&tool, true);
    handler.setPaused(&tool, false);
    EXPECT_FALSE(handler.paused()) << "one pause per pauser";
    click(objects[0]);
    EXPECT_TRUE(objects[0]->selected());
}

TEST_F(SelectionHandlerTest, HoverTintsThroughTheTechniqueOnly)
{
    const glm::vec4 black(0.0f, 0.0f, 0.0f, 1.0f);
    const glm::vec4 white(1.0f, 1.0f, 1.0f, 1.0f);
    objects[0]->setColor(black);
    objects[1]->setColor(white);
    // Taken after the colours are set, so that hovering is the only thing that could change the
    // text.
    const std::string before = projectDocument(services);

    hover(objects[0]);
    EXPECT_EQ(handler.hoveredObject(), objects[0]);
    EXPECT_EQ(drawnColor(*objects[0]), halfAlpha({0.2f, 0.2f, 0.2f, 1.0f}));
    EXPECT_EQ(objects[0]->colors().currentColor, black) << "the stored colour stays";
    EXPECT_EQ(projectDocument(services), before) << "no tint in the project document";
    // Cloned while the original is tinted, the moment at which a tint could be copied along.
    std::unique_ptr<ProjectObject> copy(objects[0]->clone());
    EXPECT_FALSE(copy->hoverColor().has_value());
    EXPECT_EQ(drawnColor(*copy), halfAlpha(black)) << "a copy shows its own colour";

    // Onto the other object: the first shows its colour again, the second its tint.
    hover(objects[1]);
    EXPECT_EQ(drawnColor(*objects[0]), halfAlpha(black));
    EXPECT_EQ(drawnColor(*objects[1]), halfAlpha({0.9f, 0.9f, 0.9f, 1.0f}));
    // The first object's late leave ends nothing; the second's does.
    Event leave = pick(objects[0], 0, _3d::MouseBehavior::HoverMove);
    view.sceneLayer()->pickHandler().mouseHoverLeave(leave);
    EXPECT_EQ(handler.hoveredObject(), objects[1]);
    // A colour changed meanwhile is tinted afresh on the next move.
    const glm::vec4 red(1.0f, 0.0f, 0.0f, 1.0f);
    objects[1]->setColor(red);
    hover(objects[1]);
    // Red counts as light, so each channel drops by 0.1 and the zeros become -0.1 without
    // clamping.
    EXPECT_EQ(drawnColor(*objects[1]), halfAlpha({0.9f, -0.1f, -0.1f, 1.0f}));
    view.sceneLayer()->pickHandler().mouseLeave();
    EXPECT_EQ(handler.hoveredObject(), nullptr);
    // Red, not the white from when the hover began: ending a hover shows the object's present
    // colour rather than a remembered one.
    EXPECT_EQ(drawnColor(*objects[1]), halfAlpha(red));

    // Empty space ends the hover; a deleted hovered object is forgotten and never touched again.
    hover(objects[0]);
    hover(nullptr);
    EXPECT_EQ(handler.hoveredObject(), nullptr);
    EXPECT_EQ(drawnColor(*objects[0]), halfAlpha(black));
    hover(objects[0]);
    delete objects[0];
    objects[0] = nullptr;
    EXPECT_EQ(handler.hoveredObject(), nullptr);
    // The leave and the next hover both end the previous hover, so a kept pointer to the deleted
    // object would be used here.
    view.sceneLayer()->pickHandler().mouseLeave();
    hover(objects[1]);
    EXPECT_EQ(handler.hoveredObject(), objects[1]);
}

TEST(ObjectQueryFilter, AcceptsItsKindsAndNeverAnExcludedObject)
{
    test::testApplication();
    ProjectObject object;
    ProjectObject group;
    group.setObjectType(ProjectObjectType::Group);
    ProjectObject reference;
    reference.setObjectType(ProjectObjectType::Reference);
    ProjectObject none;
    none.setObjectType(ProjectObjectType::None);
    ObjectQueryFilter filter(ProjectObjectType::Object | ProjectObjectType::Group);
    EXPECT_TRUE(filter.accepts(&object));
    EXPECT_TRUE(filter.accepts(&group));
    // Kind None passes although the filter names only Object and Group.
    EXPECT_TRUE(filter.accepts(&none));
    EXPECT_FALSE(filter.accepts(&reference));
    EXPECT_FALSE(filter.accepts(nullptr));
    filter.excludeObject(object);
    filter.excludeObject(group);
    // Excluding an object twice counts once: the single removal below leaves only the group in the
    // list.
    filter.excludeObject(object);
    EXPECT_FALSE(filter.accepts(&object));
    filter.removeFromExcludedObjects(object);
    EXPECT_EQ(filter.excludedObjects(), DynamicArray<ProjectObject*>{&group});
    // Replaces the whole list instead of adding to it, so the group is accepted again.
    filter.setExcludedObject(object);
    EXPECT_TRUE(filter.accepts(&group));
    EXPECT_FALSE(filter.accepts(&object));
    filter.clearExcludedObjects();
    EXPECT_TRUE(filter.accepts(&object));
    EXPECT_FALSE(filter.accepts(&reference)) << "the kinds stay";
}

} // namespace
} // namespace tarn::app
