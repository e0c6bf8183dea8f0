#include <gtest/gtest.h>

#include <vector>

#include <QImage>
#include <QQuickItem>
#include <QRect>
#include <QTest>

#include "app/ProgramWindowFixture.h"
#include "app/SceneWindowSupport.h"
#include "app/WindowCover.h"
#include "app/WindowTestSupport.h"
#include "render/support/GLTestContext.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"
#include "tarnAppCore/qmlModels/RibbonModel.h"
#include "tarnAppCore/qmlModels/RibbonToolButton.h"
#include "tarnAppCore/tools/ToolApplyMode.h"

namespace tarn::app::toolpanelframe {
namespace {

using test::windowtest::waitFrames;
using test::windowtest::waitUntil;

class ProgramToolPanelFrame : public test::ProgramWindowTest {};

// The pixels of the rectangle that differ between two pictures of the window.
int differingPixels(const QImage& before, const QImage& after, const QRect& area)
{
    int count = 0;
    const QRect inside = area.intersected(before.rect()).intersected(after.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                ++count;
    return count;
}

struct PanelFrames {
    bool panelShownAtOnce = false;
    bool heldAtOnce = false;
    int sceneChangedWhileHeld = -1;
    bool released = false;
    int sceneChangedAfter = -1;
    bool panelStillShown = false;
    // What stood over the part compared, empty when nothing did.
    std::string cover;
};

// The Move and then the Rotation tool on a selected Benchy, each by a click on its ribbon button:
// the window's items show the panel at once while the 3D view keeps its picture (the gizmo is not
// in it yet); once that frame was swapped the scene's frame with the tool's gizmo follows.
TEST_F(ProgramToolPanelFrame, AToolPanelShowsBeforeTheSceneFrameWithItsGizmo)
{
    std::vector<PanelFrames> seen;
    std::string coverBefore = "not looked at";
    runSteps([&](TarnApplication& app) {
        if (!importBenchy() || !showPage(PageType::Design))
            return;
        ApplicationView& view = *app.view();
        test::SceneWindow& window = scene();
        std::vector<ProjectObject*> objects = test::meshObjects(app.services().designProject(), ProjectObjectType::Object);
        if (objects.empty())
            return;
        ProjectObject* benchy = objects.front();
        benchy->setSelected(true);
        window.settle();
        RibbonModel& ribbon = *app.qmlModels().pageNavModel().ribbon(PageType::Design);
        const QPoint centre = windowPoint(benchy->absoluteBoundingBox(0).center());
        const QRect aroundModel(centre - QPoint(80, 80), QSize(160, 160));
        // The pictures compared there show the 3D view, no panel over it.
        coverBefore = windowtest::waitUntilAreaUncovered(view, QStringLiteral("graphicsLayer"), aroundModel).toStdString();
        if (!coverBefore.empty())
            return;
        for (const QString& tool : {QStringLiteral("Design.MoveTool"), QStringLiteral("Design.RotationTool")}) {
            // The pointer rests on the button first, as a person's does, so that only the click
            // changes what the view shows.
            const QPoint button = windowtest::centreOf(view, tool);
            QTest::mouseMove(&view, button);
            waitFrames(window, 2);
            const QImage before = window.grab();
            PanelFrames frames;
            QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, button);
            RibbonToolButton* active = ribbon.findCurrentActiveToolItem();
            frames.panelShownAtOnce = active != nullptr && active->objectName() == tool
                                      && windowtest::itemVisible(view, QStringLiteral("toolPanel"));
            frames.heldAtOnce = window.layer.sceneHeld();
            // A picture made now is a frame of the window's items over the scene's last picture.
            const QImage panelFrame = view.grabWindow().convertToFormat(QImage::Format_RGB32);
            frames.sceneChangedWhileHeld = differingPixels(before, panelFrame, aroundModel);
            frames.cover = windowtest::coverIn(view, QStringLiteral("graphicsLayer"), aroundModel).toStdString();
            frames.released = waitUntil([&] { return !window.layer.sceneHeld(); }, 10000);
            const QImage after = window.grab();
            frames.sceneChangedAfter = differingPixels(before, after, aroundModel);
            frames.panelStillShown = windowtest::itemVisible(view, QStringLiteral("toolPanel"));
            test::saveScreenshot(after, "toolpanels/" + tool.toStdString() + ".png");
            seen.push_back(frames);
        }
        ribbon.stopActiveTool(ToolApplyMode::Cancel);
    });
    ASSERT_EQ(coverBefore, "") << "over the part compared";
    ASSERT_EQ(seen.size(), 2u);
    for (const PanelFrames& frames : seen) {
        EXPECT_EQ(frames.cover, "") << "over the part compared, with the tool's panel";
        EXPECT_TRUE(frames.panelShownAtOnce);
        EXPECT_TRUE(frames.heldAtOnce);
        EXPECT_EQ(frames.sceneChangedWhileHeld, 0);
        EXPECT_TRUE(frames.released);
        EXPECT_GT(frames.sceneChangedAfter, 200);
        EXPECT_TRUE(frames.panelStillShown);
    }
}

} // namespace
} // namespace tarn::app::toolpanelframe
