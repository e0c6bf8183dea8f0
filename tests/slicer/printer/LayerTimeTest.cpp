/*
 * Checks how print moves are slowed when a layer or island takes less than its minimum time. The
 * processor replays a node from the printer state it holds, adds up the time and rewrites F in the
 * commands themselves. F is in mm per minute, while the minimum speed is in mm per second. The
 * state carries over from call to call, so nodes have to be processed in printing order.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "PrinterTestSupport.h"
#include "slicer/parameters/SlicerParameters.h"
#include "slicer/printer/LayerTimeProcessor.h"

namespace tarn::slicer::test {
namespace {

using Processor = LayerTimeProcessor<float>;

// A layer of 5 s: 2 s and 2 s of printing at F 3000 and F 1500, then 1 s of travel at F 3000.
struct FiveSecondLayer {
    // From x 0 this is 100 mm at 50 mm/s; the next move is 50 mm at 25 mm/s and the travel 50 mm
    // at 50 mm/s.
    PrinterCommand* fast = g1(100.0f, nan, nan, 1.0f, 3000.0f);
    PrinterCommand* slow = g1(150.0f, nan, nan, 2.0f, 1500.0f);
    PrinterCommand* travel = command(Id::RapidMove, {CommandParameter('X', 200.0f), CommandParameter('F', 3000.0f)});
    Node layer{node(Id::LayerNode, {fast, node(Id::AreaNode, {slow}), travel})};
};

SlicerParameters<float> layerMinimum(float time, float speed)
{
    SlicerParameters<float> parameters;
    parameters.layerParams.minimumTime = time;
    parameters.layerParams.minimumSpeed = speed;
    return parameters;
}

TEST(LayerTime, SlowLayersAreStretchedDownToTheMinimumSpeed)
{
    const Printer printer = printerWithHeads(1);
    FiveSecondLayer sample;
    Processor processor(&printer, 1);
    // The factor is 10 s / 5 s = 2, so 3000 becomes 1500.
    processor.processLayerCommands(sample.layer.get(), layerMinimum(10.0f, 20.0f));
    // The total is the time measured before the stretching.
    EXPECT_NEAR(processor.totalTime(MoveKind::Total), 5.0, 1e-5);
    EXPECT_EQ(sample.fast->getParameterFloat('F'), 1500.0f);
    EXPECT_EQ(sample.slow->getParameterFloat('F'), 1200.0f); // 750 is raised to 20 mm/s
    EXPECT_EQ(sample.travel->getParameterFloat('F'), 3000.0f);
}

TEST(LayerTime, LayersThatTakeLongEnoughStayAsTheyAre)
{
    const Printer printer = printerWithHeads(1);
    // (minimum time, minimum speed)
    const std::vector<std::pair<float, float>> table = {{5.0f, 20.0f}, {4.0f, 20.0f}, {0.0f, 20.0f}, {-1.0f, 20.0f},
                                                        {nan, 20.0f}};
    // A minimum equal to the layer's 5 s or below it needs no change; zero, negative and NaN
    // minimums have no effect either.
    for (const auto& [time, speed] : table) {
        FiveSecondLayer sample;
        Processor processor(&printer, 1);
        processor.processLayerCommands(sample.layer.get(), layerMinimum(time, speed));
        EXPECT_EQ(sample.fast->getParameterFloat('F'), 3000.0f) << time;
        EXPECT_EQ(sample.slow->getParameterFloat('F'), 1500.0f) << time;
    }

    // Nothing timed: markers and scripts only.
    CommandFactory factory;
    Node markers(node(Id::LayerNode, {factory.createLayerCommand(1, 0.2f, 0.2f, CommandFactory::Begin),
                                      node(Id::ScriptNode, {command(Id::Comment)})}));
    Processor processor(&printer, 1);
    processor.processLayerCommands(markers.get(), layerMinimum(10.0f, 20.0f));
    // With a total of 0 there is no factor to form, so this input must pass without a division.
    EXPECT_EQ(processor.totalTime(MoveKind::Total), 0.0);
}

TEST(LayerTime, IslandsUseTheirOwnMinimumAndTheStateRunsOn)
{
    const Printer printer = printerWithHeads(1);
    SlicerParameters<float> parameters = layerMinimum(0.0f, 20.0f);
    parameters.islandParameters.minimumTime = 10.0f;
    parameters.islandParameters.minimumSpeed = 10.0f;
    Processor processor(&printer, 1);

    FiveSecondLayer first;
    processor.processIslandCommands(first.layer.get(), parameters);
    EXPECT_EQ(first.fast->getParameterFloat('F'), 1500.0f);
    // The limit of 10 mm/s is F 600, so the halved 750 stands.
    EXPECT_EQ(first.slow->getParameterFloat('F'), 750.0f);
    processor.processLayerCommands(first.layer.get(), parameters);
    EXPECT_EQ(first.fast->getParameterFloat('F'), 1500.0f);

    // Only the sums are cleared: the next node starts where the last one ended (x 200).
    PrinterCommand* back = g1(150.0f, nan, nan, 3.0f, 3000.0f);
    Node second(node(Id::LayerNode, {back}));
    processor.processLayerCommands(second.get(), layerMinimum(0.5f, 20.0f));
    // From x 200 to 150 is 50 mm at 50 mm/s, 1 s. From x 0 it would have been 3 s.
    EXPECT_NEAR(processor.totalTime(MoveKind::Total), 1.0, 1e-5);
    EXPECT_EQ(back->getParameterFloat('F'), 3000.0f);
    // A null node has to be accepted.
    processor.processLayerCommands(nullptr, parameters);
}

} // namespace
} // namespace tarn::slicer::test
