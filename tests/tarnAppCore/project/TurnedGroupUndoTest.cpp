// Structural edits in and out of groups that are turned and scaled unevenly: every undo gives back
// the transforms as they were before the edit, every redo as they were after it, bit for bit, how
// many times the edit is undone and redone.
#include <ostream>
#include <string>

#include "ExactTreeDump.h"
#include "PrepareTestSupport.h"

namespace tarn::test {
namespace {

using app::ManuHelper;

// The order matters: runEdit picks the page with <= GroupAcrossDesignGroup, so edits made on the
// design page stand up to that entry and edits on the prepare page after it. An entry put on the
// wrong side would run with the other page shown.
enum class StructuralEdit {
    UngroupDesignGroup,
    MoveIntoDesignGroup,
    MoveOutOfDesignGroup,
    GroupAcrossDesignGroup,
    MoveIntoTrayGroup,
    UngroupTrayGroup,
    MoveMemberToOtherTray,
};

struct TurnedCase {
    const char* name;
    StructuralEdit edit;
};

// GoogleTest finds this by argument lookup and prints the name when a case fails; without it the
// parameter would show as raw bytes.
void PrintTo(const TurnedCase& edit, std::ostream* out) { *out << edit.name; }

_3d::Transform<float> turnedAndScaled(const glm::vec3& angles, const glm::vec3& scale, const glm::vec3& place)
{
    _3d::Transform<float> transform;
    transform.setRotationEuler(angles);
    transform.setScaling(scale);
    transform.setTranslation(place);
    return transform;
}

// The design page holds G = (A, B, D), turned and scaled unevenly, and C beside it. On the default
// tray G's reference mirrors it; on the second tray a group made on the prepare page, turned and
// scaled as well, holds references to B and D.
class TurnedGroupUndo : public PrepareFixture, public ::testing::WithParamInterface<TurnedCase> {
protected:
    // Builds both pages before any edit is measured. The group G gets its transform after its
    // members are in it, so the three members sit below a turned, unevenly scaled parent. The
    // reference to C on the second tray stays outside the tray group, ready to be moved in.
    TurnedGroupUndo()
    {
        services.projectHandler().setNameResolvingEnabled(false);
        design.setNameResolvingEnabled(false);
        prepare.setNameResolvingEnabled(false);
        a = addDesignObject("A", nullptr, {1.1f, 0.3f, 2.7f});
        b = addDesignObject("B", nullptr, {31.7f, 0.0f, -3.3f});
        c = addDesignObject("C", nullptr, {-23.9f, 1.9f, 11.1f});
        d = addDesignObject("D", nullptr, {7.3f, 0.0f, 19.7f});
        c->setTransform(turnedAndScaled({0.1f, -0.9f, 0.3f}, {0.9f, 1.7f, 1.1f}, {-23.9f, 1.9f, 11.1f}));
        g = groupDesign(ProjectObjectSet{a, b, d});
        g->setTransform(turnedAndScaled({0.3f, 0.7f, -0.2f}, {1.3f, 0.7f, 2.1f}, {12.3f, 4.5f, -7.8f}));
        second = prepare.createNewTray(true, false, false);
        turnEventLoop();
        showPage(app::PageType::Prepare);
        ProjectObject* onSecondB = prepare.createReferenceTo(*b, second);
        ProjectObject* onSecondD = prepare.createReferenceTo(*d, second);
        trayGroup = app::ProjectBase::createGroup(ProjectObjectSet{onSecondB, onSecondD}, second, "Tray group", nullptr);
        trayGroup->setTransform(turnedAndScaled({-0.4f, 1.1f, 0.6f}, {0.6f, 1.9f, 1.4f}, {3.3f, 2.2f, -5.1f}));
        onSecondC = prepare.createReferenceTo(*c, second);
        turnEventLoop();
        // Making the objects, groups and tray may itself leave steps behind; the test counts on
        // the edit being the sole entry on the undo stack.
        engine.clear();
    }

    // Clears the page's selection first, because the operations that follow work on whatever is
    // selected and a leftover object would join the edit.
    void select(ProjectBase& page, std::initializer_list<ProjectObject*> objects)
    {
        page.deselectAll();
        for (ProjectObject* object : objects)
            page.addSelectedObject(object, true);
    }

