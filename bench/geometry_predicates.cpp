// Exact orientation tests on random (decided by the fast filter) and exactly degenerate inputs
// (which run the later, exact stages).

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "geometry/Predicates.h"

namespace {

std::vector<double> benchCoordinates(bool degenerate)
{
    std::mt19937_64 random(1);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<double> values(4096 * 12);
    for (size_t i = 0; i < values.size(); i += 12) {
        for (size_t k = 0; k < 12; ++k)
            values[i + k] = unit(random);
        if (degenerate) {
            // The third 2D point on the line of the first two; the fourth 3D point in the plane
            // of the first three (all four with z = x + y).
            values[i + 4] = 3.0 * values[i + 2] - 2.0 * values[i];
            values[i + 5] = 3.0 * values[i + 3] - 2.0 * values[i + 1];
            for (size_t k = 0; k < 12; k += 3)
                values[i + k + 2] = values[i + k] + values[i + k + 1];
        }
    }
    return values;
}

void BM_Orient2d(benchmark::State& state)
{
    const auto values = benchCoordinates(state.range(0) != 0);
    size_t i = 0;
    for (auto _ : state) {
        const double* p = &values[i];
        benchmark::DoNotOptimize(tarn::orient2d(p, p + 2, p + 4));
        i = (i + 12) % values.size();
    }
}
BENCHMARK(BM_Orient2d)->Arg(0)->Arg(1);

void BM_Orient3d(benchmark::State& state)
{
    const auto values = benchCoordinates(state.range(0) != 0);
    size_t i = 0;
    for (auto _ : state) {
        const double* p = &values[i];
        benchmark::DoNotOptimize(tarn::orient3d(p, p + 3, p + 6, p + 9));
        i = (i + 12) % values.size();
    }
}
BENCHMARK(BM_Orient3d)->Arg(0)->Arg(1);

} // namespace
