/*
 * Drives an object picker through clicks, selections, renames, moves and deletions, and checks the
 * chosen object, its path texts, its tint and its change signals. The fixture builds a small scene
 * for each test and gives the picker a context that leads to the scene layer, the project, the
 * selection and the keyboard. Clicks enter through the layer's pick handler, and a signal spy
 * keeps every change as an old and a new object. The picker is subscribed before a test acts,
 * because selections and clicks reach it from outside.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QSignalSpy>

#include "app/AppTestSupport.h"
#include "app/SceneViewStandIn.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/PickResult.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/handlers/KeyboardHandler.h"
#include "tarnAppCore/handlers/PickingContext.h"
#include "tarnAppCore/handlers/SelectionHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/ProjectOperations.h"
#include "tarnAppCore/propertyItems/ObjectPickerPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyItemType.h"

namespace tarn::app {
namespace {

using Event = _3d::PickEvent<float>;

// Equals the picker's default colour QColor(255, 0, 0) in the 0 to 1 range, so an object showing
// it has been tinted by the choice.
const glm::vec4 Red(1.0f, 0.0f, 0.0f, 1.0f);

// In the design project: a group "Group" holding "Part", and "Other" beside it; a subscribed picker
// that reaches them through its own context.
class ObjectPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::testApplication();
        // Layer and project are callbacks asked at the time of use, while selection and keyboard
        // are plain addresses of fixture members, which have to outlive the picker.
        context.layer = [this] { return view.sceneLayer(); };
        context.project = [this] { return &static_cast<ProjectBase&>(services.designProject()); };
        context.selection = &selection;
        context.keyboard = &keyboard;
        group = object("Group", services.designProject(), ProjectObjectType::Group);
        part = object("Part", *group, ProjectObjectType::Object);
        other = object("Other", services.designProject(), ProjectObjectType::Object);
        // The setting's name and the colour are both given, because choosing the part empties the
        // one and replaces the other, and both must come back.
        part->setColorSetting("Blue");
        part->setColor(glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
        picker = std::make_unique<ObjectPickerPropertyItem>(context, nullptr);
        picker->subscribe();
        changes = std::make_unique<QSignalSpy>(picker.get(), &ObjectPickerPropertyItem::pickedObjectChanged);
    }
    void TearDown() override
    {
        // The spy goes before the object it watches, and the picker goes before the deselection,
        // so that clearing the selection cannot reach it any more.
        changes.reset();
        picker.reset();
        services.designProject().deselectAll();
    }
    ProjectObject* object(const char* name, ProjectObject& parent, ProjectObjectType type)
    {
        auto* made = new ProjectObject();
        made->setName(name);
        made->setObjectType(type);
        // The cuboid's content is moved into the scene mesh; the emptied graph is freed at the end
        // of the statement.
        made->setMesh(std::make_shared<_3d::GraphMesh<float>>(
            std::move(*PrimitiveFactory<float>::createCuboid(10.0f, 10.0f, 10.0f))));
        made->setParent(&parent);
        return made;
    }
    // Returns whether a handler accepted the release. A null target stands for a click on empty
    // space: the event then reports no hit.
    bool click(ProjectObject* target, std::uint32_t face = 0)
    {
        Event event;
        event.behavior = _3d::MouseBehavior::Release;
        event.button = 1;
        event.result.model = target;
        event.result.face = face;
        event.result.hit = target != nullptr;
        view.sceneLayer()->pickHandler().mouseClick(event);
        return event.accepted;
    }
    // The arguments of every pickedObjectChanged so far, as (old, new) pairs.
    std::vector<std::pair<ProjectObject*, ProjectObject*>> changed() const
    {
        std::vector<std::pair<ProjectObject*, ProjectObject*>> pairs;
        for (const QList<QVariant>& call : *changes)
            pairs.emplace_back(call.at(0).value<ProjectObject*>(), call.at(1).value<ProjectObject*>());
        return pairs;
    }

    test::SceneViewStandIn view{true, QSize(800, 600)};
    KeyboardHandler keyboard;
    ApplicationServices services;
    // Members are built in the order they are declared, so the keyboard, which is passed by
    // reference, has to stand above this handler.
    SelectionHandler selection{keyboard, [this] { return &static_cast<ProjectBase&>(services.designProject()); }};
    PickingContext context;
    ProjectObject* group = nullptr;
    ProjectObject* part = nullptr;
    ProjectObject* other = nullptr;
    std::unique_ptr<ObjectPickerPropertyItem> picker;
    std::unique_ptr<QSignalSpy> changes;
};

TEST_F(ObjectPickerTest, ANewPickerChoosesNothing)
{
    EXPECT_EQ(picker->type(), PropertyItemType::ObjectPicker);
    EXPECT_EQ(picker->shortPath(), QStringLiteral("Not selected"));
    EXPECT_TRUE(picker->fullPath().isEmpty());
    EXPECT_EQ(picker->value().toInt(), 0);
    EXPECT_EQ(picker->color().value<QColor>(), QColor(255, 0, 0));
    EXPECT_FALSE(picker->isPicking());
}

// Waiting disables the registered items and gives each its own state back; clicks on empty space
// or on what the filter refuses leave it waiting; a click on an accepted object chooses and tints
// it; Escape ends a wait without a choice.
TEST_F(ObjectPickerTest, ClickingChoosesAndTintsTheObject)
{
    PropertyItem enabled(PropertyItemType::Bool, nullptr);
    PropertyItem disabled(PropertyItemType::Bool, nullptr);
    // One item is off beforehand, which tells restoring the earlier states apart from simply
    // enabling everything at the end.
    disabled.setEnabled(false);
    picker->disableItemWhenRunning(&enabled);
    picker->disableItemWhenRunning(&disabled);
    picker->setQueryFilter(ObjectQueryFilter(ProjectObjectType::Object));
    picker->togglePicking();
    EXPECT_TRUE(picker->isPicking());
    EXPECT_FALSE(enabled.enabled());
    EXPECT_FALSE(click(nullptr));
    EXPECT_FALSE(click(group)) << "a group is refused";
    EXPECT_TRUE(picker->isPicking());
    EXPECT_TRUE(click(part, 3));
    EXPECT_FALSE(picker->isPicking());
    EXPECT_TRUE(enabled.enabled());
    EXPECT_FALSE(disabled.enabled()) << "its own earlier state";
    EXPECT_EQ(picker->pickedObject, part);
    EXPECT_EQ(picker->pickResult.face, 3u);
    EXPECT_EQ(picker->value().toInt(), 1);
    EXPECT_EQ(picker->shortPath(), QStringLiteral("Group.Part"));
    EXPECT_EQ(part->colors().currentColor, Red);
    EXPECT_TRUE(part->colorSetting().empty());
    EXPECT_EQ(changed(), (std::vector<std::pair<ProjectObject*, ProjectObject*>>{{nullptr, part}}));

    picker->setPicking(true);
    EXPECT_FALSE(click(part, 5)) << "the chosen object is excluded";
    // Fires the signal bound to Escape directly, without a key event. The refused click before it
    // left the picker waiting, so there is still a wait to end.
    keyboard.getSignal(TarnActionType::Escape)();
    EXPECT_FALSE(picker->isPicking());
    EXPECT_EQ(changes->size(), 1);

    // Choosing another gives the first its own colour and colour setting back.
    picker->setPicking(true);
    EXPECT_TRUE(click(other));
    EXPECT_EQ(part->colors().currentColor, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(part->colorSetting(), "Blue");
    // A new colour reaches the object already chosen at once, without another pick.
    picker->setColor(QVariant::fromValue(QColor(0, 255, 0)));
    EXPECT_EQ(other->colors().currentColor, glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
}

TEST_F(ObjectPickerTest, ASelectionWhileWaitingChoosesOnce)
{
    picker->setPicking(true);
    part->setSelected(true);
    EXPECT_FALSE(picker->isPicking());
    EXPECT_EQ(changed(), (std::vector<std::pair<ProjectObject*, ProjectObject*>>{{nullptr, part}}));
    EXPECT_EQ(picker->pickResult.model, nullptr) << "chosen by selection, not by a pick";
    // The part has to be deselected first, otherwise selecting it again would be no change of the
    // selection.
    part->setSelected(false);
    picker->setPicking(true);
    part->setSelected(true);
    EXPECT_EQ(changes->size(), 1) << "the same object again changes nothing";

    // Without the exclusion a click on another face of the clicked object is a new pick.
    picker->excludePickedObject = false;
    // The part is still the chosen object and was excluded by that choice, so it is let in again
    // before it is clicked.
    picker->includeObject(*part);
    picker->setPicking(true);
    click(part, 1);
    picker->setPicking(true);
    click(part, 2);
    // One change from the first selection and one for each of the two faces make three, although
    // the object stays the same.
    EXPECT_EQ(changes->size(), 3);
}

// Renames of the object or its group and moves keep the texts right; deleting the object, or the
// group it is in, clears the choice without touching the object that goes.
TEST_F(ObjectPickerTest, RenamesMovesAndDeletionsKeepTheTextsRight)
{
    // Chooses directly, without a wait or a click.
    picker->setPickedObject(part);
    EXPECT_EQ(picker->fullPath(), QStringLiteral("Group.Part"));
    part->setName("Wheel");
    EXPECT_EQ(picker->shortPath(), QStringLiteral("Group.Wheel"));
    group->setName("Car");
    EXPECT_EQ(picker->fullPath(), QStringLiteral("Car.Wheel"));
    ProjectObject* box = object("Box", services.designProject(), ProjectObjectType::Group);
    part->setParent(box);
    EXPECT_EQ(picker->shortPath(), QStringLiteral("Box.Wheel"));
    box->setName("Crate");
    EXPECT_EQ(picker->shortPath(), QStringLiteral("Crate.Wheel")) << "the new parent's name counts";
    // The former group is renamed after the move: the text must no longer follow it.
    group->setName("Old");
    EXPECT_EQ(picker->shortPath(), QStringLiteral("Crate.Wheel"));

    changes->clear();
    delete box;
    EXPECT_EQ(picker->pickedObject, nullptr);
    EXPECT_EQ(picker->shortPath(), QStringLiteral("Not selected"));
    EXPECT_EQ(picker->value().toInt(), 0);
    ASSERT_EQ(changes->size(), 1);
    // Only the new side of the pair is compared, as the old object goes away together with its
    // group.
    EXPECT_EQ(changed().front().second, nullptr);

    // Removed from the project (kept for undo): the object gets its colour back.
    picker->setPickedObject(other);
    // Clears the selection first, so that the removal takes this one object and nothing else.
    services.designProject().deselectAll();
    other->setSelected(true);
    services.projectOperations().removeSelected();
    EXPECT_EQ(picker->pickedObject, nullptr);
    EXPECT_NE(other->colors().currentColor, Red);
    // The exclusion made by the choice must end with it, or the object would stay refused after an
    // undo brought it back.
    EXPECT_TRUE(picker->queryFilter().excludedObjects().empty());
}

} // namespace
} // namespace tarn::app
