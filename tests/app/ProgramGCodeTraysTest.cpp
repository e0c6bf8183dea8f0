// Two trays on the G-code page as a person slices them: a tray whose box was dragged onto the other
// tray gets no G-code and says so in the tree, the page shows the tray that has one, and its legend
// lists the kinds its G-code holds, whole inside its panel. A new project leaves the page's ribbon
// one tray button.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <QQuickItem>
#include <QTemporaryDir>

#include "app/AppTestSupport.h"
#include "app/DialogWindowSupport.h"
#include "app/ProgramWindowFixture.h"
#include "app/WindowTestSupport.h"
#include "slicer/printer/PrinterCommandId.h"
#include "slicer/printer/PrinterCommands.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/gcodePreview/GCodeHandler.h"
#include "tarnAppCore/gcodePreview/GCodeLegendItem.h"
#include "tarnAppCore/gcodePreview/GCodeLegendModel.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/TreeViewItem.h"
#include "tarnAppCore/qmlModels/TreeViewModel.h"
#include "tarnAppCore/tasks/MessagePopupParams.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app {
namespace {

using test::windowtest::waitUntil;

class ProgramGCodeTrays : public test::ProgramWindowTest {
protected:
    // The tree row of the object on the page shown now; -1 when it has none.
    int treeRowOf(const ProjectObject* object)
    {
        TreeViewModel& tree = *app().qmlModels().treeViewModel();
        for (int row = 0; row < tree.itemCount(); ++row)
            if (tree.findByTreeViewIndex(row) == object)
                return row;
        return -1;
    }
    // The Prepare page at 1600 x 900 with a second tray added by its ribbon button beside the one
    // that holds the imported models; whether the page has the two.
    bool showPreparePageWithASecondTray()
    {
        resizeWindow(1600, 900);
        if (!showPage(PageType::Prepare))
            return false;
        app().onDeselectAll();
        if (!test::windowtest::clickShown(view(), QStringLiteral("Prepare.AddTrayTool")))
            return false;
        const bool two = waitUntil([&] { return services().prepareProject().printers().size() == 2; }, 15000);
        windowtest::waitUntilIdle(app());
        return two;
    }
    // The model dragged onto the tray in the project tree; whether both had rows to drag between.
    bool dragInTree(const ProjectObject& model, const PrinterObject& tray)
    {
        TreeViewModel& tree = *app().qmlModels().treeViewModel();
        const int dragged = treeRowOf(&model);
        const int target = treeRowOf(&tray);
        if (dragged < 0 || target < 0)
            return false;
        tree.setSelectedItem(dragged);
        tree.moveSelectedItems(target);
        windowtest::waitUntilIdle(app());
        return true;
    }

    // The kinds of area the commands open, by name.
    static std::set<std::string> areaKinds(const slicer::PrinterCommands& node)
    {
        std::set<std::string> kinds;
        for (const slicer::PrinterCommand* child : node.container()) {
            if (child == nullptr)
                continue;
            if (child->getId() == slicer::PrinterCommandId::AreaBegin)
                kinds.insert(child->getParameterString('\0'));
            if (child->isNode())
                kinds.merge(areaKinds(static_cast<const slicer::PrinterCommands&>(*child)));
        }
        return kinds;
    }
};

TEST_F(ProgramGCodeTrays, ATrayLeftEmptyBesideAFullOneGetsNoGCode)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(importFiles(test::writeCubeStls(folder.path(), QStringLiteral("box"), 1, 10.0f)));
    ASSERT_TRUE(showPreparePageWithASecondTray());
    PrepareProject& prepare = services().prepareProject();
    PrinterObject* first = prepare.printers().front();
    PrinterObject* second = prepare.printers().back();
    ASSERT_EQ(first->name(), "Tray #1");
    // The box dragged from the first tray onto the second in the project tree.
    const auto boxes = first->childObjectsOfType(ProjectObjectType::Reference, false);
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_TRUE(dragInTree(*boxes.front(), *second));
    TreeViewModel& tree = *app().qmlModels().treeViewModel();
    ASSERT_TRUE(first->childObjectsOfType(ProjectObjectType::Reference, false).empty());

    ASSERT_TRUE(windowtest::sliceFromPreparePage(app(), view())) << "the page shows a G-code";
    windowtest::waitUntilIdle(app());
    windowtest::settleWindow(view());
    test::windowtest::saveScreenshot(scene(), "gcode-trays", "empty-beside-full");
    GCodePrinterHandler& printers = services().gcodeProject().printerHandler();
    const PrinterData* empty = printers.printerByPreparePrinter(*first);
    const PrinterData* full = printers.printerByPreparePrinter(*second);
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(full, nullptr);
    EXPECT_FALSE(empty->hasGCode()) << "the empty tray got a G-code";
    EXPECT_TRUE(full->hasGCode());
    EXPECT_EQ(printers.activePrinter(), full) << "the page shows the tray that has a G-code";

