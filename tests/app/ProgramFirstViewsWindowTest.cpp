// The first view of a page after a slice or an import: the G-code page shows the print beside all
// of its panels, the design page shows the imported objects framed beside the tool panel and the
// project tree, as "Fit selection" frames them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <QFile>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "app/AppTestSupport.h"
#include "app/ProgramWindowFixture.h"
#include "app/SceneWindowSupport.h"
#include "app/WindowTestSupport.h"
#include "core/DynamicArray.h"
#include "mesh/AABBox3.h"
#include "render/scene/cameras/Camera.h"
#include "tarnAppCore/application/AppFileOperations.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/gcodePreview/GcodeObject.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/GCodePrinterHandler.h"
#include "tarnAppCore/project/GCodeProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::app::firstviews {
namespace {

using test::windowtest::waitFrames;
using test::windowtest::waitUntil;

// A window size to look at, with its name.
struct WindowSize {
    QSize size;
    const char* name;
};

class ProgramFirstViews : public test::ProgramWindowTest {
protected:
    // The rectangle the box covers in the window (the projections of its corners); empty where a
    // corner lies behind the camera.
    QRect outlineOf(const AABBox3T<float>& box)
    {
        QRect outline;
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 point((corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                                  (corner & 4) ? box.max.z : box.min.z);
            const glm::vec3 eye = camera().camera().position();
            if (glm::dot(point - eye, camera().camera().forward()) <= 0.0f)
                return {};
            const QPoint at = test::windowPointOf(view(), camera(), point);
            outline = outline.united(QRect(at, QSize(1, 1)));
        }
        return outline;
    }
    static AABBox3T<float> boxOf(const ProjectObject& object)
    {
        return object.absoluteBoundingBox(_3d::Model<float>::UseMeshBox | _3d::Model<float>::IncludeChildren);
    }
    // The 3D view between the ribbon and the status line, left of the Prepare panel.
    QRect viewArea()
    {
        const QRect ribbon = windowtest::itemRect(view(), QStringLiteral("ribbonBar"));
        const QRect status = windowtest::itemRect(view(), QStringLiteral("statusLine"));
        int right = view().width();
        if (windowtest::itemVisible(view(), QStringLiteral("preparePanel")))
            right = windowtest::itemRect(view(), QStringLiteral("preparePanel")).left();
        return QRect(QPoint(0, ribbon.bottom() + 1), QPoint(right - 1, status.top() - 1));
    }
    // Waits until the page's first view is framed and drawn.
    void waitForTheFirstView()
    {
        EXPECT_TRUE(waitUntil([&] { return !app().firstViewFramingPending(); }, 20000));
        scene().settle();
        waitFrames(scene(), 3);
    }
    // The shown panels of the names that the outline meets, as "name (x, y, w x h)".
    std::string panelsOver(const QRect& outline, const std::vector<const char*>& panels)
    {
        std::string over;
        for (const char* name : panels) {
            if (!windowtest::itemVisible(view(), QString::fromLatin1(name)))
                continue;
            const QRect rect = windowtest::itemRect(view(), QString::fromLatin1(name));
            if (rect.intersects(outline))
                over += std::string(name) + " (" + std::to_string(rect.x()) + ", " + std::to_string(rect.y()) + ", "
                        + std::to_string(rect.width()) + " x " + std::to_string(rect.height()) + ") ";
        }
        return over;
    }
    // The program's own first size: three quarters of the screen's room.
    static QSize firstSize()
    {
        const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
        return {3 * room.width() / 4, 3 * room.height() / 4};
    }
    // Where the camera stands and looks.
    std::vector<float> cameraState()
    {
        const glm::vec3 position = camera().camera().position();
        const glm::vec3 forward = camera().camera().forward();
        return {position.x, position.y, position.z, forward.x, forward.y, forward.z};
    }
};

std::string text(const QRect& rect)
{
    return "(" + std::to_string(rect.x()) + ", " + std::to_string(rect.y()) + ", " + std::to_string(rect.width())
           + " x " + std::to_string(rect.height()) + ")";
}

// Benchy sliced at 1280 x 900, at the program's first size, at 960 x 768 and at 800 x 600: at the
// first G-code view each time the print's outline lies in the 3D view and no panel (the head's
// panel among them) stands over it. Before each new slice the open G-code page of the slice before
// is made that size: once the window has it, and after the Home key (which frames the bed), the
// print stands beside every panel as at a first view.
TEST_F(ProgramFirstViews, TheFirstGCodeViewShowsThePrintBesideEveryPanel)
{
    ASSERT_TRUE(importBenchy());
    std::vector<WindowSize> sizes = {{{1280, 900}, "1280x900"}, {{960, 768}, "960x768"}, {{800, 600}, "800x600"}};
    const QSize first = firstSize();
    if (std::none_of(sizes.begin(), sizes.end(), [&](const WindowSize& size) { return size.size == first; }))
        sizes.insert(sizes.begin() + 1, {first, "first"});
    const std::vector<const char*> panels = {
        "gcodeTextPanel", "gcodeStatsPanel", "gcodeLegendPanel", "gcodePausePanel",   "gcodeLayerSlider",
        "gcodeLayerSliderLabel", "gcodePositionSlider", "gcodeExportButton", "gcodeExtruderBox", "projectTreeView",
        "viewCubeArea", "ribbonBar", "statusLine", "selectionInfo"};
    // The print's outline lies in the 3D view beside every panel and, where `filling`, fills a good
    // part of the room the panels leave (the home view frames the whole bed, where it is smaller).
    const auto checkThePrint = [&](const std::string& state, bool filling) {
        SCOPED_TRACE(state);
        GcodeObject* print = services().gcodeProject().printerHandler().activeGCode();
        ASSERT_NE(print, nullptr);
        const QRect outline = outlineOf(boxOf(*print));
        test::windowtest::saveScreenshot(scene(), "first-views", "gcode-" + state);
        ASSERT_FALSE(outline.isEmpty());
        EXPECT_TRUE(viewArea().contains(outline)) << "outline " << text(outline) << " in " << text(viewArea());
        EXPECT_TRUE(windowtest::itemVisible(view(), QStringLiteral("gcodeExtruderBox"))) << "the head's panel shows";
        EXPECT_EQ(panelsOver(outline, panels), "") << "outline " << text(outline);
        if (!filling)
            return;
        // The fit keeps room beside the print for the head's panel.
        const QRect free = camera().freeViewRect().toRect();
        EXPECT_GT(std::min(outline.width(), outline.height()), std::min(free.width(), free.height()) / 2)
            << text(outline) << " in " << text(free);
        EXPECT_GT(std::min(outline.width(), outline.height()), std::min(viewArea().width(), viewArea().height()) / 8)
            << text(outline);
    };
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.name);
        if (&size != &sizes.front()) {
            // The G-code page of the slice before, now made this size.
            ASSERT_EQ(app().activePage(), int(PageType::GCode));
            resizeWindow(size.size.width(), size.size.height());
            waitForTheFirstView();
            checkThePrint(std::string("resized-to-") + size.name, true);
            app().setActiveFocus();
            QTest::keyClick(&view(), Qt::Key_Home);
            scene().settle();
            waitFrames(scene(), 3);
            checkThePrint(std::string("home-at-") + size.name, false);
        }
        resizeWindow(size.size.width(), size.size.height());
        // The Prepare page at home, as after the import.
        ASSERT_TRUE(showPage(PageType::Prepare));
        camera().reset();
        app().onHomePressed();
        waitFrames(scene());
        ASSERT_TRUE(windowtest::sliceFromPreparePage(app(), view()));
        waitForTheFirstView();
        checkThePrint(size.name, true);
    }
}

