// A press on a button that takes no keyboard (SLICE, the view cube's button, a page tab, the title
// bar) leaves the keyboard where it was: with it on the 3D view, Delete deletes the chosen model
// next, with no click in the view first; behind the slice's progress, which stands over the window
// meanwhile, the scene's keys wait.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include "app/SceneKeysFixture.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/tasks/AsyncTaskProgressBar.h"

namespace tarn::app::buttonkeys {
namespace {

using test::windowtest::waitFrames;
using test::windowtest::waitUntil;

class ProgramButtonKeys : public test::SceneKeysWindowTest {
protected:
    bool clickItemCentre(const QString& name)
    {
        QQuickItem* item = shown(name);
        if (item == nullptr)
            return false;
        const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mouseClick(&view(), Qt::LeftButton, Qt::NoModifier, centre);
        waitFrames(scene());
        return true;
    }
};

TEST_F(ProgramButtonKeys, APressOnAButtonThatTakesNoKeyboardLeavesTheSceneItsKeys)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(showBoxWithStrategy(folder.filePath(QStringLiteral("box.stl")), "Default"));
    ASSERT_EQ(boxes().size(), 1u);
    const bool perspective = camera().perspectiveProjection();

    struct Case {
        const char* name;
        // Presses the button as the case says; whether it found it.
        std::function<bool()> press;
    };
    const std::vector<Case> cases = {
        {"the view cube's projection button",
            [&] {
                return clickItemCentre(QStringLiteral("projectionButton"))
                    && waitUntil([&] { return camera().perspectiveProjection() != perspective; }, 5000);
            }},
        {"the projection button again",
            [&] {
                return clickItemCentre(QStringLiteral("projectionButton"))
                    && waitUntil([&] { return camera().perspectiveProjection() == perspective; }, 5000);
            }},
        {"the Prepare page's tab", [&] { return clickItemCentre(QStringLiteral("pageTab1")); }},
        // The middle of the cube's place, where its front face shows: the camera turns and the
        // chosen box stays chosen.
        {"a face of the view cube", [&] { return clickItemCentre(QStringLiteral("viewCube")); }},
        {"a blank part of the title bar",
            [&] {
                QQuickItem* tabs = shown(QStringLiteral("pageNavigator"));
                QQuickItem* bar = shown(QStringLiteral("titleBar"));
                if (tabs == nullptr || bar == nullptr)
                    return false;
                const QPointF right = tabs->mapToScene(QPointF(tabs->width() + 12, tabs->height() / 2));
                QTest::mouseClick(&view(), Qt::LeftButton, Qt::NoModifier, right.toPoint());
                waitFrames(scene());
                return true;
            }},
        {"SLICE and the switch back to the Prepare page",
            [&] {
                return windowtest::sliceFromPreparePage(app(), view()) && showPage(PageType::Prepare)
                    && !boxes().empty() && boxes().front()->selected();
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chooseTheBoxInTheScene();
        ASSERT_TRUE(c.press()) << "nothing to press";
        const std::string where = focusName().toStdString();
        EXPECT_TRUE(view().activeFocusItem() == view().graphicsLayer()) << "the keyboard at " << where;
        QTest::keyClick(&view(), Qt::Key_Delete);
        EXPECT_TRUE(waitUntil([&] { return boxes().empty(); }, 5000))
            << "Delete deleted nothing; the keyboard at " << where;
        test::windowtest::saveScreenshot(scene(), "button-keys", std::string("deleted-after-") + c.name);
        if (boxes().empty())
            app().onUndo();
        ASSERT_EQ(boxes().size(), 1u);
    }
}

// SLICE leaves the keyboard on the 3D view: while the slice's progress stands over the window, Delete
// and Ctrl+A act on nothing behind it.
TEST_F(ProgramButtonKeys, BehindTheSlicesProgressTheScenesKeysWait)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(showBoxWithStrategy(folder.filePath(QStringLiteral("box.stl")), "Default"));
    ASSERT_EQ(boxes().size(), 1u);
    chooseTheBoxInTheScene();
    app().onDeselectAll();
    bool pressed = false;
    std::string acted;
    std::string where;
    AsyncTaskProgressBar& bar = app().asyncTaskManager().progressBar();
    QObject::connect(&bar, &AsyncTaskProgressBar::showProgressChanged, &testScope(), [&](bool showing) {
        if (!showing || pressed || !windowtest::itemVisible(view(), QStringLiteral("progressPopup")))
            return;
        pressed = true;
        where = focusName().toStdString();
        for (ProjectObject* box : boxes())
            box->setSelected(true);
        QTest::keyClick(&view(), Qt::Key_Delete);
        if (boxes().empty())
            acted += "Delete deleted the box; ";
        app().onDeselectAll();
        QTest::keyClick(&view(), Qt::Key_A, Qt::ControlModifier);
        if (!boxes().empty() && boxes().front()->selected())
            acted += "Ctrl+A chose the box; ";
    });
    const bool sliced = windowtest::sliceFromPreparePage(app(), view());
    ASSERT_TRUE(pressed) << "the slice showed no progress";
    EXPECT_EQ(acted, "") << "the keyboard at " << where;
    EXPECT_TRUE(sliced) << "the slice made no G-code";
}

} // namespace
} // namespace tarn::app::buttonkeys
