/*
 * Runs 500 seeded random edits against one project and checks the undo history by comparing text
 * dumps of both page trees. The test calls edit(), turns the event loop so that the pending
 * operation group reaches the undo stack, and stores a dump when the stack has grown. So states[0]
 * is the start and states[i] is the project after the i-th recorded step, which lets the undo and
 * redo loops use the same index. The random engine and the name counter live in the fixture, so
 * inserting or dropping a draw changes every later edit.
 */
#include <random>

#include "PrepareTestSupport.h"

namespace tarn::test {
namespace {

using app::ManuHelper;

// A seeded sequence of user edits on both pages (add, group, ungroup, move, delete, copy and
// paste, replace, remove and restore references, copy between trays), each one undo step; then
// every step undone and redone, both trees compared with what they were at each point. The
// sanitizer build checks that nothing is freed twice, touched after it was freed or leaked when
// the history is cleared.
class PrepareEditHistory : public PrepareFixture {
protected:
    // Both pages go into one string because an edit on the design page can also change references
    // on the prepare page.
    std::string state() const { return treeDump(design) + "\n" + treeDump(prepare); }

    // The vector must not be empty: size() - 1 would wrap to the largest size_t and the index
    // would run past the end. Callers check first or pass a list that has at least one entry.
    template <typename T>
    T pick(const std::vector<T>& from)
    {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(mRandom)];
    }
    // Gives 0 to count - 1, so count must be at least 1. The mapping of standard distributions is
    // left to the library, so another standard library may produce another sequence from the same
    // seed.
    int roll(int count) { return std::uniform_int_distribution<int>(0, count - 1)(mRandom); }

    std::vector<ProjectObject*> designObjects() const
    {
        std::vector<ProjectObject*> result;
        design.for_each([&](ProjectObject* object) {
            if (object->objectType() == ProjectObjectType::Object || object->objectType() == ProjectObjectType::Group)
                result.push_back(object);
        });
        return result;
    }
    // The design project comes first, so the result is never empty and can go straight into
    // pick(). Code that needs real groups has to drop that first entry.
    std::vector<ProjectObject*> designContainers() const
    {
        std::vector<ProjectObject*> result{&design};
        design.for_each([&](ProjectObject* object) {
            if (object->objectType() == ProjectObjectType::Group)
                result.push_back(object);
        });
        return result;
    }
    std::vector<ProjectObjectReference*> references() const
    {
        std::vector<ProjectObjectReference*> result;
        prepare.for_each([&](ProjectObject* object) {
            if (ProjectObjectReference* reference = ManuHelper::asReference(object))
                result.push_back(reference);
        });
        return result;
    }

    void select(ProjectBase& page, const std::vector<ProjectObject*>& objects)
    {
        page.deselectAll();
        for (ProjectObject* object : objects)
            page.addSelectedObject(object, true);
    }

