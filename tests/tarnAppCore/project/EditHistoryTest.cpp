#include <random>

#include "ProjectTestSupport.h"
#include "tarnAppCore/project/MoveUndoOperation.h"

namespace tarn::test {
namespace {

// The tree with each object's kind and place, so that undo is checked to restore both.
std::string fullDump(const ProjectObject& root)
{
    std::string text;
    root.for_each_child([&](ProjectObject* child) {
        const glm::vec3 t = child->absoluteTransform().translation();
        text += child->name() + "[" + app::ProjectObjectTypeToString(child->objectType()) + " "
            + std::to_string(int(std::lround(t.x))) + "," + std::to_string(int(std::lround(t.z))) + "](";
        text += fullDump(*child);
        text += ")";
    });
    return text;
}

// A seeded sequence of user edits (add, group, ungroup, delete), each one undo step; then every
// step undone and redone, the tree compared with what it was at each point. Names are unique, so
// no renaming blurs the comparison. The sanitizer build checks that nothing is freed twice or
// leaked when the history is cleared.
TEST(EditHistory, UndoAndRedoOfEveryStepRestoreTheTreeExactly)
{
    app::ApplicationServices services;
    app::UndoEngine& engine = services.undoEngine();
    ProjectBase& page = *services.project();
    std::mt19937 random(46);
    int counter = 0;

    auto containers = [&]() {
        std::vector<ProjectObject*> result{&page};
        page.for_each([&](ProjectObject* object) {
            if (object->objectType() == ProjectObjectType::Group)
                result.push_back(object);
        });
        return result;
    };
    auto pick = [&](const std::vector<ProjectObject*>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };

    std::vector<std::string> states{fullDump(page)};
    for (int step = 0; step < 150; ++step) {
        const int action = std::uniform_int_distribution<int>(0, 9)(random);
        const std::vector<ProjectObject*> objects = page.flatten();
        if (action < 4 || objects.size() < 3) {
            ProjectObject* parent = pick(containers());
            auto* object = makeObject("O" + std::to_string(++counter));
            object->transform().setTranslation(
                {float(std::uniform_int_distribution<int>(-50, 50)(random)), 0.0f, float(step)});
            engine.pendingOperationGroup("Add", "Add")
                ->push_back(new app::MoveUndoOperation(object, nullptr, parent, true));
            object->setParentKeepAbsoluteTransform(parent);
        } else if (action < 6) {
            ProjectObject* first = pick(objects);
            const std::vector<ProjectObject*> siblings = first->siblings();
            if (siblings.empty())
                continue;
            ProjectObjectSet members{first, pick(siblings)};
            ProjectBase::createGroup(members, first->parent(), "G" + std::to_string(++counter),
                                     engine.pendingOperationGroup("Group objects", "Group objects"));
        } else if (action < 8) {
            const std::vector<ProjectObject*> groups = page.objectsOfType(ProjectObjectType::Group, false);
            if (groups.empty())
                continue;
            page.ungroup(pick(groups), engine.pendingOperationGroup("Ungroup objects", "Ungroup objects"));
        } else {
            page.deleteObjects(ProjectObjectSet{pick(objects)}, engine.pendingOperationGroup("Delete", "Delete"));
        }
        turnEventLoop();
        states.push_back(fullDump(page));
    }
    const std::size_t steps = engine.undoStack().size();
    ASSERT_EQ(steps + 1, states.size());

    for (std::size_t i = steps; i > 0; --i) {
        ASSERT_TRUE(engine.undo());
        ASSERT_EQ(fullDump(page), states[i - 1]) << "after undoing step " << i;
    }
    for (std::size_t i = 1; i <= steps; ++i) {
        ASSERT_TRUE(engine.redo());
        ASSERT_EQ(fullDump(page), states[i]) << "after redoing step " << i;
    }
    // Half undone, then the history goes: every detached object is freed once.
    for (std::size_t i = 0; i < steps / 2; ++i)
        engine.undo();
    engine.clear();
    services.projectHandler().clear();
    EXPECT_FALSE(services.designProject().hasChildren());
}

} // namespace
} // namespace tarn::test
