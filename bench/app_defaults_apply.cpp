// Building the factory strategy into an empty handler, as every strategy load does (and, for the
// vase step alone, every slice of an easy vase strategy): a new setup applied to a new handler.
// The target is under 50 ms on the CI machine.

#include <benchmark/benchmark.h>

#include "slicer/areas/AreaProcessorTypes.h"
#include "slicer/paths/SequenceId.h"
#include "slicer/rules/ContourRulesRegistration.h"
#include "tarnAppCore/defaults/AreaType.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"

namespace {

using tarn::app::SlicerDefaultSetup;

// The program's start-up: the area types first, then the types the strategy is made of.
void startUp()
{
    static const bool done = [] {
        tarn::app::seedPolygonTypeTable();
        tarn::slicer::installAreaProcessingTypes();
        tarn::slicer::registerContourRules();
        tarn::slicer::SequenceId::objectRoleIdx("Contour");
        return true;
    }();
    (void)done;
}

void BM_ApplyOnEmptyHandler(benchmark::State& state)
{
    startUp();
    std::size_t rules = 0;
    std::size_t overrides = 0;
    for (auto _ : state) {
        SlicerDefaultSetup::Handler handler;
        SlicerDefaultSetup setup;
        setup.apply(handler);
        rules = handler.baseParameters().contourCreationRules.size();
        overrides = handler.overrides().size();
        benchmark::DoNotOptimize(handler);
    }
    state.counters["rules"] = static_cast<double>(rules);
    state.counters["overrides"] = static_cast<double>(overrides);
}
BENCHMARK(BM_ApplyOnEmptyHandler)->Unit(benchmark::kMillisecond);

} // namespace
