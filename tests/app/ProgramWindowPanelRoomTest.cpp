// The window's panels keep apart at any size from the smallest up: the project tree beside the
// Prepare panel, below a tool's panel, clear of the view cube and above the selection's size, and on
// the G-code page the layer slider's value tag below the view cube, the text, statistics (however
// wide), legend and pause panels, the sliders, the export button and the head's panel apart from
// each other, also while the sliders move; the tree's rows and the colouring combo's text read
// whole.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include <QQuickItem>
#include <QRect>
#include <QSizeF>
#include <QTemporaryDir>

#include "app/AppTestSupport.h"
#include "app/DialogWindowSupport.h"
#include "app/KeptSettings.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/ProgramWindowFixture.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "tarnAppCore/gcodePreview/GCodeExtruderModel.h"
#include "tarnAppCore/gcodePreview/GCodeHandler.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/SelectionInfoModel.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/settings/AppSettings.h"

namespace tarn::app::panelroom {
namespace {

using test::windowtest::waitUntil;

class ProgramWindowPanelRoom : public test::ProgramWindowTest {
protected:
    // The rectangles of the named items that show, by name.
    std::vector<std::pair<QString, QRect>> shown(const QStringList& names)
    {
        std::vector<std::pair<QString, QRect>> found;
        for (const QString& name : names)
            if (windowtest::itemVisible(view(), name))
                found.emplace_back(name, windowtest::itemRect(view(), name));
        return found;
    }

    static QString describe(const std::pair<QString, QRect>& item)
    {
        const QRect& r = item.second;
        return QStringLiteral("%1 (%2, %3, %4 x %5)").arg(item.first).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }

    QQuickItem* shownItem(const QString& name) { return test::windowtest::visibleItem(view().contentItem(), name); }

    // The rows of the project tree whose names do not show whole inside the tree, as "name (right
    // edge / tree's right edge)".
    std::vector<std::string> cutTreeRows()
    {
        std::vector<std::string> cut;
        QQuickItem* tree = shownItem(QStringLiteral("projectTreeView"));
        if (tree == nullptr)
            return {"no tree"};
        const qreal treeRight = tree->mapToScene(QPointF(tree->width(), 0)).x();
        std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
            if (!item->isVisible())
                return;
            if (item->objectName().endsWith(QStringLiteral(".name")) && item->inherits("QQuickText")) {
                const qreal right = item->mapToScene(QPointF(item->property("contentWidth").toReal(), 0)).x();
                if (right > treeRight || item->property("truncated").toBool())
                    cut.push_back(QStringLiteral("%1 (%2 / %3)").arg(item->property("text").toString()).arg(right).arg(treeRight).toStdString());
            }
            for (QQuickItem* child : item->childItems())
                visit(child);
        };
        visit(tree);
        return cut;
    }

    // Every pair of the shown items that overlaps or touches, as "a / b".
    std::vector<std::string> overlaps(const QStringList& names)
    {
        const auto rects = shown(names);
        std::vector<std::string> found;
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                if (rects[i].second.adjusted(-1, -1, 1, 1).intersects(rects[j].second))
                    found.push_back((describe(rects[i]) + QStringLiteral(" / ") + describe(rects[j])).toStdString());
        return found;
    }

};

// The panels of the G-code page, the head's among them, and the items beside them, as a person sees
// them.
const QStringList gcodePagePanels = {
    QStringLiteral("gcodeExtruderBox"),    QStringLiteral("gcodeTextPanel"),        QStringLiteral("gcodeStatsPanel"),
    QStringLiteral("gcodeLegendPanel"),    QStringLiteral("gcodePausePanel"),       QStringLiteral("gcodeLayerSlider"),
    QStringLiteral("gcodeLayerSliderLabel"), QStringLiteral("gcodePositionSlider"), QStringLiteral("gcodeExportButton"),
    QStringLiteral("projectTreeView"),     QStringLiteral("viewCubeArea"),          QStringLiteral("selectionInfo")};

// Both pages from the smallest size up; on the G-code page also with the selection's size shown.
TEST_F(ProgramWindowPanelRoom, PanelsKeepApartFromTheSmallestSizeUp)
{
    app().importGCodeAsync(TARN_TEST_DATA_DIR "/gcode/cura.gcode", false);
    ASSERT_TRUE(waitUntil(
        [&] { return app().activePage() == PageType::GCode && app().asyncTaskManager().taskCount() == 0; }, 60000));
    // At the smallest size the head's panel finds no room beside the other panels; it does not show.
    const struct {
        int width;
        int height;
        const char* name;
        bool headPanelShows;
    } sizes[] = {{634, 480, "smallest", false}, {800, 600, "small", true}, {960, 768, "first", true},
                 {1600, 900, "1600 x 900", true}, {1600, 1000, "large", true}};
    SelectionInfoModel& selectionSize = *app().qmlModels().selectionInfoModel();
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.name);
        resizeWindow(size.width, size.height);