    void runEdit(StructuralEdit edit)
    {
        // Compares the enumerators by position: MoveOutOfDesignGroup is 2 and at most 3, so it
        // shows the design page; MoveIntoTrayGroup is 4 and shows the prepare page.
        const bool onDesign = edit <= StructuralEdit::GroupAcrossDesignGroup;
        showPage(onDesign ? app::PageType::Design : app::PageType::Prepare);
        switch (edit) {
        case StructuralEdit::UngroupDesignGroup:
            select(design, {g});
            operations.ungroupSelected();
            break;
        case StructuralEdit::MoveIntoDesignGroup:
            select(design, {c});
            operations.moveSelected(*g);
            break;
        case StructuralEdit::MoveOutOfDesignGroup:
            select(design, {a});
            operations.moveSelected(design);
            break;
        case StructuralEdit::GroupAcrossDesignGroup:
            // Unlike the edits that go through the selection, this one and the move to the other
            // tray open their named group here, before the change, so that what they record lands
            // in it.
            engine.pendingOperationGroup("Group objects", "Group objects");
            operations.groupObjects(ProjectObjectSet{a, c}, a);
            break;
        case StructuralEdit::MoveIntoTrayGroup:
            select(prepare, {onSecondC});
            operations.moveSelected(*trayGroup);
            break;
        case StructuralEdit::UngroupTrayGroup:
            select(prepare, {trayGroup});
            operations.ungroupSelected();
            break;
        case StructuralEdit::MoveMemberToOtherTray:
            engine.pendingOperationGroup("Move", "Move");
            // A belongs to G, so its reference on the default tray is taken out of G's mirrored
            // group and goes to the second tray.
            prepare.moveObjectsToPrinter(ProjectObjectSet{onlyReferenceOn(defaultTray(), *a)}, *second);
            break;
        }
    }

    // Dumps both pages, since an edit on the design page can also change the references that
    // mirror it on the prepare page.
    std::string state() const { return exactTreeDump(design) + "\n" + exactTreeDump(prepare); }

    ProjectObject* a = nullptr;
    ProjectObject* b = nullptr;
    ProjectObject* c = nullptr;
    ProjectObject* d = nullptr;
    ProjectObject* g = nullptr;
    ProjectObject* trayGroup = nullptr;
    ProjectObject* onSecondC = nullptr;
    PrinterObject* second = nullptr;
};

TEST_P(TurnedGroupUndo, UndoAndRedoGiveTheSameBytesEveryCycle)
{
    // Without references to G on the prepare page the design edits would leave nothing there to
    // restore, and the test would prove less than it claims.
    ASSERT_NE(ManuHelper::findAllReferencesTo(prepare, *g).size(), 0u);
    const std::string before = state();
    runEdit(GetParam().edit);
    turnEventLoop();
    // The event loop turn has closed the open group. The whole edit must be one step, or a single
    // undo would not lead back to the state taken before it.
    ASSERT_EQ(engine.undoStack().size(), 1u) << "one step";
    const std::string after = state();
    // An edit that changed nothing would pass the cycles below trivially, as both dumps would be
    // equal.
    ASSERT_NE(after, before);
    expectExactCycles(engine, [this] { return state(); }, before, after);
}

// The last argument turns each case's name into the test name, so names must be unique and hold
// nothing but letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    StructuralEdits, TurnedGroupUndo,
    ::testing::Values(TurnedCase{"UngroupDesignGroup", StructuralEdit::UngroupDesignGroup},
                      TurnedCase{"MoveIntoDesignGroup", StructuralEdit::MoveIntoDesignGroup},
                      TurnedCase{"MoveOutOfDesignGroup", StructuralEdit::MoveOutOfDesignGroup},
                      TurnedCase{"GroupAcrossDesignGroup", StructuralEdit::GroupAcrossDesignGroup},
                      TurnedCase{"MoveIntoTrayGroup", StructuralEdit::MoveIntoTrayGroup},
                      TurnedCase{"UngroupTrayGroup", StructuralEdit::UngroupTrayGroup},
                      TurnedCase{"MoveMemberToOtherTray", StructuralEdit::MoveMemberToOtherTray}),
    [](const ::testing::TestParamInfo<TurnedCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarn::test
