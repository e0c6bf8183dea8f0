/*
 * Checks the vertices that a command tree yields for a preview, and the lookups made on them. Two
 * helpers build the tree: one makes a command with parameters, the other puts commands under a
 * root node. getVTStates then runs the tree against a printer, with dataValue chosen by the
 * GCodeDataType asked for. The last test fills VTStates by hand and needs neither tree nor
 * printer.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PrinterTestSupport.h"
#include "slicer/paths/PolyId.h"
#include "slicer/printer/PreviewValues.h"

namespace tarn::slicer::test {
namespace {

PrinterCommand* withParameters(CommandFactory& factory, Id id, std::initializer_list<CommandParameter> parameters)
{
    PrinterCommand* made = factory.createCommand(id);
    for (const CommandParameter& parameter : parameters)
        made->addParameter(parameter);
    return made;
}

Node treeOf(std::initializer_list<PrinterCommand*> commands)
{
    auto root = std::make_unique<PrinterCommands>(Id::RootNode);
    for (PrinterCommand* command : commands)
        root->container().push_back(command);
    root->updateCommandCount();
    return root;
}

TEST(PreviewValues, VerticesOfMovesTravelsAndOtherCommands)
{
    const Printer printer = printerWithHeads(1);
    // An empty tree still yields the start vertex, so the first vertex made by a command is at 1.
    EXPECT_EQ(treeOf({})->getVTStates(printer, GCodeDataType::Speed).container().size(), 1u);

    CommandFactory factory;
    const auto tree = treeOf({
        withParameters(factory, Id::AreaBegin, {CommandParameter('@', "AreaBegin"), CommandParameter('\0', "Preview-Wall"),
                                                CommandParameter('H', 0.2f)}),
        withParameters(factory, Id::RapidMove, {CommandParameter('X', 10.0f), CommandParameter('Y', 5.0f)}),
        withParameters(factory, Id::SetExtruderTemperature, {CommandParameter('S', 200.0f)}),
        withParameters(factory, Id::LinearMove, {CommandParameter('X', 11.0f), CommandParameter('E', 0.05f)}),
    });
    // Four commands give three vertices: the start, the travel and the extruding move. index is
    // the command's place counted from AreaBegin at 0, so it can run ahead of the vertex number.
    const VTStates travel = tree->getVTStates(printer, GCodeDataType::SegmentType);
    const auto& vertices = travel.container();
    ASSERT_EQ(vertices.size(), 3u);
    // The travel: no strand, the travel type; the temperature command moves nothing but counts.
    EXPECT_EQ(vertices[1].index, 1);
    EXPECT_EQ(vertices[1].radiusValue, 0.0f);
    EXPECT_EQ(vertices[1].thicknessValue, 0.0f);
    EXPECT_EQ(vertices[1].dataValue, static_cast<float>(PolyId::typeIdx("Travel")));
    // The printer's y of 5 becomes z = -5. The expected y is the vertex's own, so the height is
    // left open here.
    EXPECT_EQ(vertices[1].position, glm::vec3(10.0f, vertices[1].position.y, -5.0f));
    // The extruding move of 1 mm with 0.05 of 1.75 mm filament at 0.2 mm.
    EXPECT_EQ(vertices[2].index, 3);
    // The filament area pi * 0.875^2 = 2.40528 times 0.05 gives 0.120264 mm^3 over 1 mm, which at
    // 0.2 mm height is 0.60132 mm wide. thicknessValue is half the height, and radiusValue half
    // the diagonal: sqrt(0.30066^2 + 0.1^2) = 0.31685.
    EXPECT_NEAR(vertices[2].thicknessValue, 0.1f, 1e-6f);
    EXPECT_NEAR(vertices[2].radiusValue, 0.31685f, 1e-4f);
    EXPECT_EQ(vertices[2].segmentType, static_cast<std::uint32_t>(PolyId::typeIdx("Preview-Wall")));
    const VTStates width = tree->getVTStates(printer, GCodeDataType::ExtrusionWidth);
    EXPECT_NEAR(width.container()[2].dataValue, 0.60132f, 1e-4f);
    EXPECT_FLOAT_EQ(tree->getVTStates(printer, GCodeDataType::Temperature).container()[2].dataValue, 200.0f);
    EXPECT_FALSE(width.mapped());
}

TEST(PreviewValues, AHeadChangeJumpsThroughTheParkPositions)
{
    const Printer printer = printerWithHeads(2);
    CommandFactory factory;
    const auto tree = treeOf({
        withParameters(factory, Id::LinearMove, {CommandParameter('X', 1.0f), CommandParameter('Y', 1.0f), CommandParameter('Z', 0.2f)}),
        withParameters(factory, Id::SelectTool, {CommandParameter('\0', 1)}),
    });
    for (GCodeDataType type : {GCodeDataType::ExtrusionWidth, GCodeDataType::ExtrusionRate, GCodeDataType::ActiveHead}) {
        const auto vertices = tree->getVTStates(printer, type).container();
        // The start, the first move, and three vertices for the one tool change, which therefore
        // share index 1: the old head's park position at x = 10, then the new head's at x = 20,
        // then a last one with head 1 active.
        ASSERT_EQ(vertices.size(), 5u);
        for (std::size_t i = 2; i < 5; ++i) {
            EXPECT_EQ(vertices[i].index, 1);
            EXPECT_EQ(vertices[i].thicknessValue, 0.0f);
            EXPECT_TRUE(std::isfinite(vertices[i].dataValue)) << static_cast<int>(type);
        }
        EXPECT_EQ(vertices[2].position, glm::vec3(10.0f, 0.2f, -5.0f));
        EXPECT_EQ(vertices[3].radiusValue, -1.0f);
        EXPECT_EQ(vertices[3].segmentType, 0u);
        EXPECT_EQ(vertices[3].position.x, 20.0f);
    }
    EXPECT_EQ(tree->getVTStates(printer, GCodeDataType::ActiveHead).container()[4].dataValue, 1.0f);
}

TEST(PreviewValues, MappingAndVertexLookup)
{
    VTStates states;
    for (float value : {0.0f, 10.0f, 20.0f, 5.0f})
        states.container().push_back(VTState{{}, 0, 0, 0, value, 0});
    VTStates same = states;
    states.map(0.0f, 10.0f, 256);
    EXPECT_TRUE(states.mapped());
    // Values land on the middle of a table entry: 0.5 / 256 for the lower bound and 255.5 / 256
    // for the upper. 20 lies above the range and is clamped to the last entry.
    EXPECT_FLOAT_EQ(states.container()[0].dataValue, 0.001953125f);
    EXPECT_FLOAT_EQ(states.container()[1].dataValue, 0.998046875f);
    EXPECT_FLOAT_EQ(states.container()[2].dataValue, 0.998046875f);
    // One entry, and an empty range, never divide by zero.
    VTStates one = same;
    one.map(3.0f, 7.0f, 1);
    same.map(4.0f, 4.0f, 256);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(one.container()[i].dataValue, 0.5f);
        EXPECT_EQ(same.container()[i].dataValue, 0.5f / 256.0f);
    }

    VTStates indexed;
    EXPECT_EQ(indexed.vertexIndex(5), 0u);
    for (int index : {2, 4, 4, 7})
        indexed.container().push_back(VTState{{}, 0, 0, 0, 0, index});
    // The lookup gives the last vertex whose index is not above the one asked for: 4 finds the
    // second of the equal pair, 6 falls back to it, and 1, below them all, gives 0.
    EXPECT_EQ(indexed.vertexIndex(1), 0u);
    EXPECT_EQ(indexed.vertexIndex(2), 0u);
    EXPECT_EQ(indexed.vertexIndex(4), 2u);
    EXPECT_EQ(indexed.vertexIndex(6), 2u);
    EXPECT_EQ(indexed.vertexIndex(100), 3u);
}

} // namespace
} // namespace tarn::slicer::test