        ASSERT_TRUE(showPage(PageType::GCode));
        test::windowtest::waitFrames(scene());
        ASSERT_TRUE(windowtest::itemVisible(view(), QStringLiteral("gcodeLayerSliderLabel")));
        ASSERT_TRUE(windowtest::itemVisible(view(), QStringLiteral("gcodePausePanel")));
        // The layer slider keeps a length a hand can move along.
        EXPECT_GE(windowtest::itemRect(view(), QStringLiteral("gcodeLayerSlider")).height(), 80);
        // The head's panel stands beside the other panels, inside the 3D view below the ribbon.
        const GCodeExtruderModel& head = services().gcodeProject().handler().extruderModel();
        ASSERT_TRUE(waitUntil([&] { return head.visible(); }, 10000)) << "the head's panel is wanted";
        test::windowtest::waitFrames(scene());
        const bool headShown = windowtest::itemVisible(view(), QStringLiteral("gcodeExtruderBox"));
        EXPECT_EQ(headShown, size.headPanelShows);
        EXPECT_EQ(overlaps(gcodePagePanels), std::vector<std::string>{});
        if (headShown) {
            const QRect headBox = windowtest::itemRect(view(), QStringLiteral("gcodeExtruderBox"));
            const QRect room(QPoint(0, windowtest::itemRect(view(), QStringLiteral("ribbonBar")).bottom() + 1),
                             QPoint(windowtest::itemRect(view(), QStringLiteral("ribbonBar")).right(),
                                    windowtest::itemRect(view(), QStringLiteral("statusLine")).top() - 1));
            EXPECT_TRUE(room.contains(headBox)) << describe({QStringLiteral("gcodeExtruderBox"), headBox}).toStdString();
        }
        test::windowtest::saveScreenshot(scene(), "window4", std::string("panels-gcode-") + size.name);
        // The size of several selected objects at the bottom left stands clear of the legend.
        selectionSize.setSelectionSize(QStringLiteral("2 objects selected\n67.0 x 60.0 x 48.0 mm (total)"));
        test::windowtest::waitFrames(scene());
        ASSERT_TRUE(windowtest::itemVisible(view(), QStringLiteral("selectionInfo")));
        EXPECT_EQ(overlaps(gcodePagePanels), std::vector<std::string>{}) << "with the selection's size";
        test::windowtest::saveScreenshot(scene(), "window4", std::string("panels-gcode-selection-") + size.name);
        selectionSize.setSelectionSize(QString());

