// The reflection's hot paths over a whole slicer parameter set: reading and writing one value by
// path (a shallow and a deep path), comparing by path, listing every path, and the JSON round
// trip of the set.
#include <benchmark/benchmark.h>

#include <string>

#include <nlohmann/json.hpp>

#include "reflection/HeterogenousValue.h"
#include "reflection/ReflectionInstances.h"
#include "slicer/parameters/SlicerParameters.h"

namespace {

using Parameters = tarn::slicer::SlicerParameters<float>;

// The first path is found early in the property order, the second one is five levels down past
// members of every earlier property, the third reaches a list element.
const char* const readPaths[] = {
    "layerParams.minimumTime",
    "travelParameters.crossingFarTravel.travel.travelDrawParam.speed",
    "layerParams.islandContourTypes[0]",
};

void BM_GetProperty(benchmark::State& state)
{
    const Parameters parameters;
    const char* path = readPaths[state.range(0)];
    for (auto _ : state) {
        tarn::heterogenous_value value = tarn::getProperty(parameters, path);
        benchmark::DoNotOptimize(value);
    }
    state.SetLabel(path);
}
BENCHMARK(BM_GetProperty)->DenseRange(0, 2);

void BM_SetProperty(benchmark::State& state)
{
    Parameters parameters;
    const char* path = readPaths[state.range(0)];
    const tarn::heterogenous_value value = tarn::getProperty(parameters, path);
    for (auto _ : state) {
        bool unchanged = tarn::setProperty(parameters, path, value);
        benchmark::DoNotOptimize(unchanged);
    }
    state.SetLabel(path);
}
BENCHMARK(BM_SetProperty)->DenseRange(0, 2);

void BM_PropertyEqual(benchmark::State& state)
{
    const Parameters parameters;
    const char* path = readPaths[1];
    const tarn::heterogenous_value value = tarn::getProperty(parameters, path);
    for (auto _ : state) {
        bool equal = tarn::propertyEqual(parameters, path, value);
        benchmark::DoNotOptimize(equal);
    }
}
BENCHMARK(BM_PropertyEqual);

void BM_FlattenProperties(benchmark::State& state)
{
    const Parameters parameters;
    for (auto _ : state) {
        auto paths = tarn::flattenProperties(parameters, {}, true);
        benchmark::DoNotOptimize(paths);
    }
}
BENCHMARK(BM_FlattenProperties);

void BM_CreatePropertiesJson(benchmark::State& state)
{
    const Parameters parameters;
    for (auto _ : state) {
        nlohmann::json json = tarn::createPropertiesJson(parameters);
        benchmark::DoNotOptimize(json);
    }
}
BENCHMARK(BM_CreatePropertiesJson);

void BM_FillPropertiesFromJson(benchmark::State& state)
{
    // A named default set: GCC 12 takes the destruction of a temporary one for a read of
    // uninitialised memory.
    const Parameters defaults;
    const nlohmann::json json = tarn::createPropertiesJson(defaults);
    Parameters parameters;
    for (auto _ : state) {
        tarn::fillPropertiesFromJson(parameters, json);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillPropertiesFromJson);

} // namespace
