// The undo of a paste on the Design page as a person does it: a box scaled to 200 % in the Scale
// panel, Control+C and Control+V, the Prepare page looked at while the paste stands, Control+Z on
// the Design page: the Prepare page reads the box's size, its G-code prints a box of that size, and
// a save and an open keep it. A box dragged into a group after a slice prints where a save and an
// open put it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <string>

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include "app/AppTestSupport.h"
#include "app/ProgramWindowFixture.h"
#include "app/TrayPrintSupport.h"
#include "app/WindowTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/project/UndoEngine.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"
#include "tarnAppCore/qmlModels/RibbonModel.h"
#include "tarnAppCore/qmlModels/RibbonToolButton.h"
#include "tarnAppCore/qmlModels/TreeViewModel.h"
#include "tarnAppCore/settings/AppSettings.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app::pasteundowindow {
namespace {

using test::windowtest::waitFrames;
using test::windowtest::waitUntil;

// What a G-code prints: the extent of the extruding moves of its layer nearest to 4 mm (above the
// skirt and the first layer's priming), and the height of its last layer that extrudes.
struct PrintedExtent {
    double width = 0.0;
    double depth = 0.0;
    double height = 0.0;
};

PrintedExtent printedExtent(const std::string& gcode)
{
    struct Move {
        double x0, y0, x1, y1, z;
    };
    std::vector<Move> moves;
    std::istringstream lines(gcode);
    std::string line;
    double x = 0.0, y = 0.0, z = 0.0, e = 0.0;
    bool relative = false;
    while (std::getline(lines, line)) {
        line = line.substr(0, line.find(';'));
        std::istringstream words(line);
        std::string command, word;
        words >> command;
        if (command == "M83")
            relative = true;
        if (command == "M82")
            relative = false;
        if (command == "G92")
            while (words >> word)
                if (word[0] == 'E')
                    e = std::stod(word.substr(1));
        if (command != "G0" && command != "G1")
            continue;
        double nx = x, ny = y, ne = e;
        bool extrudes = false;
        while (words >> word) {
            if (word.size() < 2)
                continue;
            const double value = std::stod(word.substr(1));
            if (word[0] == 'X')
                nx = value;
            else if (word[0] == 'Y')
                ny = value;
            else if (word[0] == 'Z')
                z = value;
            else if (word[0] == 'E') {
                extrudes = relative ? value > 0.0 : value > e;
                ne = relative ? e + value : value;
            }
        }
        if (extrudes && (nx != x || ny != y))
            moves.push_back({x, y, nx, ny, z});
        x = nx;
        y = ny;
        e = ne;
    }
    PrintedExtent extent;
    if (moves.empty())
        return extent;
    double sampled = moves.front().z;
    for (const Move& move : moves) {
        extent.height = std::max(extent.height, move.z);
        if (std::abs(move.z - 4.0) < std::abs(sampled - 4.0))
            sampled = move.z;
    }
    double minX = std::numeric_limits<double>::max(), minY = minX;
    double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
    for (const Move& move : moves) {
        if (std::abs(move.z - sampled) > 1e-6)
            continue;
        minX = std::min({minX, move.x0, move.x1});
        maxX = std::max({maxX, move.x0, move.x1});
        minY = std::min({minY, move.y0, move.y1});
        maxY = std::max({maxY, move.y0, move.y1});
    }
    extent.width = maxX - minX;
    extent.depth = maxY - minY;
    return extent;
}

// The tree row of the model of that name, by the text the row shows (a reference's row marks it
// with " *").
QString rowName(const std::string& shown)
{
    return QStringLiteral("projectTreeView.") + QString::fromStdString(shown);
}

class ProgramPasteUndo : public test::ProgramWindowTest {
protected:
    // The Design page's Scale panel opened from the ribbon, the percentage typed into its X field
    // (the axes are locked together) and the panel closed by its ×.
    bool scaleOnDesignPage(const char* percent)
    {
        const QString button = QStringLiteral("Design.ScaleTool");
        const auto active = [&] {
            RibbonModel* ribbon = app().qmlModels().pageNavModel().ribbon(PageType::Design);
            RibbonToolButton* tool = ribbon != nullptr ? ribbon->findCurrentActiveToolItem() : nullptr;
            return tool != nullptr && tool->objectName() == button;
        };
        windowtest::clickItem(view(), button);
        if (!waitUntil(active, 10000)
            || !waitUntil([&] { return windowtest::itemVisible(view(), QStringLiteral("toolPanel")); }, 5000))
            return false;
        // The switch keeps the state an earlier use of the tool left; the box grows alike along all axes.
        QQuickItem* uniform = view().findQmlItem(QStringLiteral("switch_UniformScale"), nullptr);
        if (uniform == nullptr)
            return false;
        if (!uniform->property("checked").toBool()) {
            windowtest::clickItem(view(), QStringLiteral("switch_UniformScale"));
            if (!waitUntil([&] { return uniform->property("checked").toBool(); }, 5000))
                return false;
        }
        typeIntoField(QStringLiteral("spinBox_XScale.field"), QString::fromLatin1(percent));
        QTest::keyClick(&view(), Qt::Key_Tab);
        waitFrames(scene());
        closeToolPanel();
        services().undoEngine().closePendingOperationGroup();
        return !active();
    }
    // What the selection box of the page reads for the model chosen by a click on the tree row that
    // shows this text.
    std::string sizeShownFor(const std::string& row)
    {
        if (!waitUntil([&] { return windowtest::itemVisible(view(), rowName(row)); }, 10000))
            return "no row " + row;
        windowtest::clickItem(view(), rowName(row));
        waitFrames(scene());
        QQuickItem* info = view().findQmlItem(QStringLiteral("selectionInfo"), nullptr);
        std::string text;
        waitUntil([&] {
            text = info != nullptr && info->isVisible() ? info->property("text").toString().toStdString() : "";
            return !text.empty();
        }, 5000);
        return text;
    }
    // SLICE on the Prepare page and what its G-code prints; the Prepare page shown again.
    PrintedExtent slicedExtent()
    {
        PrintedExtent extent;
        if (windowtest::sliceFromPreparePage(app(), view()))
            extent = printedExtent(windowtest::activeGCodeText(app()));
        showPage(PageType::Prepare);
        return extent;
    }
    void screenshot(const std::string& name) { test::windowtest::saveScreenshot(scene(), "paste-undo", name); }
};

void expectBoxPrinted(const PrintedExtent& printed, const char* when)
{
    // The outer wall runs half a line inside the box's edge.
    EXPECT_NEAR(printed.width, 40.0, 1.5) << when << ": the G-code prints a box " << printed.width << " wide";
    EXPECT_NEAR(printed.depth, 40.0, 1.5) << when << ": the G-code prints a box " << printed.depth << " deep";
    EXPECT_NEAR(printed.height, 16.0, 0.5) << when << ": the G-code prints a box " << printed.height << " high";
}

// Box at 200 % copied and pasted on the Design page, the Prepare page shown while the paste
// stands, the paste undone on the Design page: the Prepare page reads 40.0 x 40.0 x 16.0 mm as the
// Design page does and prints that box; saved, a new project and opened again, the same.
TEST_F(ProgramPasteUndo, TheUndoOfAPasteKeepsTheOriginalsSizeOnTheTray)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("box.stl"));
    test::writeBoxStl(file.toStdString(), 0, 0, 0, 20, 20, 8);
    resizeWindow(1280, 900);
    ASSERT_TRUE(showPage(PageType::Design));
    ASSERT_TRUE(importFiles({file}));
    closeToolPanel();
    ASSERT_EQ(designPageModels().size(), 1u);
    ASSERT_EQ(sizeShownFor("box"), "20.0 x 20.0 x 8.0 mm");
    ASSERT_TRUE(scaleOnDesignPage("200"));
    ASSERT_EQ(sizeShownFor("box"), "40.0 x 40.0 x 16.0 mm") << "the Scale panel made the box 200 %";

    QTest::keyClick(&view(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(&view(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return designPageModels().size() == 2; }, 10000)) << "Control+V made no copy";
    QTest::keyClick(&view(), Qt::Key_Home);
    ASSERT_TRUE(showPage(PageType::Prepare));
    waitFrames(scene());
    screenshot("prepare-page-with-the-paste");
    ASSERT_TRUE(showPage(PageType::Design));
    QTest::keyClick(&view(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return designPageModels().size() == 1; }, 10000)) << "Control+Z left the copy";
    waitFrames(scene());
    screenshot("design-page-after-the-undo");
    EXPECT_EQ(sizeShownFor("box"), "40.0 x 40.0 x 16.0 mm") << "the Design page after the undo";

    ASSERT_TRUE(showPage(PageType::Prepare));
    EXPECT_EQ(sizeShownFor("box *"), "40.0 x 40.0 x 16.0 mm") << "the Prepare page after the undo";
    screenshot("prepare-page-after-the-undo");
    expectBoxPrinted(slicedExtent(), "after the undo");

    ASSERT_TRUE(saveAndOpenAgain(folder.filePath(QStringLiteral("scaled-box.mlp")).toStdString(), true));
    ASSERT_TRUE(showPage(PageType::Prepare));
    EXPECT_EQ(sizeShownFor("box *"), "40.0 x 40.0 x 16.0 mm") << "the Prepare page of the opened project";
    screenshot("prepare-page-opened");
    expectBoxPrinted(slicedExtent(), "opened");
    ASSERT_TRUE(showPage(PageType::Design));
    EXPECT_EQ(sizeShownFor("box"), "40.0 x 40.0 x 16.0 mm") << "the Design page of the opened project";
}