    // The tree of the G-code page says that the empty tray has nothing to print, and only of it.
    TreeViewItem* emptyRow = tree.findByPtr(empty->gcodePrinter);
    TreeViewItem* fullRow = tree.findByPtr(full->gcodePrinter);
    ASSERT_NE(emptyRow, nullptr);
    ASSERT_NE(fullRow, nullptr);
    EXPECT_EQ(emptyRow->displayName(), QStringLiteral("Tray #1 (nothing to print)"));
    EXPECT_EQ(fullRow->displayName(), QStringLiteral("Tray #2"));
    EXPECT_FALSE(test::windowtest::visibleTextWith(test::windowtest::visibleItem(view().contentItem(), QStringLiteral("projectTreeView")),
                                       QStringLiteral("nothing to print"))
                     .isEmpty())
        << "the tree's row shows it";

    // The legend lists the kinds the G-code holds, never "Unknown", each row whole inside its panel.
    const GCodeLegendModel& legend = services().gcodeProject().handler().legendModel();
    const std::set<std::string> kinds = areaKinds(*full->commands);
    ASSERT_FALSE(kinds.empty());
    std::set<std::string> listed;
    for (const GCodeLegendItem* item : legend.items())
        listed.insert(item->name().toStdString());
    listed.erase("Travel");
    EXPECT_EQ(listed, kinds);
    EXPECT_EQ(listed.count("Unknown"), 0u);
    ASSERT_TRUE(windowtest::itemVisible(view(), QStringLiteral("gcodeLegendPanel")));
    QQuickItem* rows = test::windowtest::visibleItem(view().contentItem(), QStringLiteral("gcodeLegendRows"));
    ASSERT_NE(rows, nullptr);
    EXPECT_LE(rows->property("contentHeight").toReal(), rows->height() + 0.5) << "the rows need no scrolling";
    const QRect panel = windowtest::itemRect(view(), QStringLiteral("gcodeLegendPanel"));
    const QRect slider = windowtest::itemRect(view(), QStringLiteral("gcodePositionSlider"));
    EXPECT_FALSE(panel.intersects(slider));

    // The empty tray chosen on the ribbon shows no G-code, and no legend.
    ASSERT_TRUE(test::windowtest::clickShown(view(), QStringLiteral("GCodePrinterItem_Tray #1")));
    ASSERT_TRUE(waitUntil([&] { return printers.activePrinter() == empty; }, 10000));
    windowtest::settleWindow(view());
    test::windowtest::saveScreenshot(scene(), "gcode-trays", "empty-chosen");
    EXPECT_FALSE(services().gcodeProject().handler().hasActiveGCode());
    EXPECT_FALSE(windowtest::itemVisible(view(), QStringLiteral("gcodeLegendPanel")));
}

