#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>
#include <QTimer>

#include "app/AppTestSupport.h"
#include "app/QTarnApplication.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/Program.h"
#include "tarnAppCore/application/StartupRegistrations.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowCover.h"
#include "app/WindowTestSupport.h"
#include "core/log.h"
#include "render/support/ScreenshotCheck.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/qmlModels/AppQmlModels.h"
#include "tarnAppCore/qmlModels/Page.h"
#include "tarnAppCore/qmlModels/PageNavModel.h"

namespace tarn::app {
namespace {

// The main window with its QML, shown, on the application of the test process.
class PageNavigationWindow : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::prepareProgram();
        app = new TarnApplication(test::testApplication());
        // Showing the window runs the start-up's end: this suite's tests are not about the first
        // start's wizards, which would wait for answers.
        app->setWizardRunner([](const WizardShowParams&) { return -1; });
    }
    static void TearDownTestSuite()
    {
        delete app;
        app = nullptr;
    }

    void SetUp() override
    {
        ApplicationView& view = *app->view();
        if (view.status() != QQuickView::Ready)
            view.setSource(QUrl(QStringLiteral("qrc:///main.qml")));
        ASSERT_EQ(view.status(), QQuickView::Ready);
        view.resize(1280, 800);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    static QQuickItem* item(const char* name) { return app->view()->findQmlItem(QString::fromLatin1(name), nullptr); }
    static QPoint centreOf(QQuickItem* item)
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    static TarnApplication* app;
};

TarnApplication* PageNavigationWindow::app = nullptr;

// Clicks on the page navigator's tabs switch the page model's page, the tab's page and the active
// project; the Prepare tab is 90 pixels wide and the G-code tab as wide as the Design tab.
TEST_F(PageNavigationWindow, TabClicksSwitchThePageAndTheActiveProject)
{
    ApplicationView& view = *app->view();
    PageNavModel& pages = app->qmlModels().pageNavModel();
    ASSERT_NE(item("pageNavigator"), nullptr);
    QQuickItem* tabs[3] = {item("pageTab0"), item("pageTab1"), item("pageTab2")};
    for (QQuickItem* tab : tabs)
        ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tabs[1]->width(), 90);
    EXPECT_EQ(tabs[2]->width(), tabs[0]->width());
    EXPECT_GT(tabs[0]->width(), 40) << "the Design tab is 40 pixels wider than its caption";

    for (int index : {1, 2, 0, 2, 1}) {
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centreOf(tabs[index]));
        EXPECT_TRUE(test::waitFor([&pages, index] { return pages.activePageIndex() == index; }, 15000)) << index;
        EXPECT_EQ(app->activePage(), index);
        ASSERT_NE(app->services().project(), nullptr);
        EXPECT_EQ(app->services().project()->projectType(), index);
        for (int other = 0; other < 3; ++other)
            EXPECT_EQ(pages.page(static_cast<PageType::Type>(other))->active(), other == index);
        EXPECT_EQ(tabs[index]->z(), 1) << "the active tab is drawn above its neighbours";
    }
    windowtest::settleWindow(view);
    // Above the caption, inside the tab, once nothing stands over it.
    const QPoint active = tabs[1]->mapToScene(QPointF(tabs[1]->width() / 2, 4)).toPoint();
    ASSERT_EQ(windowtest::waitUntilUncovered(view, QStringLiteral("pageTab1"), {active}).toStdString(), "");
    const QImage window = view.grabWindow();
    EXPECT_EQ(window.pixelColor(active), QColor("#2f8fb0")) << "the Prepare tab is drawn in the active colour";
    EXPECT_TRUE(test::screenshotShows(window.copy(0, 0, window.width(), 60), "shell", "page-tabs"));
}

// A page number outside 0 to 2 changes nothing; the application's own page changes go through the
// page model.
TEST_F(PageNavigationWindow, TheApplicationsPageChangesGoThroughThePageModel)
{
    PageNavModel& pages = app->qmlModels().pageNavModel();
    app->setActivePage(PageType::GCode);
    EXPECT_EQ(pages.activePageIndex(), 2);
    app->setActivePageNumber(3);
    app->setActivePageNumber(-1);
    EXPECT_EQ(pages.activePageIndex(), 2);
    EXPECT_EQ(app->activePage(), 2);
    // An undo step returning to its page takes the same road.
    app->services().activateProjectType(PageType::Design);
    EXPECT_EQ(pages.activePageIndex(), 0);
    EXPECT_EQ(app->activePage(), 0);
}

// While a popup is shown the 3D view is paused and the window behind it is blurred; the answer
// resumes both.
TEST_F(PageNavigationWindow, AShownPopupPausesRenderingAndBlursTheWindow)
{
    ApplicationView& view = *app->view();
    QQuickItem* blur = item("windowBlur");
    ASSERT_NE(blur, nullptr);
    EXPECT_FALSE(blur->isVisible());
    EXPECT_FALSE(view.renderingPaused());

    bool pausedWhileShown = false;
    bool blurredWhileShown = false;
    double blurRadius = 0;
    QImage shown;
    QTimer::singleShot(0, app, [&] {
        test::waitFor([] { return item("messagePopupButton0") != nullptr && item("messagePopupButton0")->isVisible(); }, 15000);
        pausedWhileShown = view.renderingPaused();
        blurredWhileShown = blur->isVisible();
        test::waitFor([&blurRadius] {
            QQuickItem* effect = item("windowBlurEffect");
            blurRadius = effect != nullptr ? effect->property("radius").toDouble() : 0;
            return blurRadius == 32;
        }, 20000);
        windowtest::settleWindow(view);
        shown = view.grabWindow();
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centreOf(item("messagePopupButton1")));
    });
    const int answer = app->showGeneralMessagePopup(QStringLiteral("QUESTION"), QStringLiteral("Is the window blurred?"),
                                                    {QStringLiteral("Yes"), QStringLiteral("No")});
    EXPECT_EQ(answer, 1) << "the clicked button answers";
    EXPECT_TRUE(pausedWhileShown);
    EXPECT_TRUE(blurredWhileShown);
    EXPECT_EQ(blurRadius, 32) << "the blur grew to the window's radius";
    EXPECT_TRUE(test::screenshotShows(shown, "shell", "message-popup"));
    EXPECT_TRUE(test::waitFor([&view] { return !view.renderingPaused(); }, 15000));
    EXPECT_FALSE(blur->isVisible());
}

} // namespace
} // namespace tarn::app
