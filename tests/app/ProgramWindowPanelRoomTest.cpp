// The window's panels keep apart at any size from the smallest up: the project tree beside the
// Prepare panel, below a tool's panel and clear of the view cube, and on the G-code page the layer
// slider's value tag below the view cube, the text, statistics, legend and pause panels apart
// from each other and the head's panel drawn over them; the tree's rows and the colouring combo's
// text read whole.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QQuickItem>
#include <QRect>
#include <QTemporaryDir>

#include "app/AppTestSupport.h"
#include "app/DialogWindowSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/ProgramWindowFixture.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"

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

    // Whether `above` is drawn over `below`: of their branches under the nearest item that holds
    // both, the one of the greater z, or the later child where the z are equal; an item is drawn over
    // the items that hold it.
    static bool drawnAbove(QQuickItem* above, QQuickItem* below)
    {
        const auto branch = [](QQuickItem* item) {
            std::vector<QQuickItem*> items;
            for (; item != nullptr; item = item->parentItem())
                items.insert(items.begin(), item);
            return items;
        };
        const std::vector<QQuickItem*> a = branch(above), b = branch(below);
        std::size_t i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i])
            ++i;
        if (i == 0)
            return false;
        if (i == a.size() || i == b.size())
            return i == b.size();
        if (a[i]->z() != b[i]->z())
            return a[i]->z() > b[i]->z();
        const QList<QQuickItem*> siblings = a[i - 1]->childItems();
        return siblings.indexOf(a[i]) > siblings.indexOf(b[i]);
    }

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

// Both pages from the smallest size up.
TEST_F(ProgramWindowPanelRoom, PanelsKeepApartFromTheSmallestSizeUp)
{
    app().importGCodeAsync(TARN_TEST_DATA_DIR "/gcode/cura.gcode", false);
    ASSERT_TRUE(waitUntil(
        [&] { return app().activePage() == PageType::GCode && app().asyncTaskManager().taskCount() == 0; }, 60000));
    const struct {
        int width;
        int height;
        const char* name;
    } sizes[] = {{634, 480, "smallest"}, {800, 600, "small"}, {960, 768, "first"}, {1600, 1000, "large"}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.name);
        resizeWindow(size.width, size.height);

        ASSERT_TRUE(showPage(PageType::GCode));
        test::windowtest::waitFrames(scene());
        ASSERT_TRUE(windowtest::itemVisible(view(), QStringLiteral("gcodeLayerSliderLabel")));
        ASSERT_TRUE(windowtest::itemVisible(view(), QStringLiteral("gcodePausePanel")));
        EXPECT_EQ(overlaps({QStringLiteral("viewCubeArea"), QStringLiteral("gcodeLayerSliderLabel"),
                            QStringLiteral("gcodeStatsPanel"), QStringLiteral("gcodeTextPanel"),
                            QStringLiteral("gcodeLegendPanel"), QStringLiteral("projectTreeView"),
                            QStringLiteral("gcodePausePanel")}),
                  std::vector<std::string>{});
        // The layer slider keeps a length a hand can move along.
        EXPECT_GE(windowtest::itemRect(view(), QStringLiteral("gcodeLayerSlider")).height(), 80);
        // The head's panel reads over the other panels and inside the 3D view below the ribbon.
        ASSERT_TRUE(waitUntil([&] { return windowtest::itemVisible(view(), QStringLiteral("gcodeExtruderBox")); }, 10000));
        QQuickItem* head = shownItem(QStringLiteral("gcodeExtruderBox"));
        ASSERT_NE(head, nullptr);
        for (const QString& name : {QStringLiteral("gcodeStatsPanel"), QStringLiteral("gcodeTextPanel"),
                                    QStringLiteral("gcodeLegendPanel"), QStringLiteral("gcodePausePanel"),
                                    QStringLiteral("projectTreeView")})
            if (QQuickItem* panel = shownItem(name))
                EXPECT_TRUE(drawnAbove(head, panel)) << name.toStdString();
        const QRect headBox = windowtest::itemRect(view(), QStringLiteral("gcodeExtruderBox"));
        const QRect room(QPoint(0, windowtest::itemRect(view(), QStringLiteral("ribbonBar")).bottom() + 1),
                         QPoint(windowtest::itemRect(view(), QStringLiteral("ribbonBar")).right(),
                                windowtest::itemRect(view(), QStringLiteral("statusLine")).top() - 1));
        EXPECT_TRUE(room.contains(headBox)) << describe({QStringLiteral("gcodeExtruderBox"), headBox}).toStdString();
        test::windowtest::saveScreenshot(scene(), "window4", std::string("panels-gcode-") + size.name);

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
