/*
 * Builds undo operations directly through their constructors and checks the texts, the weight and
 * the debug dump they report; none of them is undone or redone here. A table pairs a factory for
 * each operation with the expected values, and one loop makes, checks and frees them in turn.
 * After that the object itself is deleted and two operations made beforehand are asked again, so
 * their answers can only come from what they keep themselves.
 */
#include <functional>

#include "PrepareTestSupport.h"
#include "mesh/MeshPatch.h"
#include "tarnAppCore/project/DeformUndoOperation.h"
#include "tarnAppCore/project/MeshChangedUndoOperation.h"
#include "tarnAppCore/project/MoveUndoOperation.h"
#include "tarnAppCore/project/ReferenceRemovedUndoOperation.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/project/StrategyUndoOperation.h"
#include "tarnAppCore/project/TransformUndoOperation.h"
#include "tarnAppCore/trays/PrinterAutoPackingUndoOperation.h"

namespace tarn::test {
namespace {

class UndoStepNames : public PrepareFixture {};

// What every operation calls itself, shows as its step, weighs and writes for debugging; and what
// it still says once its object is gone.
TEST_F(UndoStepNames, EveryOperationNamesItsStep)
{
    ProjectObject* object = addDesignObject("X");
    ProjectObject* parent = makeObject("P", &design, ProjectObjectType::Group);
    ProjectObjectReference* reference = onlyReferenceOn(defaultTray(), *object);
    // The auto packing row expects this name in both its display name and its dump.
    defaultTray().setName("T");
    auto mesh = std::dynamic_pointer_cast<_3d::GraphMesh<float>>(object->mesh());
    struct Case {
        // A factory rather than a finished operation: each one is created only when the loop
        // reaches its row, and the loop then owns it.
        std::function<app::UndoOperation*()> make;
        const char* name;
        const char* displayName;
        int weight;
        const char* dump;
    };
    // The first four rows cover the parent combinations of a move. Without a new parent it reads
    // "Remove object" and weighs 100, even if the old parent is null too; a null old parent with a
    // new one reads "Add object", and two parents read "Move in hierarchy", both at weight 1.
    const Case cases[] = {
        {[&] { return new app::MoveUndoOperation(object, &design, nullptr, false); }, "Move", "Remove object X", 100,
         "|MOVE| Object [X] Design Project -> nullptr\n"},
        {[&] { return new app::MoveUndoOperation(object, nullptr, nullptr, false); }, "Move", "Remove object X", 100,
         "|MOVE| Object [X] nullptr -> nullptr\n"},
        {[&] { return new app::MoveUndoOperation(object, nullptr, parent, true); }, "Move", "Add object X", 1,
         "|MOVE| Object [X] nullptr -> P\n"},
        {[&] { return new app::MoveUndoOperation(object, &design, parent, true); }, "Move", "Move in hierarchy X", 1,
         "|MOVE| Object [X] Design Project -> P\n"},
        {[&] { return new app::ReferenceRemovedUndoOperation(*reference, false, true); }, "ReferenceRemoved",
         "Reference (X) removed.", 1, "|ReferenceRemoved| [X] false -> true\n"},
        {[&] { return new app::TransformUndoOperation(object, {}, {}); }, "Transformation", "Transformation of object X", 1,
         ""},
        {[&] { return new app::StrategyUndoOperation(services.sequenceIdHandler(), {}, "", ""); }, "Strategy",
         "Strategy change on 0 object(s)", 1, ""},
        {[&] { return new app::StrategyUndoOperation(services.sequenceIdHandler(), {object, parent}, "", ""); },
         "Strategy", "Strategy change on 2 object(s)", 1, ""},
        {[&] { return new app::PrinterAutoPackingUndoOperation(defaultTray(), true, false); }, "PrinterAutoPacking",
         "Printer (T) auto packing setting changed.", 1, "|AutoPacking| [T] true -> false\n"},
        {[&] { return new app::DeformUndoOperation(mesh, MeshPatch<float>(mesh->writableGraph())); }, "Deform",
         "Change of shape of patch", 5, ""},
        {[&] { return new app::MeshChangedUndoOperation(object, mesh->shareGraph(), mesh->shareGraph()); },
         "Mesh changed", "Mesh changed of X object", 100, ""},
    };
    for (const Case& c : cases) {
        std::unique_ptr<app::UndoOperation> operation(c.make());
        EXPECT_EQ(operation->name(), c.name);
        EXPECT_EQ(operation->displayName(), c.displayName);
        EXPECT_EQ(operation->weight(), c.weight) << c.displayName;
        EXPECT_EQ(operation->dumpInfo(), c.dump) << c.displayName;
    }

    // The object gone, the step keeps its name.
    app::MoveUndoOperation move(object, &design, parent, true);
    // Both operations have to be made while the object still lives, and as locals they outlast it.
    app::MeshChangedUndoOperation changed(object, mesh->shareGraph(), mesh->shareGraph());
    object->setName("X");
    // The factories in the table capture this pointer by reference, so none of them may be called
    // from here on.
    delete object;
    EXPECT_EQ(move.displayName(), "Move in hierarchy X");
    EXPECT_EQ(changed.displayName(), "Mesh changed of X object");
    EXPECT_EQ(move.targetObject(), nullptr) << "the release selection passes it over";
    // Without its object the dump shrinks to a bare "nullptr" and leaves out the parents, although
    // the display name above still carries the X.
    EXPECT_EQ(move.dumpInfo(), "|MOVE| nullptr\n");
    turnEventLoop();
    engine.clear();
}

} // namespace
} // namespace tarn::test
