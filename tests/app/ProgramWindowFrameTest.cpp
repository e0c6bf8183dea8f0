#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>
#include <QTimer>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/ProgramWindowFixture.h"
#include "app/WindowTestSupport.h"
#include "render/support/GLTestContext.h"

namespace tarn::app {
namespace {

using windowtest::itemRect;
using windowtest::itemVisible;

// The window's frame in the shared program: the fixture brings the window back to its first size
// and state before each test.
class ProgramWindowFrame : public test::ProgramWindowTest {};

// A press and a drag on each of the eight handles resizes the window: the dragged edges follow
// the pointer, the opposite ones stay. While the window is maximised no handle is shown.
TEST_F(ProgramWindowFrame, APressAndDragOnEachResizeHandleResizesTheWindow)
{
    windowtest::RunLog log;
    const QRect start(200, 150, 800, 600);
    constexpr int D = 40;
    // Handle type, and how far its drag moves the left, top, right and bottom edges.
    const struct {
        int type;
        QPoint drag;
        QMargins moved;  // left, top, right, bottom: the edges' outward movement
    } cases[] = {
        {1, QPoint(-D, -D), QMargins(D, D, 0, 0)},   // top left
        {2, QPoint(-D, 0), QMargins(D, 0, 0, 0)},    // left
        {3, QPoint(-D, D), QMargins(D, 0, 0, D)},    // bottom left
        {4, QPoint(0, D), QMargins(0, 0, 0, D)},     // bottom
        {5, QPoint(D, D), QMargins(0, 0, D, D)},     // bottom right
        {6, QPoint(D, 0), QMargins(0, 0, D, 0)},     // right
        {7, QPoint(D, -D), QMargins(0, D, D, 0)},    // top right
        {8, QPoint(0, -D), QMargins(0, D, 0, 0)},    // top
    };
    struct Result {
        QRect before;
        QRect after;
        QRect handle;
        bool visible = false;
    };
    std::vector<Result> results;
    int visibleWhileMaximized = -1;
    bool placed = false;
    runSteps([&](TarnApplication& app) {
        log.attach();
        ApplicationView& view = *app.view();
        view.maximizeWindow();
        test::waitFor([&view] { return view.isMaximized(); }, 15000);
        windowtest::settleWindow(view);
        visibleWhileMaximized = 0;
        for (int type = 1; type <= 8; ++type)
            visibleWhileMaximized += itemVisible(view, QStringLiteral("resizeHandle%1").arg(type)) ? 1 : 0;
        placed = true;
        for (const auto& c : cases) {
            placed = placed && windowtest::placeWindow(view, start);
            windowtest::settleWindow(view);
            Result result;
            const QString name = QStringLiteral("resizeHandle%1").arg(c.type);
            result.visible = itemVisible(view, name);
            result.handle = itemRect(view, name);
            result.before = view.geometry();
            const QPoint press = result.handle.center();
            QTest::mouseMove(&view, press);
            QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, press);
            QTest::mouseMove(&view, press + c.drag);
            test::waitFor([&] { return view.geometry() != result.before; }, 15000);
            const QPoint released = result.before.topLeft() + press + c.drag;
            QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, released - view.position());
            // The window system applies the last size a while after the release on a busy machine.
            test::waitFor([&] { return view.geometry() == result.before.marginsAdded(c.moved); }, 10000);
            windowtest::settleWindow(view);
            result.after = view.geometry();
            results.push_back(result);
        }
    });
    EXPECT_EQ(visibleWhileMaximized, 0) << "no handle shows on a maximised window";
    EXPECT_TRUE(placed);
    ASSERT_EQ(results.size(), std::size(cases));
    for (std::size_t i = 0; i < results.size(); ++i) {
        const auto& c = cases[i];
        const Result& r = results[i];
        SCOPED_TRACE(testing::Message() << "handle " << c.type);
        EXPECT_TRUE(r.visible);
        EXPECT_TRUE(r.handle.width() == 5 || r.handle.height() == 5) << "5 pixels thick";
        EXPECT_EQ(r.after, r.before.marginsAdded(c.moved));
    }
    EXPECT_EQ(log.count("TypeError"), 0);
    EXPECT_EQ(log.count("contentItem"), 0);
}

