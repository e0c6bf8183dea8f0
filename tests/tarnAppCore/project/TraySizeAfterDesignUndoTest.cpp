// The models on the trays after an edit of the design page (paste, cut, group, ungroup, delete,
// move into or out of a group), its undo and its redo: every model has the size that its design
// object and its own tray edits give it, and a model in a group the turn and place its design
// object has in the design group, also when the design page changed the object's size while the
// prepare page was not shown, whether or not the prepare page was shown while the edit stood; a
// save and an open keep the sizes.
#include <cmath>
#include <map>
#include <ostream>
#include <string>

#include <glm/geometric.hpp>

#include "ProjectFileSupport.h"
#include "tarnAppCore/project/TransformUndoOperation.h"

namespace tarn::test {
namespace {

using app::ManuHelper;

enum class UndoneDesignEdit { Paste, Cut, Group, Ungroup, Delete, MoveOut, MoveIn };

struct UndoneEditCase {
    const char* name;
    UndoneDesignEdit edit;
    // The prepare page shown, and the design page again, while the edit stands.
    bool preparePageShown;
};

void PrintTo(const UndoneEditCase& edit, std::ostream* out) { *out << edit.name; }

std::string vectorText(const glm::vec3& v)
{
    return std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z);
}

bool near(const glm::vec3& a, const glm::vec3& b, float tolerance)
{
    return glm::length(a - b) <= tolerance;
}

// The design page holds box, lid, the group pair (peg, pin) at 125 % standing at its members'
// middle, as an import's group does, and the group trio (nut, bolt, cap) at 80 %; on the tray box's
// model is scaled to 150 % and turned by hand. Then the design page scales box to 200 %, peg to
// 300 % and nut to 50 % while the prepare page is not shown, as a person does with the transform
// panel.
class TraySizeAfterDesignUndo : public ProjectFileFixture, public ::testing::WithParamInterface<UndoneEditCase> {
protected:
    TraySizeAfterDesignUndo()
    {
        box = addDesignObject("box", nullptr, {0.0f, 0.0f, 0.0f});
        lid = addDesignObject("lid", nullptr, {40.0f, 0.0f, 0.0f});
        peg = addDesignObject("peg", nullptr, {80.0f, 0.0f, 0.0f});
        pin = addDesignObject("pin", nullptr, {110.0f, 0.0f, 0.0f});
        pair = groupDesign(ProjectObjectSet{peg, pin});
        // As an import's group: it stands at its members' middle, and they lie around it.
        pair->transform().setTranslation({95.0f, 0.0f, 0.0f});
        peg->transform().setTranslation({-15.0f, 0.0f, 0.0f});
        pin->transform().setTranslation({15.0f, 0.0f, 0.0f});
        pair->transform().setScaling(glm::vec3(1.25f));
        nut = addDesignObject("nut", nullptr, {0.0f, 0.0f, 60.0f});
        ProjectObject* bolt = addDesignObject("bolt", nullptr, {30.0f, 0.0f, 60.0f});
        ProjectObject* cap = addDesignObject("cap", nullptr, {60.0f, 0.0f, 60.0f});
        trio = groupDesign(ProjectObjectSet{nut, bolt, cap});
        trio->transform().setScaling(glm::vec3(0.8f));
        turnEventLoop();
        showPreparePage();
        ProjectObjectReference* boxOnTray = onlyReferenceOn(defaultTray(), *box);
        boxOnTray->transform().setScaling(glm::vec3(1.5f));
        boxOnTray->transform().rotate({0.0f, 0.5f, 0.0f});
        showPage(app::PageType::Design);
        turnEventLoop();
        engine.clear();

        engine.pendingOperationGroup("Transform", "Transform");
        scaleOnDesignPage(*box, 2.0f);
        scaleOnDesignPage(*peg, 3.0f);
        scaleOnDesignPage(*nut, 0.5f);
        turnEventLoop();
    }

    void scaleOnDesignPage(ProjectObject& object, float factor)
    {
        const _3d::Transform<float> before = object.transform();
        _3d::Transform<float> after = before;
        after.setScaling(glm::vec3(factor));
        engine.pendingGroup()->push_back(new app::TransformUndoOperation(&object, before, after));
        object.setTransform(after);
    }

    // The prepare page comes on screen, as the program shows it.
    void showPreparePage()
    {
        showPage(app::PageType::Prepare);
        prepare.onProjectActivated(&prepare);
        turnEventLoop();
    }

    void select(std::initializer_list<ProjectObject*> objects)
    {
        design.deselectAll();
        for (ProjectObject* object : objects)
            design.addSelectedObject(object, true);
    }

    void runEdit(UndoneDesignEdit edit)
    {
        switch (edit) {
        case UndoneDesignEdit::Paste:
            select({box});
            operations.copySelectedToClipBoard();
            operations.pasteSelectedFromClipboard();
            break;
        case UndoneDesignEdit::Cut:
            select({box});
            operations.cutSelectedToClipBoard();
            break;
        case UndoneDesignEdit::Group:
            select({box, lid});
            operations.groupSelected();
            break;
        case UndoneDesignEdit::Ungroup:
            select({pair});
            operations.ungroupSelected();
            break;
        case UndoneDesignEdit::Delete:
            select({peg});
            operations.removeSelected();
            break;
        case UndoneDesignEdit::MoveOut:
            select({nut});
            operations.moveSelected(design);
            break;
        case UndoneDesignEdit::MoveIn:
            select({box});
            operations.moveSelected(*pair);
            break;
        }
        turnEventLoop();
    }