// Benchy imported on the design page: once the first view is drawn it stands whole beside the
// tool panel and the project tree and fills a good part of the view, framed as "Fit selection"
// frames it (pressing it changes nothing). A file that imports nothing leaves the view as it is.
TEST_F(ProgramFirstViews, TheDesignPageFramesWhatAnImportBrought)
{
    const WindowSize sizes[] = {{firstSize(), "first"}, {{800, 600}, "800x600"}};
    const std::vector<const char*> panels = {"toolPanel", "projectTreeView", "viewCubeArea", "ribbonBar",
                                             "statusLine", "selectionInfo"};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.name);
        resizeWindow(size.size.width(), size.size.height());
        ASSERT_TRUE(showPage(PageType::Design));
        camera().reset();
        app().onHomePressed();
        waitFrames(scene());
        ASSERT_TRUE(importBenchy());
        waitForTheFirstView();
        ProjectObject* benchy = nullptr;
        services().designProject().for_each_child([&benchy](ProjectObject* object) { benchy = object; });
        ASSERT_NE(benchy, nullptr);
        const QRect outline = outlineOf(boxOf(*benchy));
        test::windowtest::saveScreenshot(scene(), "first-views", std::string("design-benchy-") + size.name);
        ASSERT_FALSE(outline.isEmpty());
        EXPECT_TRUE(windowtest::itemVisible(view(), QStringLiteral("toolPanel"))) << "the import starts the tool";
        EXPECT_TRUE(viewArea().contains(outline)) << "outline " << text(outline) << " in " << text(viewArea());
        EXPECT_EQ(panelsOver(outline, panels), "") << "outline " << text(outline);
        EXPECT_GT(std::min(outline.width(), outline.height()), std::min(viewArea().width(), viewArea().height()) / 3)
            << text(outline);
        // As "Fit selection" frames the imported (and selected) Benchy.
        const std::vector<float> framed = cameraState();
        app().onFitSelectionToScreen();
        scene().settle();
        const std::vector<float> fitted = cameraState();
        for (std::size_t i = 0; i < framed.size(); ++i)
            EXPECT_NEAR(framed[i], fitted[i], 1e-3f * std::max(1.0f, std::fabs(framed[i]))) << "value " << i;
        // A new project for the next size, without the question about saving this one.
        app().newProject("New Project");
        waitFrames(scene());
    }

    // A file that is no model: nothing is imported and the view stays where it was.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString broken = folder.filePath(QStringLiteral("broken.stl"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is not a model");
    }
    camera().reset();
    app().onHomePressed();
    scene().settle();
    const std::vector<float> before = cameraState();
    int refusals = 0;
    windowtest::onEveryPopup(app(), [&] {
        ++refusals;
        windowtest::clickItem(view(), QStringLiteral("messagePopupButton0"));
    });
    app().fileOperations().importModels(DynamicArray<std::string>{broken.toStdString()});
    EXPECT_TRUE(waitUntil([&] { return refusals > 0 && !app().messagePopup().showPopup(); }, 20000));
    waitFrames(scene(), 4);
    EXPECT_FALSE(app().firstViewFramingPending());
    EXPECT_EQ(cameraState(), before);
}

