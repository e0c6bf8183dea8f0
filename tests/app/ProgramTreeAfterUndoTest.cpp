// The project tree shows its rows after undo steps that take most of them away, also after a press
// on a row whose model went while the button was held: the tree's list then hears no release and
// no longer keeps its content in view by itself.
#include <gtest/gtest.h>

#include <vector>

#include <QQuickItem>
#include <QRectF>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include "app/AppTestSupport.h"
#include "app/DialogWindowSupport.h"
#include "app/ProgramWindowFixture.h"
#include "app/WindowTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app::treeafterundo {
namespace {

using test::windowtest::waitFrames;
using test::windowtest::waitUntil;

class ProgramTreeAfterUndo : public test::ProgramWindowTest {
protected:
    // The models on the trays.
    std::vector<ProjectObject*> models()
    {
        std::vector<ProjectObject*> found;
        for (PrinterObject* tray : services().prepareProject().printers())
            tray->for_each([&](ProjectObject* object) {
                if (object->objectType() == ProjectObjectType::Reference && !object->hasRemovedFlag())
                    found.push_back(object);
            });
        return found;
    }
    // The scrolling list of the project tree panel.
    QQuickItem* treeList()
    {
        QQuickItem* panel = test::windowtest::visibleItem(view().contentItem(), QStringLiteral("projectTreeView"));
        if (panel != nullptr)
            for (QQuickItem* child : panel->childItems())
                if (child->inherits("QQuickFlickable"))
                    return child;
        return nullptr;
    }
    static QRectF sceneRect(const QQuickItem& item)
    {
        return item.mapRectToScene(QRectF(0, 0, item.width(), item.height()));
    }
    // How many models' rows show inside the tree's list.
    int rowsInView()
    {
        QQuickItem* list = treeList();
        if (list == nullptr)
            return 0;
        const QRectF shown = sceneRect(*list);
        int count = 0;
        for (ProjectObject* model : models())
            if (QQuickItem* row = shownTreeRow(*model); row != nullptr && sceneRect(*row).intersects(shown))
                ++count;
        return count;
    }
    void wheelDown(QQuickItem& list)
    {
        const QPointF over = list.mapToScene(QPointF(list.width() / 2, list.height() / 2));
        for (int turn = 0; turn < 100 && !list.property("atYEnd").toBool(); ++turn) {
            QWheelEvent wheel(over, QPointF(view().mapToGlobal(over.toPoint())), QPoint(0, 0), QPoint(0, -120),
                Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&view(), &wheel);
            waitFrames(scene(), 1);
        }
        waitUntil([&] { return !list.property("moving").toBool(); }, 5000);
    }
};

// Thirty pastes of a box, the tree scrolled to its last row, a press on the last row shown with
// Delete while the button is held (its model goes, its row with it), the release, then 29 Ctrl+Z:
// the three models left show their rows in the tree.
TEST_F(ProgramTreeAfterUndo, TheTreeShowsItsRowsAfterTheUndoOfMostOfThem)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString box = folder.filePath(QStringLiteral("box.stl"));
    test::writeBoxStl(box.toStdString(), 0, 0, 0, 10, 10, 5);
    ASSERT_TRUE(importFiles({box}));
    ASSERT_TRUE(showPage(PageType::Prepare));
    closeToolPanel();
    ASSERT_TRUE(waitUntil([&] { return models().size() == 1; }, 10000));
    QQuickItem* row = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (row = shownTreeRow(*models().front())) != nullptr; }, 10000));
    QTest::mouseClick(&view(), Qt::LeftButton, Qt::NoModifier,
        row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
    waitFrames(scene());
    QTest::keyClick(&view(), Qt::Key_C, Qt::ControlModifier);
    for (std::size_t count = 2; count <= 31; ++count) {
        QTest::keyClick(&view(), Qt::Key_V, Qt::ControlModifier);
        ASSERT_TRUE(waitUntil([&] { return models().size() == count; }, 10000)) << "Control+V made no copy";
    }
    windowtest::waitUntilIdle(app());
    QQuickItem* list = treeList();
    ASSERT_NE(list, nullptr);
    waitFrames(scene());
    ASSERT_GT(list->property("contentHeight").toReal(), list->height()) << "the tree holds every row in view";
    wheelDown(*list);
    ASSERT_GT(list->property("contentY").toReal(), 0.0) << "the wheel did not scroll the tree";

    QQuickItem* last = nullptr;
    for (ProjectObject* each : models())
        if (QQuickItem* shown = shownTreeRow(*each); shown != nullptr && sceneRect(*shown).intersects(sceneRect(*list)))
            last = shown;
    ASSERT_NE(last, nullptr);
    const QPoint at = last->mapToScene(QPointF(last->width() / 2, last->height() / 2)).toPoint();
    QTest::mousePress(&view(), Qt::LeftButton, Qt::NoModifier, at);
    waitFrames(scene());
    QTest::keyClick(&view(), Qt::Key_Delete);
    ASSERT_TRUE(waitUntil([&] { return models().size() == 30; }, 10000)) << "Delete took no model";
    waitFrames(scene());
    QTest::mouseRelease(&view(), Qt::LeftButton, Qt::NoModifier, at);
    waitFrames(scene());
    // The pointer off the tree, so that nothing else touches it.
    QTest::mouseMove(&view(), QPoint(view().width() / 2, view().height() / 2));
    test::windowtest::saveScreenshot(scene(), "tree-after-undo", "scrolled-down");

    for (int step = 0; step < 29; ++step) {
        QTest::keyClick(&view(), Qt::Key_Z, Qt::ControlModifier);
        windowtest::waitUntilIdle(app());
    }
    ASSERT_EQ(models().size(), 3u);
    EXPECT_TRUE(waitUntil([&] { return rowsInView() == 3; }, 5000))
        << rowsInView() << " of the 3 models' rows show; the list's top at " << list->property("contentY").toReal()
        << " of " << list->property("contentHeight").toReal();
    test::windowtest::saveScreenshot(scene(), "tree-after-undo", "undone");
}

} // namespace
} // namespace tarn::app::treeafterundo
