// The project tree at the size of a large paste or import: 2,000 objects named "Part" are added
// under one group (each resolved against its siblings), grouped, ungrouped, and both undone. Each
// step is timed on its own; the target is under 200 ms per step on one core.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/UndoEngine.h"

namespace {

using tarn::app::ApplicationServices;
using tarn::app::ProjectBase;
using tarn::app::ProjectObject;
using tarn::app::ProjectObjectSet;
using tarn::app::ProjectObjectType;

// Every benchmark replays one fixed sequence (add, group, ungroup, undo, undo) on a new scene and
// stops after the step it measures, so each step finds the state its predecessors left. The count
// matters because the names clash: part k joins k siblings of the same name, so comparing it with
// each would take 0 + 1 + ... + 1999 = 1,999,000 comparisons in all.
constexpr int objectCount = 2000;

void ensureApplication()
{
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "bench_app_project_tree";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
}

void closeStep()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

enum class Step { Add, Group, Ungroup, UndoUngroup, UndoGroup };

// One scene taken through the steps up to the measured one; only that one is timed.
void runSteps(benchmark::State& state, Step measured)
{
    ensureApplication();
    for (auto _ : state) {
        state.PauseTiming();
        auto services = std::make_unique<ApplicationServices>();
        ProjectBase& page = *services->project();
        auto& engine = services->undoEngine();
        auto* holder = new ProjectObject();
        holder->setName("Holder");
        holder->setObjectType(ProjectObjectType::Group);
        holder->setParent(&page);
        std::vector<ProjectObject*> parts;
        parts.reserve(objectCount);
        for (int i = 0; i < objectCount; ++i) {
            auto* part = new ProjectObject();
            // Named while still without a parent, so there are no siblings to check yet; that work
            // falls into the timed setParent calls of the Add step.
            part->setName("Part");
            parts.push_back(part);
        }
        ProjectObject* group = nullptr;
        // The order is binding: Group sets the pointer that Ungroup uses, and each undo takes back
        // the newest step left in the history. For Step::Ungroup, Add and Group run untimed,
        // Ungroup is timed and the undos are not reached.
        for (Step step : {Step::Add, Step::Group, Step::Ungroup, Step::UndoUngroup, Step::UndoGroup}) {
            if (step == measured)
                state.ResumeTiming();
            switch (step) {
            case Step::Add:
                for (ProjectObject* part : parts)
                    part->setParent(holder);
                break;
            case Step::Group:
                group = ProjectBase::createGroup(ProjectObjectSet(parts.begin(), parts.end()), holder, "Group",
                                                 engine.pendingOperationGroup("Group objects", "Group objects"));
                break;
            case Step::Ungroup:
                page.ungroup(group, engine.pendingOperationGroup("Ungroup objects", "Ungroup objects"));
                break;
            // Both cases make the same call; position in the sequence decides what is undone. The
            // first reverts the ungrouping, which leaves the grouping on top for the second.
            case Step::UndoUngroup:
            case Step::UndoGroup:
                engine.undo();
                break;
            }
            // Flushes after every step, so an untimed step leaves no queued work to be charged to
            // the measured one.
            closeStep();
            if (step == measured) {
                state.PauseTiming();
                // Leaves the loop over the steps, unlike the breaks above, which only leave the
                // switch.
                break;
            }
        }
        if (measured == Step::Add)
            benchmark::DoNotOptimize(parts.back()->name());
        // Tears down the whole tree while the timer is stopped; the timer is then restarted for
        // the loop's own bookkeeping.
        services.reset();
        state.ResumeTiming();
    }
}

void BM_AddNamedParts(benchmark::State& state)
{
    runSteps(state, Step::Add);
}
void BM_GroupParts(benchmark::State& state)
{
    runSteps(state, Step::Group);
}
void BM_UngroupParts(benchmark::State& state)
{
    runSteps(state, Step::Ungroup);
}
void BM_UndoUngroup(benchmark::State& state)
{
    runSteps(state, Step::UndoUngroup);
}
void BM_UndoGroup(benchmark::State& state)
{
    runSteps(state, Step::UndoGroup);
}

BENCHMARK(BM_AddNamedParts)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GroupParts)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UngroupParts)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UndoUngroup)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UndoGroup)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