// A box imported on the Prepare page: the design page's first view, when the person goes there,
// shows the box framed.
TEST_F(ProgramFirstViews, AnImportOnThePreparePageIsFramedWhenTheDesignPageShows)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString box = folder.filePath(QStringLiteral("box.stl"));
    test::writeBoxStl(box.toStdString(), 0, 0, 0, 20, 10, 5);
    ASSERT_TRUE(showPage(PageType::Prepare));
    ASSERT_TRUE(importFiles({box}));
    waitFrames(scene());
    EXPECT_TRUE(app().firstViewFramingPending()) << "the design page's first view waits for the page";
    ASSERT_TRUE(showPage(PageType::Design));
    waitForTheFirstView();
    ProjectObject* imported = nullptr;
    services().designProject().for_each_child([&imported](ProjectObject* object) { imported = object; });
    ASSERT_NE(imported, nullptr);
    const QRect outline = outlineOf(boxOf(*imported));
    test::windowtest::saveScreenshot(scene(), "first-views", "design-after-prepare-import");
    ASSERT_FALSE(outline.isEmpty());
    EXPECT_TRUE(viewArea().contains(outline)) << text(outline);
    EXPECT_EQ(panelsOver(outline, {"toolPanel", "projectTreeView", "viewCubeArea"}), "") << text(outline);
    EXPECT_GT(std::min(outline.width(), outline.height()), std::min(viewArea().width(), viewArea().height()) / 5)
        << text(outline);
}

} // namespace
} // namespace tarn::app::firstviews