        ASSERT_TRUE(showPage(PageType::Prepare));
        test::windowtest::waitFrames(scene());
        EXPECT_EQ(overlaps({QStringLiteral("projectTreeView"), QStringLiteral("coloringModeCombo"),
                            QStringLiteral("preparePanel"), QStringLiteral("viewCubeArea")}),
                  std::vector<std::string>{});
        // The tree's rows and the colouring combo's text read whole.
        EXPECT_EQ(cutTreeRows(), std::vector<std::string>{});
        {
            QQuickItem* comboText = shownItem(QStringLiteral("coloringModeCombo.text"));
            ASSERT_NE(comboText, nullptr);
            const QRect combo = windowtest::itemRect(view(), QStringLiteral("coloringModeCombo"));
            const qreal textRight = comboText->mapToScene(QPointF(comboText->property("contentWidth").toReal(), 0)).x();
            // Left of the arrow (10 wide, 6 from the edge).
            EXPECT_LE(textRight, combo.right() - 16) << comboText->property("text").toString().toStdString();
            EXPECT_FALSE(comboText->property("truncated").toBool());
        }
        test::windowtest::saveScreenshot(scene(), "window4", std::string("panels-prepare-") + size.name);
    }

    // Statistics wider than the room beside the layer slider (the head's filament under a long name
    // of the person's own): at every size from the smallest up they keep inside the page, beside or
    // over the legend, and no panel of the page meets another.
    {
        test::KeptSettings kept(app().settings());
        AppSettings& settings = app().settings();
        settings.printers.getSettingByName(settings.printers.getActSettingName())
            .heads[0]
            .filament.setProductName("Generic PLA Translucent Sky Blue, the spool from the fair");
        ASSERT_TRUE(importGCode(QStringLiteral(TARN_TEST_DATA_DIR "/gcode/cura.gcode")));
        ASSERT_TRUE(showPage(PageType::GCode));
        for (int width : {634, 700, 800, 960, 1280, 1600}) {
            for (int height : {480, 600, 768, 1000}) {
                SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + ", wide statistics");
                resizeWindow(width, height);
                test::windowtest::waitFrames(scene());
                ASSERT_TRUE(windowtest::itemVisible(view(), QStringLiteral("gcodeStatsPanel")));
                EXPECT_EQ(overlaps(gcodePagePanels), std::vector<std::string>{});
                const QRect stats = windowtest::itemRect(view(), QStringLiteral("gcodeStatsPanel"));
                EXPECT_GE(stats.left(), windowtest::itemRect(view(), QStringLiteral("gcodeLegendPanel")).left())
                    << describe({QStringLiteral("gcodeStatsPanel"), stats}).toStdString();
                if ((width == 634 && height == 768) || (width == 960 && height == 768))
                    test::windowtest::saveScreenshot(scene(), "window4", "panels-gcode-wide-statistics-" +
                                                                             std::to_string(width) + "x" + std::to_string(height));
            }
        }
    }

    // A tree longer than the room below it, with the size of the selection of all its models: the
    // tree ends above that size's label on both pages that show it.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(importFilesApart(test::writeCubeStls(folder.path(), QStringLiteral("block"), 30, 6.0f)));
    for (const auto& size : sizes) {
        if (size.height > 768)
            continue;
        SCOPED_TRACE(std::string(size.name) + ", a long tree");
        resizeWindow(size.width, size.height);
        for (const PageType::Type page : {PageType::Design, PageType::Prepare}) {
            SCOPED_TRACE(page);
            ASSERT_TRUE(showPage(page));
            app().onSelectAll();
            test::windowtest::waitFrames(scene());
            ASSERT_TRUE(waitUntil([&] { return windowtest::itemVisible(view(), QStringLiteral("selectionInfo")); }, 10000));
            // The label's height settles (it grows with its lines).
            test::windowtest::waitFrames(scene(), 6);
            EXPECT_EQ(overlaps({QStringLiteral("projectTreeView"), QStringLiteral("selectionInfo")}),
                      std::vector<std::string>{});
            test::windowtest::saveScreenshot(scene(), "window4",
                                             std::string("panels-long-tree-") + (page == PageType::Design ? "design-" : "prepare-") +
                                                 size.name);
        }
    }
}

