#include <gtest/gtest.h>

#include <QSignalSpy>

#include "PreviewTestSupport.h"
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