    // The hand-made tray edit of the design object's models: box's is 150 %.
    float trayEdit(const ProjectObject* designObject) const { return designObject == box ? 1.5f : 1.0f; }

    // What differs on the trays from what the design page and the tray edits give, one line each;
    // empty when every model is as it should be. The size is the lengths of the model's axes as
    // it lies on the tray; a model in a group has its design object's turn and place in the group.
    std::string faults(const char* when)
    {
        std::string found;
        prepare.for_each([&](ProjectObject* object) {
            const ProjectObjectReference* reference = ManuHelper::asReference(object);
            if (reference == nullptr || reference->hasRemovedFlag() || reference->parent() == nullptr)
                return;
            const ProjectObject* designObject = reference->referredObject();
            if (designObject == nullptr || designObject->mesh() == nullptr)
                return;
            const glm::vec3 size = ProjectObjectReference::columnLengths(reference->absoluteTransform());
            const glm::vec3 wanted =
                trayEdit(designObject) * ProjectObjectReference::columnLengths(designObject->absoluteTransform());
            if (!near(size, wanted, 1e-3f))
                found += std::string(when) + ": " + reference->name() + " is " + vectorText(size) + " on the tray, "
                    + vectorText(wanted) + " wanted\n";
            if (ManuHelper::asReference(reference->parent()) == nullptr)
                return;
            const glm::mat3 turn = reference->transform().rotation();
            const glm::mat3 designTurn = designObject->transform().rotation();
            for (int column = 0; column < 3; ++column)
                if (!near(turn[column], designTurn[column], 1e-4f))
                    found += std::string(when) + ": " + reference->name() + " is turned otherwise than in its group\n";
            if (!near(reference->transform().translation(), designObject->transform().translation(), 1e-3f))
                found += std::string(when) + ": " + reference->name() + " lies elsewhere in its group\n";
        });
        return found;
    }

    // Undo or redo on the design page, then the prepare page shown.
    bool stepAndShow(bool undo)
    {
        showPage(app::PageType::Design);
        const bool done = undo ? engine.undo() : engine.redo();
        turnEventLoop();
        showPreparePage();
        return done;
    }

    ProjectObject* box = nullptr;
    ProjectObject* lid = nullptr;
    ProjectObject* peg = nullptr;
    ProjectObject* pin = nullptr;
    ProjectObject* pair = nullptr;
    ProjectObject* nut = nullptr;
    ProjectObject* trio = nullptr;
};

TEST_P(TraySizeAfterDesignUndo, EveryModelHasTheSizeItsDesignObjectGivesIt)
{
    runEdit(GetParam().edit);
    ASSERT_EQ(engine.undoStack().size(), 2u) << "the scaling and the edit are two steps";
    if (GetParam().preparePageShown) {
        showPreparePage();
        EXPECT_EQ(faults("edit"), "");
        showPage(app::PageType::Design);
    }
    ASSERT_TRUE(stepAndShow(true));
    EXPECT_EQ(faults("undo"), "");
    ASSERT_TRUE(stepAndShow(false));
    EXPECT_EQ(faults("redo"), "");
    ASSERT_TRUE(stepAndShow(true));
    ASSERT_TRUE(stepAndShow(true));
    EXPECT_EQ(faults("scaling undone"), "");
    ASSERT_TRUE(stepAndShow(false));
    ASSERT_TRUE(stepAndShow(false));
    EXPECT_EQ(faults("both redone"), "");
    ASSERT_TRUE(stepAndShow(true));
    EXPECT_EQ(faults("undo again"), "");

    // A save and an open keep what the trays show.
    const std::string path = pathOf("sizes.mlp");
    ASSERT_TRUE(loader.saveAs(path));
    const std::string saved = treeDump(prepare);
    ASSERT_TRUE(load(path));
    box = design.findInSubTree("box");
    ASSERT_NE(box, nullptr);
    showPreparePage();
    EXPECT_EQ(treeDump(prepare), saved);
    EXPECT_EQ(faults("opened"), "");
}

INSTANTIATE_TEST_SUITE_P(
    DesignEdits, TraySizeAfterDesignUndo,
    ::testing::Values(UndoneEditCase{"Paste", UndoneDesignEdit::Paste, false},
                      UndoneEditCase{"PasteShown", UndoneDesignEdit::Paste, true},
                      UndoneEditCase{"Cut", UndoneDesignEdit::Cut, false},
                      UndoneEditCase{"CutShown", UndoneDesignEdit::Cut, true},
                      UndoneEditCase{"Group", UndoneDesignEdit::Group, false},
                      UndoneEditCase{"GroupShown", UndoneDesignEdit::Group, true},
                      UndoneEditCase{"Ungroup", UndoneDesignEdit::Ungroup, false},
                      UndoneEditCase{"UngroupShown", UndoneDesignEdit::Ungroup, true},
                      UndoneEditCase{"Delete", UndoneDesignEdit::Delete, false},
                      UndoneEditCase{"DeleteShown", UndoneDesignEdit::Delete, true},
                      UndoneEditCase{"MoveOut", UndoneDesignEdit::MoveOut, false},
                      UndoneEditCase{"MoveOutShown", UndoneDesignEdit::MoveOut, true},
                      UndoneEditCase{"MoveIn", UndoneDesignEdit::MoveIn, false},
                      UndoneEditCase{"MoveInShown", UndoneDesignEdit::MoveIn, true}),
    [](const ::testing::TestParamInfo<UndoneEditCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarn::test
