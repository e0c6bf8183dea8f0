/*
 * Destroys objects, references, trays and projects that the undo history or the clipboard still
 * names, and checks that what remains keeps working. Most tests push a record into the engine's
 * open group, turn the event loop to make it a step, destroy the target directly and then undo and
 * redo while the log is captured. The others delete through the normal operations and count
 * destructions when the history is cleared. The fixture supplies a printer that can be packed and
 * starts each test with an empty history.
 */
#include <functional>

#include "PrepareTestSupport.h"
#include "tarnAppCore/project/MeshChangedUndoOperation.h"
#include "tarnAppCore/project/MoveUndoOperation.h"
#include "tarnAppCore/project/ReferenceRemovedUndoOperation.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/StrategyUndoOperation.h"
#include "tarnAppCore/project/TransformUndoOperation.h"
#include "slicer/machine/FdmPrinter.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/trays/PrinterAutoPackingUndoOperation.h"

namespace tarn::test {
namespace {

using app::UndoOperation;
using app::UndoOperationGroup;
using Graph = MeshGraph<float>;

// Counts how often an object announces its destruction; the sanitizer build catches a second
// free, this count a missing one.
class DeletionCount {
public:
    // Binds the address of this counter to the object's signal, so an object that outlives the
    // counter must be unwatched first.
    void watch(ProjectObject& object) { object.objectDeleted.connect<&DeletionCount::onDeleted>(this); }
    void unwatch(ProjectObject& object) { object.objectDeleted.disconnect<&DeletionCount::onDeleted>(this); }
    // Copies the name while the object is still there to be asked; the list stays readable after
    // the object is gone.
    void onDeleted(ProjectObject* object) { names.push_back(object->name()); }
    std::vector<std::string> names;
};

_3d::Transform<float> movedBy(float x)
{
    _3d::Transform<float> transform;
    transform.setTranslation({x, 0.0f, 0.0f});
    return transform;
}

// A printer whose bed the objects can be packed on.
slicer::FdmPrinter<float> packingPrinter()
{
    slicer::FdmPrinter<float> printer(1);
    printer.setId("Packing printer");
    printer.buildVolume.size = {200.0f, 200.0f, 200.0f};
    printer.bed.size = {200.0f, 200.0f};
    printer.bed.height = 5.0f;
    // Each head can reach the full 200 by 200 of the bed, so the reach of the heads does not
    // narrow the area for packing.
    for (auto& head : printer.heads) {
        head.movementOffset = {0.0f, 0.0f};
        head.movementSize = {200.0f, 200.0f};
    }
    return printer;
}

class UndoGuards : public PrepareFixture {
protected:
    UndoGuards()
    {
        // The settings need a packable printer as the active one before the services are pointed
        // at them.
        const slicer::FdmPrinter<float> printer = packingPrinter();
        settings.printers.addSetting(printer.id(), printer, app::SettingImportOptions::Replace);
        settings.printers.setActSetting(printer.id());
        services.setSettings(&settings);
        services.projectHandler().setNameResolvingEnabled(false);
        design.setNameResolvingEnabled(false);
        prepare.setNameResolvingEnabled(false);
        turnEventLoop();
        engine.clear();
    }
    // The settings are a member of this class and die before the base fixture, so the services
    // must let go of their address here. History and clipboard are emptied first, while the
    // settings are still in place.
    ~UndoGuards() override
    {
        engine.clear();
        services.clipBoard().clear();
        services.setSettings(nullptr);
    }