// Benchy sliced at three window sizes: at the first view and at every step of the layer and the
// segment slider, clicked along their tracks as a hand moves them, no panel of the G-code page
// meets another, and the head's panel stands inside the 3D view, off the print's outline and
// within the room the first view keeps for it beside the print, also where it shows how far the
// move went.
TEST_F(ProgramWindowPanelRoom, TheGCodePagePanelsKeepApartWhileTheSlidersMove)
{
    ASSERT_TRUE(importBenchy());
    const struct {
        int width;
        int height;
        const char* name;
    } sizes[] = {{1200, 675, "first size on a 1600 x 900 screen"}, {960, 768, "960 x 768"}, {800, 600, "800 x 600"}};
    GCodeExtruderModel& head = services().gcodeProject().handler().extruderModel();
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.name);
        resizeWindow(size.width, size.height);
        ASSERT_TRUE(windowtest::sliceFromPreparePage(app(), view()));
        ASSERT_TRUE(waitUntil([&] { return !app().firstViewFramingPending(); }, 20000));
        scene().settle();
        test::windowtest::waitFrames(scene(), 3);
        test::windowtest::saveScreenshot(scene(), "gcode-panels", std::string("first-view-") + std::to_string(size.width));
        ASSERT_TRUE(windowtest::itemVisible(view(), QStringLiteral("gcodeExtruderBox")))
            << "the head's panel shows; the head at " << head.position().x() << ", " << head.position().y() << "; free "
            << camera().freeViewRect().x() << ", " << camera().freeViewRect().y() << ", " << camera().freeViewRect().width()
            << " x " << camera().freeViewRect().height();
        EXPECT_EQ(overlaps(gcodePagePanels), std::vector<std::string>{}) << "at the first view";
        const QRect print = head.printRect().toAlignedRect();
        const QRect box = windowtest::itemRect(view(), QStringLiteral("gcodeExtruderBox"));
        EXPECT_FALSE(box.intersects(print)) << describe({QStringLiteral("gcodeExtruderBox"), box}).toStdString()
                                            << " over the print " << describe({QStringLiteral("print"), print}).toStdString();

        const QRect room(QPoint(0, windowtest::itemRect(view(), QStringLiteral("ribbonBar")).bottom() + 1),
                         QPoint(windowtest::itemRect(view(), QStringLiteral("ribbonBar")).right(),
                                windowtest::itemRect(view(), QStringLiteral("statusLine")).top() - 1));
        // The room the first view kept beside the print for the head's panel.
        QQuickItem* headPanel = shownItem(QStringLiteral("gcodeExtruderPanel"));
        ASSERT_NE(headPanel, nullptr);
        const QSizeF kept = headPanel->property("usualSize").toSizeF();
        // The panel's own size (its window rectangle is rounded out to whole pixels).
        const auto headSize = [&] {
            QQuickItem* item = shownItem(QStringLiteral("gcodeExtruderBox"));
            return item != nullptr ? item->size() : QSizeF();
        };
        EXPECT_LE(headSize().width(), kept.width()) << "at the first view";
        EXPECT_LE(headSize().height(), kept.height()) << "at the first view";
        int steps = 0;
        int shownSteps = 0;
        int bracketSteps = 0;
        std::set<std::pair<int, int>> places;
        for (int layerStep = 0; layerStep <= 4; ++layerStep) {
            const QRect layers = windowtest::itemRect(view(), QStringLiteral("gcodeLayerSlider"));
            test::windowtest::clickAt(view(), QPoint(layers.center().x(), layers.bottom() - (layers.height() - 1) * layerStep / 4));
            for (int positionStep = 0; positionStep <= 3; ++positionStep) {
                const QRect positions = windowtest::itemRect(view(), QStringLiteral("gcodePositionSlider"));
                test::windowtest::clickAt(view(), QPoint(positions.left() + (positions.width() - 1) * positionStep / 3,
                                                         positions.center().y()));
                test::windowtest::waitFrames(scene(), 1);
                const std::string step = "layer step " + std::to_string(layerStep) + ", position step "
                                         + std::to_string(positionStep);
                ++steps;
                EXPECT_EQ(overlaps(gcodePagePanels), std::vector<std::string>{}) << step;
                if (!windowtest::itemVisible(view(), QStringLiteral("gcodeExtruderBox")))
                    continue;
                ++shownSteps;
                const QRect moved = windowtest::itemRect(view(), QStringLiteral("gcodeExtruderBox"));
                const std::string where = describe({QStringLiteral("gcodeExtruderBox"), moved}).toStdString();
                places.insert({moved.x(), moved.y()});
                if (windowtest::itemVisible(view(), QStringLiteral("gcodeExtruderBracket")) && ++bracketSteps == 1)
                    test::windowtest::saveScreenshot(scene(), "gcode-panels", std::string("bracket-") + std::to_string(size.width));
                EXPECT_TRUE(room.contains(moved)) << step << ": " << where;
                EXPECT_FALSE(moved.intersects(print))
                    << step << ": " << where << " over the print " << describe({QStringLiteral("print"), print}).toStdString();
                EXPECT_LE(headSize().width(), kept.width()) << step << ": " << where;
                EXPECT_LE(headSize().height(), kept.height()) << step << ": " << where;
            }
            if (layerStep == 2)
                test::windowtest::saveScreenshot(scene(), "gcode-panels", std::string("middle-") + std::to_string(size.width));
        }
        std::cout << "[ measure  ] " << size.name << ": the head's panel showed at " << shownSteps << " of " << steps
                  << " steps, at " << places.size() << " places, with a move's bracket below its value at " << bracketSteps
                  << "; the room kept for it " << kept.width() << " x " << kept.height() << ", the print "
                  << print.width() << " x " << print.height() << "\n";
        EXPECT_GT(places.size(), 3u) << "the head's panel follows the head";
        EXPECT_GT(bracketSteps, 0) << "the steps include moves that show how far they went";
    }
}

// A long tree stands below the Move tool's panel, never under it.
TEST_F(ProgramWindowPanelRoom, ALongTreeStandsBelowTheToolPanel)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList files = test::writeCubeStls(folder.path(), QStringLiteral("block"), 12, 10.0f);
    ASSERT_TRUE(importFilesApart(files));
    resizeWindow(634, 480);
    ASSERT_TRUE(showPage(PageType::Design));
    app().onSelectAll();
    windowtest::clickItem(view(), QStringLiteral("Design.MoveTool"));
    ASSERT_TRUE(waitUntil([&] { return windowtest::itemVisible(view(), QStringLiteral("toolPanel")); }, 10000));
    test::windowtest::waitFrames(scene());
    ASSERT_TRUE(windowtest::itemVisible(view(), QStringLiteral("projectTreeView")));
    EXPECT_EQ(overlaps({QStringLiteral("toolPanel"), QStringLiteral("projectTreeView")}), std::vector<std::string>{});
    test::windowtest::saveScreenshot(scene(), "window2", "panels-tree-below-move");
}

} // namespace
} // namespace tarn::app::panelroom