// Footprints by model name, as the slice of each tray would print them.
std::map<std::string, test::windowtest::Footprint> printedByName(const PrepareProject& prepare)
{
    std::map<std::string, test::windowtest::Footprint> byName;
    for (PrinterObject* tray : prepare.printers())
        for (const test::windowtest::Footprint& footprint : test::windowtest::printedFootprints(*tray))
            byName[footprint.name] = footprint;
    return byName;
}

// The largest distance between the edges of the same model's footprints in the two sets; a model
// missing from one counts as far apart.
float farthestEdge(const std::map<std::string, test::windowtest::Footprint>& a,
                   const std::map<std::string, test::windowtest::Footprint>& b)
{
    float farthest = a.size() == b.size() ? 0.0f : std::numeric_limits<float>::max();
    for (const auto& [name, one] : a) {
        const auto other = b.find(name);
        if (other == b.end())
            return std::numeric_limits<float>::max();
        farthest = std::max({farthest, std::abs(one.minX - other->second.minX), std::abs(one.maxX - other->second.maxX),
                             std::abs(one.minZ - other->second.minZ), std::abs(one.maxZ - other->second.maxZ)});
    }
    return farthest;
}

// A box at 200 %, after a slice (which ends the tray's packing) dragged in the Design tree onto the
// row of a group that an import made of two more boxes: the tray prints the three apart, each where
// the Design page has it in the group, and a save and an open print them at the same places.
TEST_F(ProgramPasteUndo, ABoxDraggedIntoAGroupAfterASlicePrintsWhereASaveAndAnOpenPutIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QStringList files;
    for (const char* name : {"box", "box2", "box3"}) {
        files << folder.filePath(QString::fromLatin1(name) + QStringLiteral(".stl"));
        test::writeBoxStl(files.back().toStdString(), 0, 0, 0, 20, 20, 8);
    }
    ASSERT_TRUE(showPage(PageType::Design));
    ASSERT_TRUE(importFiles({files[0]}));
    closeToolPanel();
    GeneralSettings& general = services().settings()->generalSettings;
    const bool ask = general.askMultiModelImportGroup();
    const bool group = general.enableAutoMultiOpenGrouping();
    general.setAskMultiModelImportGroup(false);
    general.setEnableAutoMultiOpenGrouping(true);
    const bool imported = importFiles({files[1], files[2]});
    general.setAskMultiModelImportGroup(ask);
    general.setEnableAutoMultiOpenGrouping(group);
    ASSERT_TRUE(imported);
    closeToolPanel();
    ProjectObject* box = services().designProject().findInSubTree("box");
    ProjectObject* pair = services().designProject().findInSubTree("Imported models");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(pair, nullptr);
    ASSERT_EQ(sizeShownFor("box"), "20.0 x 20.0 x 8.0 mm");
    ASSERT_TRUE(scaleOnDesignPage("200"));
    ASSERT_TRUE(windowtest::sliceFromPreparePage(app(), view()));
    ASSERT_TRUE(showPage(PageType::Prepare));
    ASSERT_FALSE(services().prepareProject().defaultPrinter()->autoPacking()) << "the slice left the tray packing";

    ASSERT_TRUE(showPage(PageType::Design));
    TreeViewModel& tree = *app().qmlModels().treeViewModel();
    const auto rowOf = [&](const ProjectObject* object) {
        for (int row = 0; row < tree.itemCount(); ++row)
            if (tree.findByTreeViewIndex(row) == object)
                return row;
        return -1;
    };
    ASSERT_GE(rowOf(box), 0);
    ASSERT_GE(rowOf(pair), 0);
    tree.setSelectedItem(rowOf(box));
    tree.moveSelectedItems(rowOf(pair));
    windowtest::waitUntilIdle(app());
    ASSERT_EQ(box->parent(), pair) << "the drag put the box into the group";

    ASSERT_TRUE(showPage(PageType::Prepare));
    windowtest::waitUntilIdle(app());
    screenshot("box-dragged-into-the-group");
    const auto dragged = printedByName(services().prepareProject());
    EXPECT_EQ(dragged.size(), 3u);
    EXPECT_EQ(test::windowtest::printFaults(services().prepareProject()), "");

    ASSERT_TRUE(saveAndOpenAgain(folder.filePath(QStringLiteral("grouped.mlp")).toStdString(), true));
    ASSERT_TRUE(showPage(PageType::Prepare));
    windowtest::waitUntilIdle(app());
    screenshot("box-in-the-group-opened");
    const auto opened = printedByName(services().prepareProject());
    EXPECT_LT(farthestEdge(dragged, opened), 0.01f) << "the opened project prints the boxes elsewhere";
    EXPECT_EQ(test::windowtest::printFaults(services().prepareProject()), "");
}

} // namespace
} // namespace tarn::app::pasteundowindow
