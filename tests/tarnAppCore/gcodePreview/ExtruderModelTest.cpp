#include <gtest/gtest.h>

#include <QSignalSpy>

#include "PreviewTestSupport.h"
#include "slicer/gcode/GCodeBuilder.h"
#include "slicer/gcode/GCodeParser.h"
#include "tarnAppCore/gcodePreview/GCodeExtruderModel.h"

// The extruder panel's texts for one command, read from the check points.
namespace tarn::app {
namespace {

using Manager = GCodeExtruderModel::StateManager;

QStringList linesAt(const slicer::PrinterCommands& tree, std::uint64_t index, GCodeExtruderModel& model)
{
    Manager manager(&tree);
    manager.buildCheckPoints(slicer::FdmPrinter<float>(1), 500);
    model.update(manager, StateIndex{index});
    return model.value().split('\n');
}

TEST(ExtruderModel, MovesTellTheirDeltas)
{
    QObject owner;
    GCodeExtruderModel model(owner);
    const slicer::test::Node tree = slicer::test::root({
        slicer::test::g1(10.0f, 10.0f, 0.2f, 1.0f, 1800.0f), // 0
        slicer::test::g1(13.0f, 6.0f, slicer::test::nan, slicer::test::nan, slicer::test::nan), // 1: a travel
        slicer::test::g1(slicer::test::nan, slicer::test::nan, slicer::test::nan, 0.5f, slicer::test::nan), // 2: a retraction
    });
    QStringList lines = linesAt(*tree, 1, model);
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], QStringLiteral("[13.000, 6.000] ([3.000, 4.000])"));
    EXPECT_EQ(lines[1], QStringLiteral("0.200")) << "no bracket without a change of height";
    EXPECT_EQ(lines[2], QStringLiteral("5.000 mm"));
    EXPECT_EQ(lines[4], QStringLiteral("30 mm/s"));
    EXPECT_EQ(lines[5], QStringLiteral("0.000 mm/mm"));

    lines = linesAt(*tree, 2, model);
    EXPECT_EQ(lines[2], QStringLiteral("0.000 mm"));
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral(" (-0.500)"))) << lines[3].toStdString();
    EXPECT_EQ(lines[5], QStringLiteral("0.000 mm/mm"));

    // Index 0: the state after the first command, both states the same.
    lines = linesAt(*tree, 0, model);
    EXPECT_EQ(lines[0], QStringLiteral("[10.000, 10.000]"));
    EXPECT_EQ(lines[2], QStringLiteral("0.000 mm"));
}

// G-code as the program writes it: every area sets E back to 0 and counts its extrusion from there.
// Read back as a file, the filament line gives the filament fed up to the command and, in brackets,
// what the command itself fed (delta E), never the E coordinate of the file.
TEST(ExtruderModel, TheFilamentLineOfAWrittenFileIsTheFilamentFedAndItsDelta)
{
    using slicer::test::command;
    using slicer::test::g1;
    using slicer::test::nan;
    using Id = slicer::PrinterCommandId;
    const auto reset = [] { return command(Id::SetPosition, {slicer::CommandParameter('E', 0.0f)}); };
    const slicer::test::Node written = slicer::test::root({
        g1(0.0f, 0.0f, 0.2f, nan, 1800.0f),
        reset(), g1(10.0f, 0.0f, nan, 0.5f), g1(20.0f, 0.0f, nan, 1.0f),  // area 1: 1.0 fed
        reset(), g1(20.0f, 10.0f, nan, 0.25f), g1(20.0f, 20.0f, nan, 0.75f), // area 2: 0.75 fed
    });
    slicer::GCodeBuilder builder;
    slicer::GCodeParser parser;
    parser.parse(builder.build(*written));
    slicer::PrinterCommands& read = parser.commands;
    read.detectLayerChanges(slicer::FdmPrinter<float>(1), 0.05f);
    read.build();
    read.updateCommandCount();
    read.updateLayerTransitions();

    // The moves and the resets as the file holds them, with their flat indexes.
    std::vector<std::pair<Id, std::uint64_t>> leaves;
    std::uint64_t index = 0;
    for (auto it = read.treeBegin(); it.valid(); ++it, ++index)
        if ((*it)->getId() == Id::LinearMove || (*it)->getId() == Id::SetPosition)
            leaves.emplace_back((*it)->getId(), index);
    ASSERT_EQ(leaves.size(), 7u);
    QObject owner;
    GCodeExtruderModel model(owner);
    const struct {
        std::size_t leaf;
        Id id;
        const char* filament;
        const char* rate;
    } rows[] = {
        {2, Id::LinearMove, "0.500 (0.500)", "0.050 mm/mm"},  {3, Id::LinearMove, "1.000 (0.500)", "0.050 mm/mm"},
        {4, Id::SetPosition, "1.000", "0.000 mm/mm"},         {5, Id::LinearMove, "1.250 (0.250)", "0.025 mm/mm"},
        {6, Id::LinearMove, "1.750 (0.500)", "0.050 mm/mm"},
    };
    for (const auto& row : rows) {
        ASSERT_EQ(leaves[row.leaf].first, row.id) << row.leaf;
        const QStringList lines = linesAt(read, leaves[row.leaf].second, model);
        EXPECT_EQ(lines.at(3).toStdString(), row.filament) << row.leaf;
        EXPECT_EQ(lines.at(5).toStdString(), row.rate) << row.leaf;
    }
}

TEST(ExtruderModel, HeadChangesAndVisibility)
{
    QObject owner;
    GCodeExtruderModel model(owner);
    QSignalSpy headers(&model, &GCodeExtruderModel::headerChanged);
    std::vector<int> heads;
    model.headIndexChanged.connect(std::function<void(int)>([&heads](int index) { heads.push_back(index); }));
    model.setActHeadIndex(0);
    model.setActHeadIndex(1);
    model.setActHeadIndex(1);
    EXPECT_EQ(heads, (std::vector<int>{0, 1}));
    ASSERT_EQ(headers.count(), 2);
    EXPECT_EQ(headers.last().front().toString(), QStringLiteral("Head 2"));

    QSignalSpy visible(&model, &GCodeExtruderModel::visibleChanged);
    model.setShow(true);
    EXPECT_FALSE(model.visible()) << "the extruder is behind the camera";
    model.setVisibleInCamera(true);
    EXPECT_TRUE(model.visible());
    EXPECT_EQ(visible.count(), 1);
    model.clear();
    EXPECT_EQ(model.actHeadIndex(), -1);
    EXPECT_EQ(model.label(), GCodeExtruderModel::rowNames);
    EXPECT_TRUE(model.value().isEmpty());
}

} // namespace
} // namespace tarn::app
