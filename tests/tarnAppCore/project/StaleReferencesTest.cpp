// Deleting, cutting or ungrouping on the design page leaves no reference on any tray whose design
// object has left the design project, also where a member's reference was moved to another tray
// or a group reference holds objects made on the prepare page; undo and redo give both pages back
// exactly.
#include <string>
#include <vector>

#include "ExactTreeDump.h"
#include "PrepareTestSupport.h"

namespace tarn::test {
namespace {

using app::ManuHelper;

enum class DesignEdit { Delete, Cut, Ungroup };

struct StaleCase {
    const char* name;
    DesignEdit edit;
    // The selection of the edit: G, C or H.
    char target;
};

void PrintTo(const StaleCase& edit, std::ostream* out) { *out << edit.name; }

// The design page holds H = (G = (A, B), C). On the prepare page A's reference was moved from the
// group on the default tray to a second tray, which dissolved G's reference there (B's reference
// went up into H's), and a part made on the prepare page lies in H's reference beside them.
class StaleReferences : public PrepareFixture, public ::testing::WithParamInterface<StaleCase> {
protected:
    StaleReferences()
    {
        a = addDesignObject("A", nullptr, {0, 0, 0});
        b = addDesignObject("B", nullptr, {30, 0, 0});
        c = addDesignObject("C", nullptr, {60, 0, 0});
        g = groupDesign(ProjectObjectSet{a, b});
        h = groupDesign(ProjectObjectSet{g, c});
        second = prepare.createNewTray(true, false, false);
        turnEventLoop();
        showPage(app::PageType::Prepare);
        prepare.moveObjectsToPrinter(ProjectObjectSet{onlyReferenceOn(defaultTray(), *a)}, *second);
        ProjectObject* part = makeObject("Part");
        part->setMesh(cuboidMesh(5.0f, 5.0f, 5.0f));
        prepare.addObjects(ProjectObjectSet{part}, onlyReferenceOn(defaultTray(), *h));
        turnEventLoop();
        showPage(app::PageType::Design);
    }

    // Selects the case's object on the design page and runs the user's edit.
    void runEdit(const StaleCase& edit)
    {
        design.deselectAll();
        design.addSelectedObject(edit.target == 'G' ? g : edit.target == 'C' ? c : h, true);
        switch (edit.edit) {
        case DesignEdit::Delete: operations.removeSelected(); break;
        case DesignEdit::Cut: operations.cutSelectedToClipBoard(); break;
        case DesignEdit::Ungroup: operations.ungroupSelected(); break;
        }
    }

    std::string state() const { return exactTreeDump(design) + "\n" + exactTreeDump(prepare); }

    // The references, at any depth on any tray, whose design object is not in the design project.
    std::vector<std::string> staleReferences() const
    {
        std::vector<std::string> stale;
        prepare.for_each([&](ProjectObject* object) {
            const ProjectObjectReference* reference = ManuHelper::asReference(object);
            if (reference != nullptr && !design.hasObject(reference->referredObject()))
                stale.push_back(reference->name() + " on " + ManuHelper::trayOf(reference)->name());
        });
        return stale;
    }

    ProjectObject* a = nullptr;
    ProjectObject* b = nullptr;
    ProjectObject* c = nullptr;
    ProjectObject* g = nullptr;
    ProjectObject* h = nullptr;
    PrinterObject* second = nullptr;
};

TEST_P(StaleReferences, NoTrayKeepsAReferenceToAGoneObjectAndUndoRestoresBothPagesExactly)
{
    ASSERT_EQ(onlyReferenceOn(*second, *a)->parent(), second);
    ASSERT_TRUE(referencesOn(defaultTray(), *g).empty());
    ASSERT_TRUE(staleReferences().empty());
    const std::string before = state();

    runEdit(GetParam());
    turnEventLoop();
    EXPECT_EQ(staleReferences(), std::vector<std::string>{});
    const std::string after = state();
    ASSERT_NE(after, before);
    expectExactCycles(engine, [this] { return state(); }, before, after);
}

INSTANTIATE_TEST_SUITE_P(
    DesignEdits, StaleReferences,
    ::testing::Values(StaleCase{"DeleteTheGroup", DesignEdit::Delete, 'G'}, StaleCase{"CutTheGroup", DesignEdit::Cut, 'G'},
                      StaleCase{"DeleteTheGroupAroundIt", DesignEdit::Delete, 'H'},
                      // H is left with one member and dissolved; its reference still holds B and the part.
                      StaleCase{"DeleteTheOtherMemberOfTheOuterGroup", DesignEdit::Delete, 'C'},
                      StaleCase{"UngroupTheGroup", DesignEdit::Ungroup, 'G'},
                      StaleCase{"UngroupTheGroupAroundIt", DesignEdit::Ungroup, 'H'}),
    [](const ::testing::TestParamInfo<StaleCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarn::test