    app::AppSettings settings;
};

// An object, reference or tray that an operation names is destroyed behind the history's back (as
// pillars, replaced contours or dropped references are): undo and redo of the step log a warning
// naming the operation and leave its target alone, and the rest of the step still runs.
TEST_F(UndoGuards, AnOperationWhoseTargetIsGoneWarnsAndTheRestOfItsGroupRuns)
{
    struct Case {
        const char* what;
        // Makes the victim, applies the change and returns its record.
        std::function<UndoOperation*()> make;
        // Destroys the victim directly.
        std::function<void()> destroy;
        std::string displayName;
        std::string lost;
    };
    // The cases capture these by reference: make fills them in and destroy reads them later, so
    // both must run within the same pass of the loop, before the next case overwrites them.
    ProjectObject* victim = nullptr;
    ProjectObject* group = nullptr;
    PrinterObject* tray = nullptr;
    const std::vector<Case> cases = {
        {"transform",
         [&]() {
             victim = addDesignObject("Victim");
             victim->setTransform(movedBy(5.0f));
             // The record does not carry out the change itself, so the object is moved first and
             // the operation is then told both transforms.
             return new app::TransformUndoOperation(victim, movedBy(0.0f), movedBy(5.0f));
         },
         [&]() { delete victim; }, "Transformation of object Victim", "Victim"},
        {"move of a destroyed object",
         [&]() {
             victim = addDesignObject("Victim");
             group = makeObject("Holder", &design, ProjectObjectType::Group);
             victim->setParentKeepAbsoluteTransform(group);
             return new app::MoveUndoOperation(victim, &design, group, true);
         },
         [&]() { delete victim; }, "Move in hierarchy Victim", "Victim"},
        {"move out of a destroyed parent",
         [&]() {
             // Here the parent is destroyed and the moved object lives on. The step is therefore
             // still named after Victim, while the warning must name Holder as the lost object.
             group = makeObject("Holder", &design, ProjectObjectType::Group);
             victim = addDesignObject("Victim", group);
             auto* operation = new app::MoveUndoOperation(victim, group, &design, true);
             victim->setParentKeepAbsoluteTransform(&design);
             return operation;
         },
         [&]() { delete group; }, "Move in hierarchy Victim", "Holder"},
        {"reference removed",
         [&]() {
             ProjectObject* object = addDesignObject("Victim");
             ProjectObjectReference* reference = onlyReferenceOn(defaultTray(), *object);
             victim = reference;
             // The static call makes the change, and the operation built after it is only the
             // record of it.
             app::ReferenceRemovedUndoOperation::apply(*reference, true);
             return new app::ReferenceRemovedUndoOperation(*reference, false, true);
         },
         [&]() { delete victim; }, "Reference (Victim) removed.", "Victim"},
        {"auto packing",
         [&]() {
             tray = prepare.createNewTray(true, false, false);
             tray->setName("Spare");
             tray->enableAutoPacking(false);
             return new app::PrinterAutoPackingUndoOperation(*tray, true, false);
         },
         [&]() { delete tray; }, "Printer (Spare) auto packing setting changed.", "Spare"},
        {"mesh changed",
         [&]() {
             victim = addDesignObject("Victim");
             auto& mesh = static_cast<_3d::GraphMesh<float>&>(*victim->mesh());
             // Taken before the cuboid is written into the mesh, so the record holds the old graph
             // and the new one.
             auto before = mesh.shareGraph();
             *mesh.writableGraph() = *PrimitiveFactory<float>::createCuboid(2.0f, 2.0f, 2.0f);
             return new app::MeshChangedUndoOperation(victim, std::move(before), mesh.shareGraph());
         },
         [&]() { delete victim; }, "Mesh changed of Victim object", "Victim"},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectObject* survivor = addDesignObject("Survivor");
        turnEventLoop();
        engine.clear();
        UndoOperationGroup* step = engine.pendingOperationGroup("Step", "Step");
        // The survivor's two moves enclose the case's operation. Undo takes x from 2 to 1, meets
        // the lost target, then goes from 1 to 0; redo goes from 0 to 1, meets it again, then
        // reaches 2. If the lost target stopped the group, x would be left at 1 in both
        // directions.
        step->push_back(new app::TransformUndoOperation(survivor, movedBy(0.0f), movedBy(1.0f)));
        step->push_back(c.make());
        step->push_back(new app::TransformUndoOperation(survivor, movedBy(1.0f), movedBy(2.0f)));
        // Brings the survivor to where the two records say it ends, as pushing them moves nothing.
        survivor->setTransform(movedBy(2.0f));
        turnEventLoop();
        EXPECT_EQ(engine.undoDisplayName(), "Step");
        // Comes after the turn, so the step is already on the undo stack when its target
        // disappears.
        c.destroy();

        LogCapture log;
        ASSERT_TRUE(engine.undo());
        EXPECT_EQ(survivor->transform().translation().x, 0.0f) << "the rest of the group was undone";
        ASSERT_TRUE(engine.redo());
        EXPECT_EQ(survivor->transform().translation().x, 2.0f);
        const std::string warning = "Undo step \"" + c.displayName + "\": the object \"" + c.lost + "\" no longer exists";
        // One warning for the undo and one for the redo; the capture began after the target was
        // destroyed.
        EXPECT_EQ(log.count(warning), 2) << warning;
        engine.undo();
        engine.clear();
        // Removes what the case left in the project, such as the survivor and an empty holder. The
        // default objects are then made again, because the next case needs a default tray, and the
        // history is cleared once more after that.
        services.projectHandler().clear();
        prepare.createDefaultObjects();
        turnEventLoop();
        engine.clear();
    }
}

TEST_F(UndoGuards, AStrategyStepPassesOverADestroyedObjectAndRestoresTheOthers)
{
    app::SequenceIdHandler& handler = services.sequenceIdHandler();
    ProjectObject* kept = addDesignObject("Kept");
    ProjectObject* lost = addDesignObject("Lost");
    handler.applyStrategy(ProjectObjectSet{kept, lost}, "Before");
    turnEventLoop();
    engine.clear();
    // The record is built while both objects still carry the strategy Before, and the new one is
    // applied afterwards; undo is expected to bring back Before.
    engine.pendingOperationGroup("Strategy", "Strategy")
        ->push_back(new app::StrategyUndoOperation(handler, ProjectObjectSet{kept, lost}, "", "After"));
    handler.applyStrategy(ProjectObjectSet{kept, lost}, "After");
    turnEventLoop();
    // One of the two objects of a single operation goes, so the operation has to pass over it and
    // still treat the other, rather than skip as a whole.
    delete lost;
    LogCapture log;
    ASSERT_TRUE(engine.undo());
    EXPECT_EQ(kept->strategy(), "Before");
    ASSERT_TRUE(engine.redo());
    EXPECT_EQ(kept->strategy(), "After");
    EXPECT_EQ(log.count("the object \"Lost\" no longer exists"), 2);
}

// Who frees what when the history goes: each object exactly once, and nothing still in the tree.
TEST_F(UndoGuards, ClearingTheHistoryFreesEachDetachedObjectOnceAndNothingElse)
{
    DeletionCount deleted;

    // Deleted, then the history cleared: freed once, by the step that removed it.
    ProjectObject* removed = addDesignObject("Removed");
    turnEventLoop();
    deleted.watch(*removed);
    design.deselectAll();
    design.addSelectedObject(removed, true);
    // Takes the object out of the tree, but the step keeps it alive for an undo; it is the
    // clearing of the history that destroys it.
    operations.removeSelected();
    turnEventLoop();
    engine.clear();
    EXPECT_EQ(deleted.names, std::vector<std::string>{"Removed"});

    // Deleted and undone, then cleared: it is back in the tree, and nothing is freed.
    deleted.names.clear();
    ProjectObject* restored = addDesignObject("Restored");
    turnEventLoop();
    deleted.watch(*restored);
    design.deselectAll();
    design.addSelectedObject(restored, true);
    operations.removeSelected();
    turnEventLoop();
    ASSERT_TRUE(engine.undo());
    // After the undo the removal lies on the redo stack while its object is a child of the page
    // again. Freeing it here would destroy an object in use.
    engine.clear();
    EXPECT_TRUE(deleted.names.empty());
    EXPECT_EQ(restored->parent(), &design);
    // The object lives on in the project after the local counter is gone, so its signal must not
    // keep the counter's address.
    deleted.unwatch(*restored);
}

TEST_F(UndoGuards, ArrangingThenDeletingATrayFreesTheTrayAndItsObjectsWithTheHistory)
{
    showPage(app::PageType::Prepare);
    PrinterObject* tray = prepare.createNewTray(true, false, false);
    tray->setName("Second");
    ProjectObject* first = addDesignObject("First");
    ProjectObject* second = addDesignObject("Second object", nullptr, {30.0f, 0.0f, 0.0f});
    turnEventLoop();
    // Moves the topmost ancestor below the tray for each reference, so a reference nested in a
    // group would take its group along.
    operations.moveOrCopyObjects(ProjectObjectSet{app::ManuHelper::topBelowTray(onlyReferenceOn(defaultTray(), *first)),
                                                  app::ManuHelper::topBelowTray(onlyReferenceOn(defaultTray(), *second))},
                                 *tray);
    turnEventLoop();
    ASSERT_EQ(referencesOn(*tray, *first).size() + referencesOn(*tray, *second).size(), 2u);
    // Puts both objects at the same spot, so that packing has to move them and records their
    // transforms.
    for (ProjectObject* object : tray->flatten())
        object->setTransform(movedBy(0.0f));
    // Switched off in a step of its own, so that switching it on below is a real change and is
    // recorded too.
    prepare.enableAutoPacking(*tray, false);
    turnEventLoop();
    // Opened before the switch and the packing, so both record into this one step: at least two
    // transforms and the switch make the three operations expected.
    engine.pendingOperationGroup("Arrange Objects", "Arrange Objects");
    prepare.enableAutoPacking(*tray, true);
    prepare.autoPackPrinter(*tray, true);
    turnEventLoop();
    ASSERT_GE(static_cast<UndoOperationGroup*>(engine.undoStack().back())->operations().size(), 3u)
        << "both objects moved apart and the switch";

    DeletionCount deleted;
    deleted.watch(*tray);
    tray->for_each([&](ProjectObject* object) { deleted.watch(*object); });
    // Nothing has been destroyed yet, so this is the number of objects on the tray. The tray
    // itself is not among them, hence the one added in the last check.
    const std::size_t inTray = deleted.names.size() + tray->flatten().size();
    prepare.deselectAll();
    prepare.addSelectedObject(tray, true);
    operations.removeSelected();
    turnEventLoop();
    // The removal detaches the tray with its objects still on it; the earlier arranging step names
    // the same objects, so two steps in the history now refer to them.
    ASSERT_EQ(tray->parent(), nullptr) << "the tray left the project";
    EXPECT_TRUE(deleted.names.empty());
    engine.clear();
    EXPECT_EQ(deleted.names.size(), inTray + 1) << "the tray and every object on it are freed once";
}

// Pillars replaced on every run, and a reference whose design object goes away (it drops the
// object it stands for): undo and redo of the steps before and after touch nothing freed.
TEST_F(UndoGuards, ReplacedPillarsAndADroppedReferenceLeaveNoDanglingOperation)
{
    showPage(app::PageType::Prepare);
    ProjectObject* kept = addDesignObject("Kept");
    ProjectObject* dropped = addDesignObject("Dropped", nullptr, {30.0f, 0.0f, 0.0f});
    turnEventLoop();
    engine.clear();
    // Each run replaces the pillars of the one before, so the earlier steps name pillars that
    // later runs took away.
    for (int run = 0; run < 3; ++run) {
        prepare.generatePillars(services.sequenceIdHandler());
        turnEventLoop();
    }
    ASSERT_EQ(engine.undoStack().size(), 3u);
    // Looked up while the design object exists, as the lookup goes through that object.
    ProjectObjectReference* reference = onlyReferenceOn(defaultTray(), *dropped);
    engine.pendingOperationGroup("Remove reference", "Remove reference");
    prepare.applyRemovedFlagTo(*reference, true);
    turnEventLoop();
    // The design object goes without the history: the reference forgets it.
    kept->setTransform(movedBy(1.0f));
    delete dropped;
    turnEventLoop();
    // Two full rounds through the history, so steps are also run again after an earlier pass has
    // already met the lost objects.
    for (int round = 0; round < 2; ++round) {
        while (engine.canUndo())
            engine.undo();
        while (engine.canRedo())
            engine.redo();
    }
    // The rounds end with everything redone; two undos put steps on the redo side, so the clearing
    // has both stacks to empty.
    engine.undo();
    engine.undo();
    engine.clear();
    EXPECT_EQ(kept->parent(), &design);
}

// Contours detected again destroy the contour objects an operation may name; undo and redo of
// that step then only warn.
TEST_F(UndoGuards, ContoursDetectedAgainLeaveNoDanglingOperation)
{
    ProjectObject* object = addDesignObject("Open");
    Graph& graph = *static_cast<_3d::GraphMesh<float>&>(*object->mesh()).writableGraph();
    // The status flags must exist before a face can be deleted: delete_face only marks it, and
    // garbage_collection then takes it out of the graph.
    graph.request_face_status();
    graph.request_edge_status();
    graph.request_vertex_status();
    // Without one of its faces the closed body has an open edge, which gives the detection a
    // contour to find.
    graph.delete_face(FaceHandle(0), false);
    graph.garbage_collection();
    object->detectContours();
    ProjectObject* contour = nullptr;
    // Keeps the last child visited; the check below makes sure there was one.
    object->for_each_child([&](ProjectObject* child) { contour = child; });
    ASSERT_NE(contour, nullptr);
    turnEventLoop();
    engine.clear();
    engine.pendingOperationGroup("Move contour", "Move contour")
        ->push_back(new app::TransformUndoOperation(contour, movedBy(0.0f), movedBy(3.0f)));
    contour->setTransform(movedBy(3.0f));
    turnEventLoop();
    // Destroys the contour that the pushed step names and makes a new one, so the local pointer
    // must not be used from here on.
    object->detectContours();
    LogCapture log;
    EXPECT_TRUE(engine.undo());
    EXPECT_TRUE(engine.redo());
    EXPECT_EQ(log.count("no longer exists"), 2);
}

// The clipboard forgets a source project that goes away: nothing can be pasted into whatever takes
// its address.
TEST(ClipBoardGuard, ASourceProjectThatGoesAwayIsForgotten)
{
    app::ClipBoard clipboard;
    // Made on the heap so that it can be destroyed while the clipboard still lives.
    auto* source = new ProjectBase(0);
    clipboard.addObjects(ProjectObjectSet{makeObject("copy")}, *source);
    EXPECT_TRUE(clipboard.canPaste(*source));
    delete source;
    EXPECT_EQ(clipboard.sourceProject(), nullptr);
    // Only the link to the source is dropped; the copies belong to the clipboard and stay in it.
    EXPECT_FALSE(clipboard.empty());
}

} // namespace
} // namespace tarn::test
