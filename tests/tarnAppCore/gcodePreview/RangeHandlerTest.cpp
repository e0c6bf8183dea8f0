/*
 * Builds command trees with known leaf counts, turns them into a GcodeObject and hands that to the
 * range handler that ApplicationServices owns. The tests then move the layer and position sliders
 * through their models and read back two results: the range the mesh draws and the active range in
 * the first pass parameters. Since a leaf is one state, the expected numbers are sums of leaf
 * counts, which vertexOf turns into vertex indices.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "PreviewTestSupport.h"
#include "render/scene/meshes/Mesh.h"
#include "tarnAppCore/gcodePreview/GCodeHandler.h"
#include "tarnAppCore/gcodePreview/GCodeRangeHandler.h"
#include "tarnAppCore/gcodePreview/GCodeSliderValueModel.h"
#include "tarnAppCore/gcodePreview/GcodeObject.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/GCodeProject.h"

// The sliders of the G-code page: check points, clamping, the drawn and active vertex ranges and
// the no-layer case. Every expectation follows from the tree's leaf counts.
namespace tarn::app {
namespace {

// Passed as a layer or position, this lies past any real end and is held at the last valid one.
constexpr unsigned all = std::numeric_limits<unsigned>::max();

// Members are destroyed in reverse order, so gcode goes before the services whose range handler
// was given a plain pointer to it. TearDown therefore clears the handler first.
class RangeHandler : public ::testing::Test {
protected:
    // A G-code of the layers' leaf counts shown by the page's own range handler.
    void show(const std::vector<int>& leaves)
    {
        // Without leaf counts the tree is a root with a single move and no layer node, which is
        // the no-layer case.
        tree = leaves.empty() ? slicer::test::root({slicer::test::g1(1.0f, 1.0f, 0.2f, 0.1f, 1200.0f)})
                              : test::layersOfLeaves(leaves);
        gcode = std::make_unique<GcodeObject>(tree->getVTStates(printer, slicer::GCodeDataType::SegmentType));
        range().setActiveGCode(gcode.get(), *tree, printer);
    }
    GCodeRangeHandler& range() { return services.gcodeProject().handler().rangeHandler(); }
    // The pair is a first vertex and an end one past the last, unlike drawn(), which gives a start
    // and a count.
    std::pair<int, int> active() const { return gcode->firstPassParams()->activeVertexRange(); }
    _3d::MeshRange drawn() const { return gcode->mesh()->range(); }
    std::size_t vertexOf(std::uint64_t state) const { return gcode->states().vertexIndex(static_cast<std::int64_t>(state)); }

    void TearDown() override { range().clear(); }

    ApplicationServices services;
    slicer::FdmPrinter<float> printer{1};
    slicer::test::Node tree;
    std::unique_ptr<GcodeObject> gcode;
};

TEST_F(RangeHandler, CheckPointsStandAtLayerStartsAndEveryFiveHundredStates)
{
    show({10, 600, 5});
    std::vector<std::uint64_t> keys;
    // Layers start at states 0, 10 and 610, and 615 is the end. Only the middle layer is longer
    // than 500 states, which adds 10 + 500 = 510. setActiveGCode alone sets these points, before a
    // slider moves.
    for (const auto& entry : range().stateManager().checkPoints)
        keys.push_back(entry.first);
    EXPECT_EQ(keys, (std::vector<std::uint64_t>{0, 10, 510, 610, 615}));
    EXPECT_EQ(range().layerRangeEndModel().maxValue(), 2u);
}

TEST_F(RangeHandler, LayersShowCompleteAndPositionsSplitTheActiveRange)
{
    show({10, 600, 5});
    range().setLayerRange(0, all, all, true);
    EXPECT_EQ(range().layerRangeEnd(), 2u) << "a saved view past the end shows the last layer";
    // The last layer has five leaves, so its positions run from 0 to 4.
    EXPECT_EQ(range().layerPosition(), 4u);
    EXPECT_EQ(active().first, 0) << "at the end of a layer the whole drawn range is active";

    // Choosing a layer also moves the position slider to that layer's end: 600 leaves give
    // positions 0 to 599, and 599 is state 10 + 599 = 609.
    range().layerRangeEndModel().setValue(1);
    EXPECT_EQ(range().layerPositionModel().maxValue(), 599u);
    EXPECT_EQ(range().layerPositionModel().value(), 599u);
    const std::size_t lastOfLayer1 = vertexOf(609);
    EXPECT_EQ(active(), std::make_pair(0, static_cast<int>(lastOfLayer1 + 1)));
    EXPECT_EQ(drawn().start, 0u);
    EXPECT_EQ(drawn().count, lastOfLayer1 + 1);

    // Inside the layer: the layers below are told apart from the current one.
    range().layerPositionModel().setValue(100);
    // Position 100 in layer 1 is state 10 + 100 = 110. The active range now starts at the layer's
    // first state, 10, instead of at vertex 0.
    EXPECT_EQ(active(), std::make_pair(static_cast<int>(vertexOf(10)), static_cast<int>(vertexOf(110) + 1)));
    // Past the last position it is held at the last.
    range().layerPositionModel().setValue(5000);
    EXPECT_EQ(range().layerPosition(), 599u);
    EXPECT_EQ(range().layerPositionModel().value(), 599u);
    EXPECT_EQ(active().first, 0);

    // Top layer only: from the layer's first vertex, the cover at its height.
    range().setShowTopLayerOnly(true);
    EXPECT_EQ(drawn().start, vertexOf(10));
    // The end of the drawn range stays where it was; only the start moves up, so the count shrinks
    // by the vertices below the layer.
    EXPECT_EQ(drawn().count, lastOfLayer1 + 1 - vertexOf(10));
    range().setShowTopLayerOnly(false);
}

TEST_F(RangeHandler, MovingASliderWritesParametersOnly)
{
    show({10, 600, 5});
    range().setLayerRange(0, all, all, true);
    int meshChanges = 0;
    // The counter is connected after the first setLayerRange, so only the slider moves below can
    // raise it.
    gcode->mesh()->changed.connect(std::function<void(_3d::Mesh<float>*)>([&meshChanges](_3d::Mesh<float>*) { ++meshChanges; }));
    for (unsigned layer : {0u, 1u, 2u, 1u})
        range().layerRangeEndModel().setValue(layer);
    range().layerPositionModel().setValue(3);
    EXPECT_EQ(meshChanges, 0) << "no vertex data is rebuilt";
}

TEST_F(RangeHandler, AGCodeWithoutLayersIsDrawnWholeWithBothSlidersAtZero)
{
    show({});
    range().setLayerRange(0, all, all, true);
    EXPECT_EQ(range().layerRangeEndModel().maxValue(), 0u);
    EXPECT_EQ(range().layerPositionModel().maxValue(), 0u);
    EXPECT_EQ(range().layerRangeEndModel().value(), 0u);
    EXPECT_EQ(range().layerPositionModel().value(), 0u);
    EXPECT_TRUE(drawn().isFull());
    EXPECT_EQ(active().first, 0);
    // The end may lie beyond the last state, so only a lower bound is checked.
    EXPECT_GE(active().second, static_cast<int>(gcode->states().container().size()));
    // TearDown clears once more after this, so clear() has to work with no G-code active.
    range().clear();
    EXPECT_EQ(range().activeGCode(), nullptr);
}

TEST_F(RangeHandler, SliderModelsAnnounceRealChangesOnly)
{
    GCodeSliderValueModel model;
    int announced = 0;
    QObject::connect(&model, &GCodeSliderValueModel::valueChanged, [&announced](uint) { ++announced; });
    // A new model already holds 0, so this call is silent, as is the second 3; only the step from
    // 0 to 3 counts.
    model.setValue(0);
    model.setValue(3);
    model.setValue(3);
    EXPECT_EQ(announced, 1);
}

} // namespace
} // namespace tarn::app
