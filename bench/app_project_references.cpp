// A design group of 1,000 objects referenced on 4 printer trays: adding one object to the group,
// moving the group into another group, deleting it, and the undo of each. Every design edit is
// mirrored on all four trays in the same undo step. Each step is timed on its own from a fresh
// scene; the target is under 200 ms per step on one core. The counters give the number of
// references on the trays after the step, which shows the job is the whole one. As in the program,
// every tray shows a printer and the program's heap allocator is linked.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <QCoreApplication>

#include "core/ProcessHeap.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/meshes/GraphMesh.h"
#include "slicer/machine/FdmPrinter.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObjectReference.h"
#include "tarnAppCore/project/ProjectOperations.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace {

// Each registered benchmark passes one Step to runStep, which builds services and a scene with the
// timer stopped, runs one change or its undo with the timer running, then counts the references
// and tears the scene down untimed. Services, mesh and undo history are made anew for every
// iteration, so no pass starts from the edits of another. The helpers above runStep supply the
// printer, the objects and the event flush that all six cases share.
constexpr int objectCount = 1000;
constexpr int trayCount = 4;

// The printer every tray shows: a build volume of 220 x 220 x 250 mm with one head.
tarn::slicer::FdmPrinter<float> trayPrinter()
{
    tarn::slicer::FdmPrinter<float> printer(1);
    printer.setId("Bench printer");
    printer.buildVolume.size = {220.0f, 220.0f, 250.0f};
    printer.bed.size = {220.0f, 220.0f};
    printer.bed.height = 5.0f;
    // Zero offset and a movement size equal to the bed let the head reach the full 220 x 220 area.
    for (auto& head : printer.heads) {
        head.movementOffset = {0.0f, 0.0f};
        head.movementSize = {220.0f, 220.0f};
    }
    return printer;
}