// At the smallest size the window allows the title bar stays readable: the menu's buttons, the
// page tabs, the window buttons and any text shown lie side by side inside the window, none over
// another. Neighbouring tabs share their flares, so a tab counts by its click area.
TEST_F(ProgramWindowFrame, TheTitleBarStaysReadableAtTheMinimumSize)
{
    const QStringList parts{"titleText",
                            "pageTabArea0",
                            "pageTabArea1",
                            "pageTabArea2",
                            "projectNameText",
                            "appMenu.appMenuButton",
                            "appMenu.newProjectButton",
                            "appMenu.openButton",
                            "appMenu.saveButton",
                            "appMenu.undoButton",
                            "appMenu.redoButton",
                            "appMenu.settingsButton",
                            "windowButton_minimize",
                            "windowButton_maximize",
                            "windowButton_close"};
    struct {
        QSize size;
        std::vector<std::pair<QString, QRect>> shown;
        bool titleShownWhenWide = false;
    } seen;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        windowtest::placeWindow(view, QRect(100, 100, 1200, 700));
        windowtest::settleWindow(view);
        seen.titleShownWhenWide = itemVisible(view, QStringLiteral("titleText"));
        // Asked for less, the window keeps its minimum.
        view.setGeom(QRect(100, 100, 300, 200), false);
        test::waitFor([&view] { return view.width() < 700; }, 15000);
        windowtest::settleWindow(view);
        seen.size = view.size();
        for (const QString& part : parts)
            if (itemVisible(view, part))
                seen.shown.emplace_back(part, itemRect(view, part));
        test::saveScreenshot(view.grabWindow(), "app/title-bar-minimum.png");
    });
    EXPECT_TRUE(seen.titleShownWhenWide) << "a wide window shows the title";
    EXPECT_EQ(seen.size, QSize(ApplicationView::BaseMinimumWidth, ApplicationView::BaseMinimumHeight));
    int tabs = 0;
    for (std::size_t i = 0; i < seen.shown.size(); ++i) {
        const auto& [name, rect] = seen.shown[i];
        tabs += name.startsWith(QStringLiteral("pageTabArea")) ? 1 : 0;
        EXPECT_GE(rect.left(), 0) << name.toStdString();
        EXPECT_LE(rect.right(), seen.size.width() - 1) << name.toStdString();
        EXPECT_GT(rect.width(), 0) << name.toStdString();
        for (std::size_t j = i + 1; j < seen.shown.size(); ++j)
            EXPECT_FALSE(rect.intersects(seen.shown[j].second))
                << name.toStdString() << " runs under " << seen.shown[j].first.toStdString();
    }
    EXPECT_EQ(tabs, 3) << "every page tab is shown";
}

// A maximised window that is minimised comes back maximised when it is restored.
TEST_F(ProgramWindowFrame, AMaximisedWindowComesBackMaximisedAfterMinimise)
{
    struct {
        bool maximised = false;
        bool minimised = false;
        bool maximisedAgain = false;
        bool normalAfterRestoreButton = false;
    } seen;
    runSteps([&](TarnApplication& app) {
        ApplicationView& view = *app.view();
        view.maximizeWindow();
        seen.maximised = test::waitFor([&view] { return view.isMaximized(); }, 15000);
        // The title bar's minimise button.
        windowtest::clickItem(view, QStringLiteral("windowButton_minimize"));
        seen.minimised = test::waitFor([&view] { return view.isMinimized(); }, 15000);
        // Restored as the taskbar restores it: the plain state.
        view.showNormal();
        seen.maximisedAgain = test::waitFor([&view] { return view.isMaximized() && !view.isMinimized(); }, 15000);
        // The restore button still makes it normal.
        view.restoreMaximizeWindow();
        seen.normalAfterRestoreButton = test::waitFor([&view] { return !view.isMaximized(); }, 15000);
    });
    EXPECT_TRUE(seen.maximised);
    EXPECT_TRUE(seen.minimised);
    EXPECT_TRUE(seen.maximisedAgain);
    EXPECT_TRUE(seen.normalAfterRestoreButton);
}

} // namespace
} // namespace tarn::app