// A tray whose only model, a cube 0.01 mm on every side (a 10 mm model written in metres), slices
// to no layer: the slice names the model, the tray says that it has nothing to print and gets no
// G-code, beside a tray that prints. While that tray is chosen its export is off, the list of
// export targets beside it too; the tray that prints exports and lists its targets.
TEST_F(ProgramGCodeTrays, ATrayWhoseModelMakesNoLayerGetsNoGCodeAndNoExport)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The unit question of the speck is answered with its first button: millimetres, as written.
    test::windowtest::PopupAnswers answers(app(), [](const MessagePopupParams&) { return 0; });
    ASSERT_TRUE(importFiles(test::writeCubeStls(folder.path(), QStringLiteral("box"), 1, 10.0f)));
    ASSERT_TRUE(importFiles(test::writeCubeStls(folder.path(), QStringLiteral("speck"), 1, 0.01f)));
    EXPECT_TRUE(answers.saw(QStringLiteral("Model scaling")));
    ASSERT_TRUE(showPreparePageWithASecondTray());
    PrepareProject& prepare = services().prepareProject();
    PrinterObject* printing = prepare.printers().front();
    PrinterObject* speckTray = prepare.printers().back();
    const ProjectObject* speck = nullptr;
    for (const ProjectObject* model : printing->childObjectsOfType(ProjectObjectType::Reference, false))
        if (model->name().find("speck") != std::string::npos)
            speck = model;
    ASSERT_NE(speck, nullptr);
    ASSERT_TRUE(dragInTree(*speck, *speckTray));
    TreeViewModel& tree = *app().qmlModels().treeViewModel();
    ASSERT_EQ(speckTray->childObjectsOfType(ProjectObjectType::Reference, false).size(), 1u);
    const std::string speckName = speckTray->childObjectsOfType(ProjectObjectType::Reference, false).front()->name();

    ASSERT_TRUE(windowtest::sliceFromPreparePage(app(), view())) << "the page shows a G-code";
    windowtest::waitUntilIdle(app());
    windowtest::settleWindow(view());
    test::windowtest::saveScreenshot(scene(), "gcode-trays", "no-layer-beside-full");
    GCodePrinterHandler& printers = services().gcodeProject().printerHandler();
    const PrinterData* nothing = printers.printerByPreparePrinter(*speckTray);
    const PrinterData* full = printers.printerByPreparePrinter(*printing);
    ASSERT_NE(nothing, nullptr);
    ASSERT_NE(full, nullptr);
    EXPECT_FALSE(nothing->hasGCode()) << "the tray that makes no layer got a G-code of "
                                      << (nothing->commands ? nothing->commands->updateCommandCount() : 0) << " commands";
    EXPECT_TRUE(full->hasGCode());
    EXPECT_EQ(printers.activePrinter(), full) << "the page shows the tray that has a G-code";
    TreeViewItem* nothingRow = tree.findByPtr(nothing->gcodePrinter);
    ASSERT_NE(nothingRow, nullptr);
    EXPECT_EQ(nothingRow->displayName().toStdString(), "Tray #2 (nothing to print)");
    // The slice named the model that printed nothing, and its tray.
    const QString told = answers.messageOf(QStringLiteral("WARNING!"));
    EXPECT_TRUE(told.contains(QString::fromStdString(speckName)) && told.contains(QStringLiteral("Tray #2")))
        << "the popups: " << answers.titles().size() << ", the warning: " << told.toStdString();

    // The tray that prints: its export is on and its arrow lists the export targets.
    ASSERT_TRUE(windowtest::itemVisible(view(), QStringLiteral("gcodeExportButton")));
    QQuickItem* exportButton = test::windowtest::visibleItem(view().contentItem(), QStringLiteral("gcodeExportButton"));
    ASSERT_NE(exportButton, nullptr);
    EXPECT_TRUE(exportButton->property("exportable").toBool());
    windowtest::clickItem(view(), QStringLiteral("gcodeExportListButton"));
    EXPECT_TRUE(waitUntil([&] { return exportButton->property("listOpen").toBool(); }, 5000)) << "the list opens";
    windowtest::settleWindow(view());
    test::windowtest::saveScreenshot(scene(), "gcode-trays", "export-list-open");
    windowtest::clickItem(view(), QStringLiteral("gcodeExportListButton"));
    EXPECT_TRUE(waitUntil([&] { return !exportButton->property("listOpen").toBool(); }, 5000)) << "the list closes";

    // The tray that prints nothing chosen: the export and the list of its targets are off.
    ASSERT_TRUE(test::windowtest::clickShown(view(), QStringLiteral("GCodePrinterItem_Tray #2")));
    ASSERT_TRUE(waitUntil([&] { return printers.activePrinter() == nothing; }, 10000));
    windowtest::settleWindow(view());
    EXPECT_FALSE(exportButton->property("exportable").toBool());
    windowtest::clickItem(view(), QStringLiteral("gcodeExportListButton"));
    windowtest::settleWindow(view());
    test::windowtest::saveScreenshot(scene(), "gcode-trays", "no-layer-chosen-arrow-clicked");
    EXPECT_FALSE(exportButton->property("listOpen").toBool()) << "the arrow opened the list of an export that is off";
    EXPECT_FALSE(windowtest::itemVisible(view(), QStringLiteral("gcodeExportEntry0")));
}

// File › New project while the G-code page is open: its ribbon lists the one tray of the new
// project, as its tree does.
TEST_F(ProgramGCodeTrays, ANewProjectOnTheOpenPageLeavesOneTrayButton)
{
    PrepareProject& prepare = services().prepareProject();
    ASSERT_TRUE(showPage(PageType::Prepare));
    ASSERT_TRUE(test::windowtest::clickShown(view(), QStringLiteral("Prepare.AddTrayTool")));
    ASSERT_TRUE(waitUntil([&] { return prepare.printers().size() == 2; }, 15000));
    ASSERT_TRUE(showPage(PageType::GCode));
    ASSERT_NE(test::windowtest::waitForShown(view(), QStringLiteral("GCodePrinterItem_Tray #2")), nullptr);

    // The question whether to save the added tray: no.
    test::windowtest::PopupAnswers answers(app(), [](const MessagePopupParams&) { return 1; });
    ASSERT_TRUE(test::windowtest::clickShown(view(), QStringLiteral("appMenu.newProjectButton")));
    ASSERT_TRUE(waitUntil([&] { return prepare.printers().size() == 1; }, 15000));
    windowtest::waitUntilIdle(app());
    windowtest::settleWindow(view());
    test::windowtest::saveScreenshot(scene(), "gcode-trays", "new-project-ribbon");
    EXPECT_EQ(answers.count(QStringLiteral("NEW PROJECT")), 1);
    EXPECT_EQ(app().activePage(), PageType::GCode);
    EXPECT_EQ(services().gcodeProject().printerHandler().size(), 1u);
    EXPECT_TRUE(windowtest::itemVisible(view(), QStringLiteral("GCodePrinterItem_Tray #1")));
    EXPECT_FALSE(windowtest::itemVisible(view(), QStringLiteral("GCodePrinterItem_Tray #2")))
        << "the ribbon still lists the old project's second tray";
}

} // namespace
} // namespace tarn::app
