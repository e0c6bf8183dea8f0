// A printer command tree of one million moves, made through the command factory with layer and
// area nodes as a slice makes it, then cleaned, timed by both statistics and given check points.
// Reports moves per second for each step and the memory of the tree per move.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>

#include "slicer/printer/AdvancedGCodeStatistics.h"
#include "slicer/printer/CommandFactory.h"
#include "slicer/printer/GCodeStatistics.h"
#include "slicer/printer/PrinterStateManager.h"

namespace {

constexpr int layers = 500;
constexpr int areasPerLayer = 8;
constexpr int movesPerArea = 250;
// The product is 500 * 8 * 250 = 1,000,000. The first factor is widened so that the multiplication
// is done in 64 bits.
constexpr std::int64_t moves = std::int64_t(layers) * areasPerLayer * movesPerArea;
// Passed to the factory for a parameter the move doesn't have, such as Z in every move of this
// tree.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

const tarn::slicer::FdmPrinter<float>& benchPrinter()
{
    using namespace tarn::slicer;
    static const FdmPrinter<float> printer(1);
    return printer;
}

// Every area starts with a travel (X, Y, F), then zigzags with moves of X, Y and E.
std::unique_ptr<tarn::slicer::PrinterCommands> buildTree()
{
    using namespace tarn::slicer;
    CommandFactory factory;
    auto root = std::make_unique<PrinterCommands>(PrinterCommandId::RootNode);
    float e = 0.0f;
    for (int layer = 0; layer < layers; ++layer) {
        // Layer 0 lies at 0.2 and layer 499 at 100, so no layer has a height of zero.
        const float z = 0.2f * static_cast<float>(layer + 1);
        // The Node argument asks for a command that can hold children; the cast and the add()
        // calls below rely on that.
        auto* layerNode = static_cast<PrinterCommands*>(factory.createLayerCommand(layer, z, 0.2f, CommandFactory::Node));
        root->add(layerNode);
        for (int area = 0; area < areasPerLayer; ++area) {
            auto* areaNode =
                static_cast<PrinterCommands*>(factory.createAreaCommand("Infill", z, 0.2f, CommandFactory::Node));
            layerNode->add(areaNode);
            const float x0 = 10.0f + static_cast<float>(area) * 25.0f;
            areaNode->add(factory.createRapidMoveCommand(x0, 10.0f, nan, 150.0f));
            areaNode->container().reserve(static_cast<std::size_t>(movesPerArea) + 1);
            for (int i = 0; i < movesPerArea - 1; ++i) {
                // E is absolute and runs on through all areas and layers. It reaches about 49,800,
                // where neighbouring floats are about 0.004 apart, so each step of 0.05 still
                // gives a new value.
                e += 0.05f;
                // X alternates between x0 and x0 + 20 while Y climbs by 0.4 from 10 to 109.2. The
                // first of these moves (i = 0) ends where the travel ended, so only E changes in
                // it.
                const float x = x0 + static_cast<float>(i % 2) * 20.0f;
                const float y = 10.0f + static_cast<float>(i) * 0.4f;
                areaNode->add(factory.createLinearMoveCommand(x, y, nan, e, nan));
            }
        }
    }
    // The stored count has to be set before the tree is handed out: the build benchmark divides by
    // commandCount().
    root->updateCommandCount();
    root->updateLayerTransitions();
    return root;
}

tarn::slicer::PrinterCommands& sharedTree()
{
    using namespace tarn::slicer;
    // Built once, by whichever benchmark asks first, and then kept. Cleaning changes this same
    // tree, so the benchmarks that run after it measure the cleaned commands, while a filtered run
    // without it measures them as built.
    static const std::unique_ptr<PrinterCommands> tree = buildTree();
    return *tree;
}

void countMoves(benchmark::State& state)
{
    // kIsRate divides by the elapsed time, so the value must cover all iterations: 3 iterations
    // give 3,000,000 moves. Call it after the loop.
    state.counters["moves/s"] = benchmark::Counter(static_cast<double>(moves) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}

void BM_BuildThroughFactory(benchmark::State& state)
{
    using namespace tarn::slicer;
    double bytesPerMove = 0.0;
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        std::unique_ptr<PrinterCommands> tree = buildTree();
        const std::size_t after = mallinfo2().uordblks;
        // Growth of the heap in use while the tree is alive, so the layer and area nodes are
        // spread over the commands too. The last iteration's value is reported.
        bytesPerMove = static_cast<double>(after - before) / static_cast<double>(tree->commandCount());
        benchmark::DoNotOptimize(tree.get());
        // The tree is freed here with the clock stopped; left to the end of the scope, its
        // destruction would be timed as well.
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    countMoves(state);
    state.counters["bytes/command"] = bytesPerMove;
}
BENCHMARK(BM_BuildThroughFactory)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CleanUnnecessaryParams(benchmark::State& state)
{
    using namespace tarn::slicer;
    PrinterCommands& tree = sharedTree();
    for (auto _ : state)
        tree.cleanUnnecessaryParams(&benchPrinter());
    // Counts again after the cleaning, since the check below would otherwise compare the number
    // stored by buildTree().
    tree.updateCommandCount();
    if (tree.commandCount() != static_cast<std::uint64_t>(moves))
        state.SkipWithError("cleaning removed moves");
    countMoves(state);
}
BENCHMARK(BM_CleanUnnecessaryParams)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SimpleStatistics(benchmark::State& state)
{
    using namespace tarn::slicer;
    const PrinterCommands& tree = sharedTree();
    double total = 0.0;
    for (auto _ : state) {
        // A fresh object per iteration keeps the total at the time of one print instead of a sum
        // over the iterations.
        GCodeStatistics<float> statistics(&benchPrinter(), 1);
        tree.applyOn(statistics);
        total = statistics.totalTime(MoveKind::Total);
    }
    countMoves(state);
    state.counters["print s"] = total;
}
BENCHMARK(BM_SimpleStatistics)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AdvancedStatistics(benchmark::State& state)
{
    using namespace tarn::slicer;
    const PrinterCommands& tree = sharedTree();
    double total = 0.0;
    for (auto _ : state) {
        AdvancedGCodeStatistics<float> statistics(benchPrinter());
        tree.applyOn(statistics);
        // Closed once the whole tree has been applied and before the total is read; keep this
        // order.
        statistics.close();
        total = statistics.totalTime(MoveKind::Total);
    }
    countMoves(state);
    state.counters["print s"] = total;
}
BENCHMARK(BM_AdvancedStatistics)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CheckPoints(benchmark::State& state)
{
    using namespace tarn::slicer;
    const PrinterCommands& tree = sharedTree();
    std::size_t count = 0;
    for (auto _ : state) {
        PrinterStateManager<AdvancedGCodeStatistics<float>> manager(&tree);
        manager.buildCheckPoints(benchPrinter(), 500);
        count = manager.checkPoints.size();
    }
    countMoves(state);
    state.counters["check points"] = static_cast<double>(count);
}
BENCHMARK(BM_CheckPoints)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
