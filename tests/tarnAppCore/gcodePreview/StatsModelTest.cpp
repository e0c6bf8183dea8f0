#include <gtest/gtest.h>

#include <QSignalSpy>

#include "PreviewTestSupport.h"
#include "tarnAppCore/gcodePreview/GCodeStatsModel.h"

// The statistics panel's item list by head count, its values and its empty cases.
namespace tarn::app {
namespace {

std::vector<int> types(const GCodeStatsModel& model)
{
    std::vector<int> out;
    for (const GCodeStatsItem* item : model.items())
        out.push_back(item->type());
    return out;
}

slicer::FdmPrinter<float> printerWithFilaments(std::size_t heads, std::size_t filaments)
{
    slicer::FdmPrinter<float> printer(heads);
    for (std::size_t i = 0; i < printer.heads.size(); ++i)
        printer.heads[i].filament.setProductName("PLA " + std::to_string(i + 1));
    printer.heads.container().resize(filaments);
    return printer;
}

TEST(StatsModel, ItemsFollowTheHeadCount)
{
    QObject owner;
    GCodeStatsModel model(owner);
    // One head: header, total label, four values, the wide label, the filament's label, price, weight.
    model.setPrinter(slicer::FdmPrinter<float>(1));
    EXPECT_EQ(types(model), (std::vector<int>{0, 2, 3, 3, 3, 3, 4, 2, 3, 3}));
    EXPECT_EQ(model.items()[7]->text().toStdString(), "- " + slicer::FdmPrinter<float>(1).heads[0].filament.productName() + ":");

    // A tool change on a printer that lists one filament: two blocks, the second unavailable and
    // priced with the last (only) entry.
    slicer::FdmPrinter<float> printer = printerWithFilaments(1, 1);
    slicer::test::Node tree = test::layersOfLeaves({6});
    tree->container().insert(tree->container().begin() + 1, slicer::test::command(test::Id::SelectTool, {test::P('\0', 1)}));
    tree->updateCommandCount();
    tree->updateLayerTransitions();
    model.setPrinter(printer);
    model.update(*tree);
    ASSERT_EQ(model.statistics().headCount(), 2u);
    EXPECT_EQ(types(model), (std::vector<int>{0, 2, 3, 3, 3, 3, 1, 2, 3, 3, 3, 3, 4, 2, 3, 3, 1, 2, 3, 3, 3, 3, 4, 2, 3, 3}));
    EXPECT_EQ(model.items()[6]->text(), QStringLiteral("Head 1 statistics"));
    EXPECT_EQ(model.items()[16]->text(), QStringLiteral("!Head (unavailable)"));
    EXPECT_EQ(model.items()[23]->text(), QStringLiteral("- PLA 1:"));
    EXPECT_EQ(model.items()[17]->text(), QStringLiteral("Duration\nFilament length\nExtruding move\nTravel move\nRetract-prime"));
}

TEST(StatsModel, NoCommandsGiveZeroSharesAndAnUpdateFillsIn)
{
    QObject owner;
    GCodeStatsModel model(owner);
    model.setPrinter(slicer::FdmPrinter<float>(1));
    for (int k = 2; k <= 5; ++k)
        EXPECT_EQ(model.items()[k]->text(), QStringLiteral("-"));
    model.update(*slicer::test::root());
    EXPECT_EQ(model.items()[3]->text(), QStringLiteral("\n\n\n(0.0%)\n(0.0%)\n(0.0%)\n"));
    EXPECT_EQ(model.items()[5]->text(), QStringLiteral("(0.0%)\n(0.0%)\n(0.0%)\n(0.0%)\n(0.0%)\n(0.0%)\n(0.0%)"));

    QSignalSpy changes(&model, &GCodeStatsModel::itemsChanged);
    const slicer::test::Node tree = test::layersOfLeaves({11, 11});
    model.update(*tree);
    EXPECT_EQ(changes.count(), 2) << "emptied, then full";
    const QStringList column1 = model.items()[2]->text().split('\n');
    ASSERT_EQ(column1.size(), 7);
    EXPECT_EQ(column1[2], QStringLiteral("1.000 mm")) << "twenty moves of 0.05 filament";
    // Eighteen moves of 1 mm, the first one from the origin to (1, 10, 0.2) and the step up to the
    // second layer from (10, 10, 0.2) to (11, 10, 0.4).
    EXPECT_EQ(column1[3], QStringLiteral("29.072 mm"));
    EXPECT_TRUE(model.items()[8]->text().startsWith('~'));
    EXPECT_TRUE(model.items()[9]->text().endsWith(QStringLiteral(" g")));
}

TEST(StatsModel, WithoutFilamentsThereIsNoPriceOrWeight)
{
    QObject owner;
    GCodeStatsModel model(owner);
    slicer::FdmPrinter<float> bare(1);
    bare.heads.container().clear();
    model.setPrinter(bare);
    model.update(*test::layersOfLeaves({5}));
    ASSERT_EQ(model.items().size(), 10);
    EXPECT_TRUE(model.items()[7]->text().isEmpty());
    EXPECT_EQ(model.items()[8]->text(), QStringLiteral("-"));
    EXPECT_EQ(model.items()[9]->text(), QStringLiteral("-"));
    model.clear();
    EXPECT_TRUE(model.items().isEmpty());
    EXPECT_TRUE(model.filaments().empty());
}

} // namespace
} // namespace tarn::app
