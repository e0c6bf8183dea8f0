#include "GeneratorTestSupport.h"

#include <glm/gtc/matrix_transform.hpp>

#include "slicer/driver/SlicerImpl.h"
#include "slicer/printer/CommandProcessors.h"

namespace tarn::slicer::test {
namespace {

using Pipeline = SlicerImpl<Printer>;

// A slice mesh record of the strategy "S" with a transformator whose G-code mapping is the
// translation (the footprint centred on the origin).
SliceMesh<float> shiftedMesh(int object, const glm::vec3& shift)
{
    SliceMesh<float> mesh(nullptr, glm::mat4(1.0f), "S", object, "Contour");
    mesh.mTransformator = std::make_shared<WorldTransformator<float>>();
    mesh.mTransformator->bboxMin = glm::vec3(0.0f);
    mesh.mTransformator->bboxMax = glm::vec3(0.0f);
    mesh.mTransformator->gcodeMatrix = glm::translate(glm::mat4(1.0f), shift);
    return mesh;
}

// Parameters whose travels are plain moves and whose layers are not slowed down.
Handler plainTravels()
{
    Handler handler;
    TravelParameters<float>& travels = handler.baseParameters().travelParameters;
    for (TravelParameter<float>* travel :
         {&travels.travel, &travels.nonCrossingFarTravel.travel, &travels.crossingFarTravel.travel})
        travel->travelDrawParam.ew = 0.0f;
    handler.baseParameters().layerParams.minimumTime = 0.0f;
    handler.baseParameters().islandParameters.minimumTime = 0.0f;
    return handler;
}

// Hands the layer's optimisation layer to the pipeline at its top.
void plan(Pipeline& pipeline, TestLayer& layer)
{
    pipeline.optimizationLayers()[layer.optimization.thickness.top] = layer.optimization;
}

TEST(PrinterCommandStage, WithoutLayersTheHeaderStaysEmptyBeforeTheFooter)
{
    Pipeline pipeline;
    pipeline.generatePrinterCommands();
    ASSERT_EQ(pipeline.commands().container().size(), 2u);
    EXPECT_EQ(shape(*pipeline.commands().container()[0]), "HeaderNode[]");
    EXPECT_EQ(pipeline.commands().container()[1]->getId(), PrinterCommandId::FooterNode);
    // A second run starts from an empty result.
    pipeline.generatePrinterCommands();
    EXPECT_EQ(pipeline.commands().container().size(), 2u);
}

TEST(PrinterCommandStage, EverySequenceIsMovedWithTheTransformatorOfItsMesh)
{
    Pipeline pipeline;
    pipeline.setParams(plainTravels());
    pipeline.sliceMeshes()["S"].push_back(shiftedMesh(1, {100.0f, 0.0f, 0.0f}));
    pipeline.sliceMeshes()["S"].push_back(shiftedMesh(2, {0.0f, 100.0f, 0.0f}));
    // Objects 1 and 2 have meshes of their own; object 3 takes its strategy's first.
    TestLayer first(Range{0.0f, 0.2f}, "S", 1);
    first.add(first.area("Perimeter"), toolPath({{0, 0}, {10, 5}}));
    TestLayer second(Range{0.2f, 0.4f}, "S", 2);
    second.add(second.area("Perimeter"), toolPath({{0, 0}, {10, 5}}));
    TestLayer third(Range{0.4f, 0.6f}, "S", 3);
    third.add(third.area("Perimeter"), toolPath({{0, 0}, {10, 5}}));
    for (TestLayer* layer : {&first, &second, &third})
        plan(pipeline, *layer);
    pipeline.generatePrinterCommands();
    std::vector<std::string> ends;
    for (const std::string& move : leavesStartingWith(pipeline.commands(), "G1 X"))
        ends.push_back(move.substr(0, move.find(" E")));
    EXPECT_EQ(ends, (std::vector<std::string>{"G1 Xf110 Yf5", "G1 Xf10 Yf105", "G1 Xf110 Yf5"}));
    // The tree is counted for the preview: one transition per layer.
    EXPECT_EQ(pipeline.commands().layerTransitionsCount(), 3u);
}

TEST(PrinterCommandStage, AStrategyWithoutMeshesStopsTheStageNamingIt)
{
    Pipeline pipeline;
    pipeline.sliceMeshes()["S"];
    TestLayer layer(Range{0.0f, 0.2f}, "S", 1);
    layer.add(layer.area("Perimeter"), toolPath({{0, 0}, {10, 0}}));
    plan(pipeline, layer);
    try {
        pipeline.generatePrinterCommands();
        ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& error) {
        EXPECT_NE(std::string(error.what()).find("\"S\""), std::string::npos) << error.what();
    }
}

TEST(PrinterCommandStage, APathOnAHeadThePrinterLacksIsPrintedByItsLastHeadWithAWarning)
{
    Pipeline pipeline;
    pipeline.setParams(plainTravels());
    pipeline.sliceMeshes()["S"].push_back(shiftedMesh(1, {0.0f, 0.0f, 0.0f}));
    TestLayer layer(Range{0.0f, 0.2f}, "S", 1);
    layer.add(layer.area("Perimeter"), toolPath({{0, 0}, {10, 5}}, {0.4f}, 3));
    plan(pipeline, layer);
    pipeline.generatePrinterCommands();
    EXPECT_EQ(pipeline.warnings().count("There is a setting trying to use head #3 which does not exist for current "
                                        "printer. Using head #0 instead."),
              1u);
    EXPECT_EQ(leavesStartingWith(pipeline.commands(), "G1 X").size(), 1u);
    EXPECT_EQ(shape(pipeline.commands()).find("HeadNode"), std::string::npos);
}

// Notes every node it is handed, with its own mark.
struct RecordingProcessor : StatisticsCommandProcessor {
    RecordingProcessor(char mark, std::vector<std::pair<char, const PrinterCommands*>>* seen) : mark(mark), seen(seen) {}
    void processNode(PrinterCommands& node) override { seen->emplace_back(mark, &node); }
    PrinterCommandProcessor* clone() const override { return new RecordingProcessor(*this); }
    char mark;
    std::vector<std::pair<char, const PrinterCommands*>>* seen;
};

// The nodes below the node, each before the nodes inside it.
void nodesInOrder(const PrinterCommands& node, std::vector<const PrinterCommands*>& out)
{
    for (const PrinterCommand* child : node.container()) {
        if (!child->isNode())
            continue;
        out.push_back(static_cast<const PrinterCommands*>(child));
        nodesInOrder(*static_cast<const PrinterCommands*>(child), out);
    }
}

// Gives the pipeline the parameters and the command tree of a one-line print of strategy "S".
void generateOneLine(Pipeline& pipeline, const Handler& handler)
{
    pipeline.setParams(handler);
    pipeline.sliceMeshes()["S"].push_back(shiftedMesh(1, {0.0f, 0.0f, 0.0f}));
    TestLayer layer(Range{0.0f, 0.2f}, "S", 1);
    layer.add(layer.area("Perimeter"), toolPath({{0, 0}, {10, 0}}));
    plan(pipeline, layer);
    pipeline.generatePrinterCommands();
}

TEST(PrinterCommandStage, ProcessorsAreHandedEveryNodeBelowTheRootInTreeOrder)
{
    std::vector<std::pair<char, const PrinterCommands*>> seen;
    Handler handler = plainTravels();
    handler.baseParameters().printerCommandProcessors.items.push_back(new RecordingProcessor('a', &seen));
    handler.baseParameters().printerCommandProcessors.items.push_back(new RecordingProcessor('b', &seen));
    Pipeline pipeline;
    generateOneLine(pipeline, handler);
    pipeline.postProcessPrinterCommands();
    std::vector<const PrinterCommands*> nodes;
    nodesInOrder(pipeline.commands(), nodes);
    ASSERT_GT(nodes.size(), 5u);
    std::vector<std::pair<char, const PrinterCommands*>> expected;
    for (const PrinterCommands* node : nodes) {
        expected.emplace_back('a', node);
        expected.emplace_back('b', node);
    }
    EXPECT_EQ(seen, expected);
    // The processors are empty: the tree is what the generator made.
    EXPECT_EQ(leavesStartingWith(pipeline.commands(), "G1 X").size(), 1u);
}

// Counts the nodes it is handed in a member of its own: the live parameters' copy changes.
struct CountingProcessor : StatisticsCommandProcessor {
    explicit CountingProcessor(std::vector<int>* seen) : seen(seen) {}
    void processNode(PrinterCommands&) override { seen->push_back(calls++); }
    PrinterCommandProcessor* clone() const override { return new CountingProcessor(*this); }
    int calls = 0;
    std::vector<int>* seen;
};

TEST(PrinterCommandStage, EveryLevelOfTheWalkStartsFromTheResetParameters)
{
    std::vector<int> seen;
    Handler handler = plainTravels();
    handler.baseParameters().printerCommandProcessors.items.push_back(new CountingProcessor(&seen));
    Pipeline pipeline;
    generateOneLine(pipeline, handler);
    pipeline.postProcessPrinterCommands();
    // Every node is handed to the fresh copy: the walk restores the reset parameters on entering
    // each node's children, and the last node entered before any other node has none.
    std::vector<const PrinterCommands*> nodes;
    nodesInOrder(pipeline.commands(), nodes);
    ASSERT_GT(nodes.size(), 5u);
    EXPECT_EQ(seen, std::vector<int>(nodes.size(), 0));
    EXPECT_EQ(pipeline.state().layerIndex, SlicerStateBase::noLayer);

    // Without processors the walk leaves the slicer in the reset state with the saved parameters.
    Pipeline plain;
    generateOneLine(plain, plainTravels());
    plain.emitChangeLayer(Range{0.0f, 0.2f}, 3);
    plain.actualParameters().layerParams.minimumTime = 7.0f;
    plain.postProcessPrinterCommands();
    EXPECT_EQ(plain.state().layerIndex, SlicerStateBase::noLayer);
    EXPECT_EQ(plain.actualParameters().layerParams.minimumTime, 0.0f);
}

} // namespace
} // namespace tarn::slicer::test