    // Draws one action and applies it through the project operations. A draw that does not suit
    // the current trees returns early, and the test then finds no new undo step and stores no
    // state.
    void edit(int step)
    {
        const std::vector<ProjectObject*> objects = designObjects();
        // With fewer than four objects the step is forced to be an add, without a draw, so the
        // picks from objects below have something to choose from. Otherwise 0 and 1 both add,
        // which gives adding two chances in twelve.
        const int action = objects.size() < 4 ? 0 : roll(12);
        if (action <= 1) {
            showPage(app::PageType::Design);
            ProjectObject* object = makeObject("O" + std::to_string(++mCounter));
            object->setMesh(cuboidMesh(4.0f + float(roll(5)), 5.0f, 6.0f));
            object->transform().setTranslation({float(roll(100) - 50), 0.0f, float(step % 37)});
            engine.pendingOperationGroup("Add", "Add");
            operations.addObjects(ProjectObjectSet{object}, pick(designContainers()), false);
        } else if (action == 2) {
            showPage(app::PageType::Design);
            // Both picks may hit the same object, so the grouping is also tried with a single one.
            // The braces fix the order of the two draws from left to right.
            select(design, {pick(objects), pick(objects)});
            operations.groupSelected();
        } else if (action == 3) {
            showPage(app::PageType::Design);
            std::vector<ProjectObject*> groups = designContainers();
            // Drops the design project itself, which is not a group that could be dissolved.
            groups.erase(groups.begin());
            if (groups.empty())
                return;
            select(design, {pick(groups)});
            operations.ungroupSelected();
        } else if (action == 4) {
            showPage(app::PageType::Design);
            ProjectObject* object = pick(objects);
            ProjectObject* target = pick(designContainers());
            // An object cannot move into itself or below itself, as that would close a loop in the
            // tree.
            if (object->hasInSubTree(target) || object == target)
                return;
            select(design, {object});
            operations.moveSelected(*target);
        } else if (action == 5) {
            showPage(app::PageType::Design);
            select(design, {pick(objects)});
            operations.removeSelected();
        } else if (action == 6) {
            showPage(app::PageType::Design);
            select(design, {pick(objects)});
            operations.copySelectedToClipBoard();
            select(design, {pick(designContainers())});
            operations.pasteSelectedFromClipboard();
        } else if (action == 7) {
            showPage(app::PageType::Design);
            ProjectObject* old = pick(objects);
            if (old->objectType() != ProjectObjectType::Object)
                return;
            ProjectObject* replacement = makeObject("R" + std::to_string(++mCounter));
            replacement->setMesh(cuboidMesh(3.0f, 3.0f, 3.0f));
            engine.pendingOperationGroup("Replace", "Replace");
            operations.replaceObject(*old, *replacement, *old->parent());
        } else if (action == 8) {
            showPage(app::PageType::Prepare);
            const auto all = references();
            if (all.empty())
                return;
            ProjectObjectReference* reference = pick(all);
            // The removed flag decides the direction: a reference already removed is restored,
            // another one is removed. Later steps can thus meet references in both states.
            if (reference->hasRemovedFlag()) {
                engine.pendingOperationGroup("Restore", "Restore");
                prepare.applyRemovedFlagTo(*reference, false);
            } else {
                select(prepare, {reference});
                operations.removeSelected();
            }
        } else if (action == 9) {
            showPage(app::PageType::Prepare);
            const auto all = references();
            if (all.empty())
                return;
            ProjectObject* top = ManuHelper::topBelowTray(pick(all));
            if (top == nullptr || top->hasRemovedFlag())
                return;
            select(prepare, {top});
            operations.copySelectedToClipBoard();
            select(prepare, {pick(std::vector<ProjectObject*>{&defaultTray(), mSecond})});
            operations.pasteSelectedFromClipboard();
        } else if (action == 10) {
            showPage(app::PageType::Prepare);
            const auto all = references();
            if (all.empty())
                return;
            ProjectObject* top = ManuHelper::topBelowTray(pick(all));
            if (top == nullptr)
                return;
            // Always the tray the object is not on: from the second tray it goes to the default
            // one, otherwise to the second.
            PrinterObject* other = ManuHelper::trayOf(top) == mSecond ? &defaultTray() : mSecond;
            operations.moveOrCopyObjects(ProjectObjectSet{top}, *other);
        } else {
            showPage(app::PageType::Design);
            select(design, {pick(objects)});
            ProjectObject* target = pick(objects);
            // The target is drawn after the selection and may lie inside it, which would again
            // mean moving an object below itself.
            if (target->selected() || design.isAnyParentSelected(target))
                return;
            engine.pendingOperationGroup("Drop", "Drop");
            operations.moveObjects(design.topLevelSelection(AllKinds), *target);
        }
    }

    std::mt19937 mRandom{48};
    int mCounter = 0;
    // Member initialisers run after the base fixture's constructor, so the default tray already
    // exists when this second one is made.
    PrinterObject* mSecond = prepare.createNewTray(true, false, false);
};

TEST_F(PrepareEditHistory, UndoAndRedoOfEveryStepRestoreBothPagesExactly)
{
    // Names stay as given (copies share them), so that no renaming blurs the comparison.
    services.projectHandler().setNameResolvingEnabled(false);
    design.setNameResolvingEnabled(false);
    prepare.setNameResolvingEnabled(false);
    // Whatever the setup left pending must land before the clear. Landing later, it would count as
    // an undo step that has no stored state.
    turnEventLoop();
    engine.clear();
    std::vector<std::string> states{state()};
    for (int step = 0; step < 500; ++step) {
        const std::size_t before = engine.undoStack().size();
        edit(step);
        turnEventLoop();
        if (engine.undoStack().size() > before)
            states.push_back(state());
        // One edit may add at most one step: after 7 recorded edits there are 8 states and a stack
        // of 7. An edit split into two steps fails here, at the step that caused it.
        ASSERT_EQ(engine.undoStack().size(), states.size() - 1) << "step " << step;
    }
    // Guards against a sequence that mostly returns early and would leave little to undo.
    ASSERT_GT(states.size(), 200u);
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(engine.undo());
        ASSERT_EQ(state(), states[i - 1]) << "undo to state " << i - 1;
    }
    for (std::size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(engine.redo());
        ASSERT_EQ(state(), states[i]) << "redo to state " << i;
    }
    // History and clipboard are emptied while the services and both pages still exist.
    engine.clear();
    services.clipBoard().clear();
}

} // namespace
} // namespace tarn::test
