// Filling the parameter dictionary, as every settings load does on the GUI thread while the user
// waits for the window: the packed file read and completed by the population of the factory
// strategy's parameters and the default machine components. Target: under 500 ms on one core.
#include <benchmark/benchmark.h>

#include "slicer/areas/AreaProcessorTypes.h"
#include "slicer/printer/PrinterModelTypes.h"
#include "slicer/rules/ContourRulesRegistration.h"
#include "tarnAppCore/bindings/AppValueTypes.h"
#include "tarnAppCore/defaults/AreaType.h"
#include "tarnAppCore/defaults/SlicerDefaultSetup.h"
#include "tarnAppCore/dictionary/SlicerParameterDictionary.h"

namespace {

tarn::slicer::SlicerParameters<float> factoryParameters()
{
    tarn::app::seedPolygonTypeTable();
    tarn::slicer::installPrinterModelTypes();
    tarn::app::installApplicationValueTypes();
    tarn::slicer::installAreaProcessingTypes();
    tarn::slicer::registerContourRules();
    tarn::app::SlicerDefaultSetup setup;
    tarn::app::SlicerDefaultSetup::Handler handler;
    setup.apply(handler);
    return handler.baseParameters();
}

void BM_InitFromThePackedFile(benchmark::State& state)
{
    tarn::slicer::SlicerParameters<float> parameters = factoryParameters();
    tarn::app::SlicerParameterDictionary dictionary;
    for (auto _ : state) {
        dictionary.init(parameters);
        benchmark::DoNotOptimize(dictionary);
    }
    state.counters["entries"] = static_cast<double>(dictionary.container().size());
}
BENCHMARK(BM_InitFromThePackedFile)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace
