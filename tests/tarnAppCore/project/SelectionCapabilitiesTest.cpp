/*
 * Checks which actions a set of project objects allows on the design, prepare and G-code pages:
 * grouping, ungrouping, deleting, copying, exporting, dragging and pasting. Most cases hand the
 * page and the set straight to the selection handler, so the page's real selection plays no part
 * in them. Pasting and updating are different: the clipboard is filled from the selected objects,
 * and an update looks at the current selection, so those tests select first and ask afterwards.
 * Handler, pages and clipboard come from the shared fixture, which makes the order of steps within
 * a test matter.
 */
#include "PrepareTestSupport.h"
#include "tarnAppCore/project/GCodeProject.h"

namespace tarn::test {
namespace {

using app::ProjectSelectionHandler;
using SelectionCapabilities = PrepareFixture;

// answersFor fills this by position and the four members share one type, so a changed order here
// would still compile and swap the answers. Keep it in step with answersFor and with the g, u, d,
// c arguments of EXPECT_ANSWERS.
struct Answers {
    bool groupable, ungroupable, deletable, copyable;
};

Answers answersFor(const ProjectSelectionHandler& handler, const ProjectBase& page, const ProjectObjectSet& objects)
{
    return {handler.isSelectionGroupable(page, objects), handler.isSelectionUngroupable(page, objects),
            handler.isSelectionDeletable(page, objects), handler.isSelectionCopyable(page, objects)};
}

// As a macro it reports a failure at the line of the calling test. The first argument is evaluated
// once, into a_, so the queries run once per use. Commas in an object set do not split the
// arguments because the set stands inside the parentheses of answersFor; a bare braced list with
// commas would be split.
#define EXPECT_ANSWERS(actual, g, u, d, c, what)                                                                      \
    do {                                                                                                               \
        const Answers a_ = (actual);                                                                                   \
        EXPECT_EQ(a_.groupable, g) << what;                                                                            \
        EXPECT_EQ(a_.ungroupable, u) << what;                                                                          \
        EXPECT_EQ(a_.deletable, d) << what;                                                                            \
        EXPECT_EQ(a_.copyable, c) << what;                                                                             \
    } while (false)

TEST_F(SelectionCapabilities, DesignPageRules)
{
    ProjectObject* a = addDesignObject("A");
    ProjectObject* b = addDesignObject("B");
    ProjectObject* c = addDesignObject("C");
    // A and B move under the group while C stays directly on the page, which gives the cases below
    // both siblings and objects with different parents.
    ProjectObject* group = groupDesign(ProjectObjectSet{a, b});
    ProjectSelectionHandler& handler = services.selectionHandler();
    // An empty set answers no to everything, deleting and copying included.
    EXPECT_ANSWERS(answersFor(handler, design, {}), false, false, false, false, "nothing");
    // A group listed along with its children counts as one item: it can be ungrouped, but there is
    // no second item to group it with.
    EXPECT_ANSWERS(answersFor(handler, design, ProjectObjectSet{group, a, b}), false, true, true, true, "a whole group");
    // Without the group in the set there is nothing to ungroup, and children that already make up
    // a whole group cannot be grouped again.
    EXPECT_ANSWERS(answersFor(handler, design, ProjectObjectSet{a, b}), false, false, true, true, "all its children");
    EXPECT_ANSWERS(answersFor(handler, design, ProjectObjectSet{a, c}), true, false, true, true, "across parents");
    // Here the group is one item and C the second, so grouping and ungrouping are both possible at
    // once.
    EXPECT_ANSWERS(answersFor(handler, design, ProjectObjectSet{group, a, b, c}), true, true, true, true,
                   "a group and an object");
    // A surface selection hangs below a model as a child object; it can be deleted but not copied
    // or grouped.
    ProjectObject* surface = makeObject("Surface", c, ProjectObjectType::Selection);
    EXPECT_ANSWERS(answersFor(handler, design, ProjectObjectSet{surface}), false, false, true, false, "a surface");
}

TEST_F(SelectionCapabilities, GCodePageAllowsOnlyExport)
{
    ProjectObject* first = makeObject("First", &services.gcodeProject(), ProjectObjectType::GCode);
    ProjectObject* second = makeObject("Second", &services.gcodeProject(), ProjectObjectType::GCode);
    // The mesh is the one difference between the two objects: First can be exported, Second
    // cannot.
    first->setMesh(cuboidMesh(1, 1, 1));
    ProjectSelectionHandler& handler = services.selectionHandler();
    EXPECT_ANSWERS(answersFor(handler, services.gcodeProject(), ProjectObjectSet{first, second}), false, false, false,
                   false, "G-code page");
    // One exportable object is enough for the whole set, so Second does not spoil it.
    EXPECT_TRUE(handler.isSelectionExportable(ProjectObjectSet{first, second}));
    EXPECT_FALSE(handler.isSelectionExportable(ProjectObjectSet{second}));
    EXPECT_TRUE(ProjectSelectionHandler::hasAnyExportableGCodes(services.gcodeProject()));
    EXPECT_FALSE(ProjectSelectionHandler::hasAnyExportableGCodes(design));
}

TEST_F(SelectionCapabilities, PreparePageRules)
{
    ProjectObject* a = addDesignObject("A");
    ProjectObject* b = addDesignObject("B");
    ProjectObject* single = addDesignObject("Single");
    ProjectObject* group = groupDesign(ProjectObjectSet{a, b});
    PrinterObject* second = prepare.createNewTray(true, false, false);
    PrinterObject* third = prepare.createNewTray(true, false, false);
    showPage(app::PageType::Prepare);
    // These lookups come before a second reference to Single is put on the default tray below;
    // after that, "the only reference" to it there would be ambiguous.
    ProjectObjectReference* groupReference = onlyReferenceOn(defaultTray(), *group);
    ProjectObjectReference* member = onlyReferenceOn(defaultTray(), *a);
    ProjectObjectReference* plain = onlyReferenceOn(defaultTray(), *single);
    ProjectObjectReference* removed = app::ManuHelper::asReference(prepare.createReferenceTo(*single, &defaultTray()));
    removed->setRemovedFlag(true);
    ProjectSelectionHandler& handler = services.selectionHandler();

    // The default tray cannot be deleted, and its presence blocks deletion for the whole set.
    // Copying is still allowed.
    EXPECT_ANSWERS(answersFor(handler, prepare, ProjectObjectSet{&defaultTray(), second}), false, false, false, true,
                   "the default tray and another");
    EXPECT_ANSWERS(answersFor(handler, prepare, ProjectObjectSet{second, third}), false, false, true, true,
                   "two other trays");
    EXPECT_ANSWERS(answersFor(handler, prepare, ProjectObjectSet{groupReference, plain}), false, false, true, true,
                   "references in reference trees");
    // A reference already flagged as removed cannot be deleted again, though it can still be
    // copied.
    EXPECT_ANSWERS(answersFor(handler, prepare, ProjectObjectSet{removed}), false, false, false, true,
                   "a removed reference");
    // Ungrouping is refused here even for a reference to a group; the same group can be ungrouped
    // on the design page.
    EXPECT_FALSE(handler.isSelectionUngroupable(prepare, ProjectObjectSet{groupReference}));
    // A tray with an object is copyable only when the object lies on that tray.
    ProjectObject* other = prepare.createReferenceTo(*single, second);
    EXPECT_TRUE(handler.isSelectionCopyable(prepare, ProjectObjectSet{&defaultTray(), plain}));
    EXPECT_FALSE(handler.isSelectionCopyable(prepare, ProjectObjectSet{&defaultTray(), other}));
    // Dragging: a reference standing on its tray (the root of its reference tree), not a member of
    // a reference tree, not a removed reference, never the page.
    EXPECT_TRUE(handler.isSelectionDraggable(ProjectObjectSet{plain}));
    EXPECT_TRUE(handler.isSelectionDraggable(ProjectObjectSet{groupReference}));
    // The two references stand on different trays, which does not prevent dragging them together.
    EXPECT_TRUE(handler.isSelectionDraggable(ProjectObjectSet{other, plain}));
    EXPECT_FALSE(handler.isSelectionDraggable(ProjectObjectSet{member}));
    // One member of a reference tree is enough to refuse the set, although plain alone may be
    // dragged.
    EXPECT_FALSE(handler.isSelectionDraggable(ProjectObjectSet{member, plain}));
    EXPECT_FALSE(handler.isSelectionDraggable(ProjectObjectSet{removed}));
    EXPECT_FALSE(handler.isSelectionDraggable(ProjectObjectSet{&prepare}));
    EXPECT_TRUE(handler.isSelectionDraggable(ProjectObjectSet{second}));
    EXPECT_FALSE(handler.isSelectionDraggable({}));
}

TEST_F(SelectionCapabilities, PasteTargets)
{
    ProjectObject* a = addDesignObject("A");
    ProjectObject* b = addDesignObject("B");
    ProjectObject* single = addDesignObject("Single");
    ProjectObject* group = groupDesign(ProjectObjectSet{a, b});
    // Pending events are handled before the lookups, which need the design objects' references to
    // be on the default tray.
    turnEventLoop();
    ProjectSelectionHandler& handler = services.selectionHandler();
    ProjectObjectReference* groupReference = onlyReferenceOn(defaultTray(), *group);
    ProjectObjectReference* plain = onlyReferenceOn(defaultTray(), *single);

    // An empty clipboard or one filled on the design page never pastes on the prepare page.
    EXPECT_FALSE(handler.canObjectReceivePaste(prepare, &defaultTray()));
    // Copying takes its objects from the selection, so the object is selected first. The clipboard
    // then holds a design object, which the tray refuses and a design group accepts.
    design.setSelectedObject(single);
    services.projectOperations().copySelectedToClipBoard();
    EXPECT_FALSE(handler.canObjectReceivePaste(prepare, &defaultTray()));
    EXPECT_TRUE(handler.canObjectReceivePaste(design, group));

    // The copy call names no page, so the prepare page has to be shown before it can pick up the
    // reference selected there.
    showPage(app::PageType::Prepare);
    prepare.setSelectedObject(plain);
    services.projectOperations().copySelectedToClipBoard();
    // A clone set on the tray by hand acts as a manual copy and takes a paste itself, unlike
    // plain, which mirrors a design object.
    ProjectObjectReference* copy = plain->clone();
    copy->setParent(&defaultTray());
    ProjectObjectReference* removed = app::ManuHelper::asReference(prepare.createReferenceTo(*single, &defaultTray()));
    removed->setRemovedFlag(true);
    // Where a paste meant for the target goes: the target, else its nearest ancestor that takes
    // the clipboard's objects (the tray of a model), never above the page.
    struct Case {
        // expected is the answer for the target itself, receiver the object a paste ends up in.
        // When expected is true both name the same object; when it is false the receiver is an
        // ancestor, or null if none takes the clipboard, as for the page.
        const char* what;
        ProjectObject* target;
        bool expected;
        ProjectObject* receiver;
    } cases[] = {
        {"the tray", &defaultTray(), true, &defaultTray()},
        {"the page, with references held", &prepare, false, nullptr},
        {"a group reference, with references held", groupReference, false, &defaultTray()},
        {"a plain reference of the design page", plain, false, &defaultTray()},
        {"a removed reference", removed, false, &defaultTray()},
        {"a manual copy", copy, true, copy},
        {"a member of a reference tree", onlyReferenceOn(defaultTray(), *a), false, &defaultTray()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(handler.canObjectReceivePaste(prepare, c.target), c.expected) << c.what;
        EXPECT_EQ(handler.pasteTargetFor(prepare, c.target), c.receiver) << c.what;
    }

    // From here the clipboard holds a tray instead of a reference, which turns the page from a
    // refused target into a valid one.
    prepare.setSelectedObject(&defaultTray());
    services.projectOperations().copySelectedToClipBoard();
    EXPECT_TRUE(handler.canObjectReceivePaste(prepare, &prepare));
    // A copied tray meant for a model goes to the model's tray (which takes the tray's contents).
    EXPECT_EQ(handler.pasteTargetFor(prepare, plain), &defaultTray());
    EXPECT_EQ(handler.pasteTargetFor(prepare, &prepare), &prepare);
    EXPECT_EQ(handler.pasteTargetFor(prepare, nullptr), nullptr);
}

TEST_F(SelectionCapabilities, UpdateAnnouncesOnlyChangesUnlessForced)
{
    ProjectObject* a = addDesignObject("A");
    ProjectObject* b = addDesignObject("B");
    ProjectSelectionHandler& handler = services.selectionHandler();
    // One counter serves all five signals and ignores the value they carry, so it tells how many
    // announcements came, not which.
    int announced = 0;
    auto count = [&](bool) { ++announced; };
    QObject::connect(&handler, &ProjectSelectionHandler::groupableChanged, count);
    QObject::connect(&handler, &ProjectSelectionHandler::ungroupableChanged, count);
    QObject::connect(&handler, &ProjectSelectionHandler::deletableChanged, count);
    QObject::connect(&handler, &ProjectSelectionHandler::copyableChanged, count);
    QObject::connect(&handler, &ProjectSelectionHandler::exportableChanged, count);
    auto total = [&] { return announced; };

    design.deselectAll();
    a->setSelected(true);
    b->setSelected(true);
    handler.update(false);
    const int first = total();
    // How many of the five answers change on the first update depends on the state before it, so
    // the test asks for at least one and keeps the number as its baseline.
    EXPECT_GE(first, 1);
    EXPECT_TRUE(handler.groupable());
    handler.update(false);
    EXPECT_EQ(total(), first);
    handler.update(true);
    // A forced update announces each of the five answers once, changed or not, hence the baseline
    // plus 5.
    EXPECT_EQ(total(), first + 5);
}

} // namespace
} // namespace tarn::test