void ensureApplication()
{
    if (QCoreApplication::instance() == nullptr) {
        tarn::tuneProcessHeapForSlicing();
        // Qt keeps a reference to argc and the argv pointer for as long as the application object
        // lives, so these must outlast the call; as locals they would dangle.
        static int argc = 1;
        static char name[] = "bench_app_project_references";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
}

// Runs work that an edit left queued in the event loop. Called before the timer starts, it keeps
// setup work out of the measurement; called before the timer stops, it charges a step for
// everything it queued.
void closeStep()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The object comes back without a parent, so the caller must attach it with setParent or pass it
// to an operation. Groups pass a null mesh; the parts all share one mesh through the pointer.
tarn::app::ProjectObject* makeObject(const std::string& name, const std::shared_ptr<tarn::_3d::GraphMesh<float>>& mesh)
{
    using namespace tarn::app;
    auto* object = new ProjectObject();
    object->setName(name);
    object->setMesh(mesh);
    return object;
}

std::size_t referenceCount(const tarn::app::PrepareProject& prepare)
{
    using namespace tarn::app;
    std::size_t count = 0;
    prepare.for_each([&](ProjectObject* object) {
        count += object->objectType() == ProjectObjectType::Reference ? 1 : 0;
    });
    return count;
}

enum class Step { Add, UndoAdd, Move, UndoMove, Delete, UndoDelete };

// Timer calls must stay paired: the loop body is entered with the timer running, stops it at once,
// and has to leave it running again at the end.
void runStep(benchmark::State& state, Step measured)
{
    using namespace tarn::app;
    ensureApplication();
    const auto printer = trayPrinter();
    std::size_t references = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto services = std::make_unique<ApplicationServices>();
        DesignProject& design = services->designProject();
        PrepareProject& prepare = services->prepareProject();
        ProjectOperations& operations = services->projectOperations();
        UndoEngine& engine = services->undoEngine();
        prepare.createDefaultObjects();
        // Starts at 1 because the default objects count as the first tray: i = 1, 2, 3 makes three
        // more, four in all.
        for (int i = 1; i < trayCount; ++i)
            prepare.createNewTray(true, false, false);
        for (PrinterObject* tray : prepare.printers())
            tray->updateDisplay(printer);
        auto mesh = std::make_shared<tarn::_3d::GraphMesh<float>>(
            std::move(*tarn::PrimitiveFactory<float>::createCuboid(4.0f, 4.0f, 4.0f)));

        auto* group = makeObject("Group", nullptr);
        group->setObjectType(ProjectObjectType::Group);
        group->setParent(&design);
        for (int i = 0; i < objectCount; ++i) {
            ProjectObject* part = makeObject("Part " + std::to_string(i), mesh);
            // Lays the parts out in rows of 40 at a pitch of 5, which leaves a gap of 1 between
            // cuboids of edge 4. The division is on integers and gives the row: part 999 has
            // column 39 and row 24, so it sits at (195, 0, 120).
            part->transform().setTranslation({float(i % 40) * 5.0f, 0.0f, float(i / 40) * 5.0f});
            part->setParent(group);
        }
        auto* holder = makeObject("Holder", nullptr);
        holder->setObjectType(ProjectObjectType::Group);
        holder->setParent(&design);
        makeObject("Holder part", mesh)->setParent(holder);
        // The holder is referenced too, so moving the group into it has a destination on every
        // tray as well as in the design.
        for (PrinterObject* tray : prepare.printers()) {
            prepare.createReferenceTo(*group, tray);
            prepare.createReferenceTo(*holder, tray);
        }
        closeStep();
        // Drops the history of building the scene, after the flush so that queued work is finished
        // first. The undo cases then have only the change under test to take back.
        engine.clear();

        // The operation group is opened before the edit so that the edit is recorded under it.
        // Creating the new object is part of the timed work in the Add case.
        auto add = [&] {
            engine.pendingOperationGroup("Add", "Add");
            operations.addObjects(ProjectObjectSet{makeObject("Added", mesh)}, group, false);
        };
        auto move = [&] {
            engine.pendingOperationGroup("Move object(s)", "Move object(s)");
            operations.moveObjects(ProjectObjectSet{group}, *holder);
        };
        auto remove = [&] {
            engine.pendingOperationGroup("Delete object(s)", "Delete object(s)");
            operations.removeObjects(ProjectObjectSet{group});
        };
        // With both flags false the change is a deletion, so Delete and UndoDelete need no flag of
        // their own.
        auto change = [&](bool adding, bool moving) {
            if (adding)
                add();
            else if (moving)
                move();
            else
                remove();
        };
        // UndoMove, for example, gives undo = true, adding = false, moving = true: move() runs and
        // is flushed untimed, then only engine.undo() and its flush are timed.
        const bool undo = measured == Step::UndoAdd || measured == Step::UndoMove || measured == Step::UndoDelete;
        const bool adding = measured == Step::Add || measured == Step::UndoAdd;
        const bool moving = measured == Step::Move || measured == Step::UndoMove;
        if (undo) {
            change(adding, moving);
            closeStep();
        }
        state.ResumeTiming();
        if (undo)
            engine.undo();
        else
            change(adding, moving);
        // Inside the timed span on purpose: without it, updates that the step only queued would be
        // missing from the result.
        closeStep();
        state.PauseTiming();
        // Must come before the services are released, since prepare belongs to them. The value is
        // overwritten each time, so the counter reports the last iteration.
        references = referenceCount(prepare);
        services.reset();
        state.ResumeTiming();
    }
    state.counters["references"] = double(references);
}

void BM_AddToReferencedGroup(benchmark::State& state)
{
    runStep(state, Step::Add);
}
void BM_UndoAddToReferencedGroup(benchmark::State& state)
{
    runStep(state, Step::UndoAdd);
}
void BM_MoveReferencedGroup(benchmark::State& state)
{
    runStep(state, Step::Move);
}
void BM_UndoMoveReferencedGroup(benchmark::State& state)
{
    runStep(state, Step::UndoMove);
}
void BM_DeleteReferencedGroup(benchmark::State& state)
{
    runStep(state, Step::Delete);
}
void BM_UndoDeleteReferencedGroup(benchmark::State& state)
{
    runStep(state, Step::UndoDelete);
}

// The fixed iteration count keeps the library from choosing its own, which could repeat the long
// untimed scene setup many times.
BENCHMARK(BM_AddToReferencedGroup)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UndoAddToReferencedGroup)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MoveReferencedGroup)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UndoMoveReferencedGroup)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DeleteReferencedGroup)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UndoDeleteReferencedGroup)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
