// The strategy summary beside the Prepare panel shows only while the pointer is over the strategy
// panel of the page on screen: it goes when another page shows under a pointer that did not move,
// and it never reaches past the window's foot; taller than its room, it keeps showing while the
// pointer goes onto it and scrolls to its last section. It keeps off the middle of the 3D view,
// where the print stands. A parameter's description there reads as text.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>
#include <QWheelEvent>

#include "app/DialogWindowSupport.h"
#include "app/ProgramWindowFixture.h"
#include "app/SceneWindowSupport.h"
#include "app/WindowTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObject.h"

namespace tarn::app::strategysummary {
namespace {

using test::windowtest::waitUntil;

class ProgramStrategySummaryWindow : public test::ProgramWindowTest {
protected:
    bool summaryShown() { return windowtest::itemVisible(view(), QStringLiteral("slicerParamsStatsPanel")); }
    bool hoverTheStrategyPanel()
    {
        // In from the 3D view, as a hand comes to the panel.
        const QPoint at = windowtest::centreOf(view(), QStringLiteral("strategyPanel"));
        QTest::mouseMove(&view(), QPoint(4, view().height() / 2));
        test::windowtest::waitFrames(scene(), 1);
        QTest::mouseMove(&view(), at);
        return waitUntil([&] { return summaryShown(); }, 20000);
    }
};

TEST_F(ProgramStrategySummaryWindow, GoesWithItsPageAndStaysInsideTheWindow)
{
    for (const auto& [width, height] : {std::pair{1280, 800}, std::pair{1280, 540}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        resizeWindow(width, height);
        ASSERT_TRUE(showPage(PageType::Prepare));
        ASSERT_TRUE(hoverTheStrategyPanel());
        const QRect summary = windowtest::itemRect(view(), QStringLiteral("slicerParamsStatsPanel"));
        EXPECT_LE(summary.bottom(), height - 1) << "the summary's foot is inside the window";
        EXPECT_GE(summary.top(), 0);
        EXPECT_LT(summary.right(), windowtest::itemRect(view(), QStringLiteral("strategyPanel")).left())
            << "the summary covers none of the strategy panel's labels";
        test::windowtest::saveScreenshot(scene(), "window4", "strategy-summary-" + std::to_string(width));
        // Another page shows (as the quick start guide turns to it) while the pointer stays.
        app().setActivePage(PageType::Design);
        EXPECT_TRUE(waitUntil([&] { return !summaryShown(); }, 5000)) << "the summary went with the Prepare page";
        test::windowtest::waitFrames(scene());
    }
}

TEST_F(ProgramStrategySummaryWindow, ScrollsToItsLastSectionInALowWindow)
{
    resizeWindow(1280, 700);
    ASSERT_TRUE(showPage(PageType::Prepare));
    ASSERT_TRUE(hoverTheStrategyPanel());
    QQuickItem* flick = test::windowtest::visibleItem(view().contentItem(), QStringLiteral("slicerParamsStatsFlick"));
    ASSERT_NE(flick, nullptr);
    ASSERT_GT(flick->property("contentHeight").toReal(), flick->height()) << "the summary is taller than its room";
    // From the panel onto the summary, a frame after each step, as a hand moves.
    const QPoint from = windowtest::centreOf(view(), QStringLiteral("strategyPanel"));
    const QPoint to = windowtest::centreOf(view(), QStringLiteral("slicerParamsStatsPanel"));
    for (int step = 1; step <= 12; ++step) {
        QTest::mouseMove(&view(), from + (to - from) * step / 12);
        test::windowtest::waitFrames(scene(), 1);
    }
    ASSERT_TRUE(summaryShown()) << "the summary stays while the pointer is on it";
    // Turns of three notches, a frame after each (the summary glides down while they come).
    for (int turn = 0; turn < 300 && !flick->property("atYEnd").toBool(); ++turn) {
        QWheelEvent wheel(QPointF(to), QPointF(view().mapToGlobal(to)), QPoint(0, 0), QPoint(0, -360), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&view(), &wheel);
        test::windowtest::waitFrames(scene(), 1);
    }
    EXPECT_TRUE(flick->property("atYEnd").toBool()) << "the wheel scrolls the summary to its last section";
    EXPECT_TRUE(summaryShown());
    test::windowtest::saveScreenshot(scene(), "window4", "strategy-summary-scrolled-low");
    // Onto the status line, off the summary and the panel: it goes.
    QTest::mouseMove(&view(), QPoint(view().width() / 2, view().height() - 4));
    EXPECT_TRUE(waitUntil([&] { return !summaryShown(); }, 5000));
}

// The summary keeps beside the Prepare panel, in the free part of the 3D view right of its middle
// (where the home view stands the print), and shows only where it has the room for that.
TEST_F(ProgramStrategySummaryWindow, KeepsBesideThePanelAndOffTheMiddleOfTheView)
{
    int shownIn = 0;
    for (const auto& [width, height] : {std::pair{1500, 900}, std::pair{1280, 800}, std::pair{960, 768},
                                        std::pair{634, 480}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        resizeWindow(width, height);
        ASSERT_TRUE(showPage(PageType::Prepare));
        const QPoint at = windowtest::centreOf(view(), QStringLiteral("strategyPanel"));
        QTest::mouseMove(&view(), QPoint(4, view().height() / 2));
        test::windowtest::waitFrames(scene(), 1);
        QTest::mouseMove(&view(), at);
        const bool shown = waitUntil([&] { return summaryShown(); }, width >= 1280 ? 20000 : 3000);
        if (width >= 1280) {
            EXPECT_TRUE(shown) << "a wide window has the room for the summary";
        }
        const QRectF free = camera().freeViewRect();
        ASSERT_FALSE(free.isEmpty());
        if (shown) {
            ++shownIn;
            const QRect summary = windowtest::itemRect(view(), QStringLiteral("slicerParamsStatsPanel"));
            const QRect panel = windowtest::itemRect(view(), QStringLiteral("strategyPanel"));
            EXPECT_LT(summary.right(), panel.left()) << "the summary covers the panel";
            // Beside the split handle, which stands between the view and the panel.
            EXPECT_LE(panel.left() - summary.right(), 40) << "the summary stands apart from the panel";
            EXPECT_GT(summary.left(), free.center().x() + free.width() / 20)
                << "the summary covers the middle of the view, where the print stands";
            EXPECT_GE(summary.top(), 0);
            EXPECT_LE(summary.bottom(), height - 1);
            test::windowtest::saveScreenshot(scene(), "window4", "strategy-summary-beside-" + std::to_string(width));
        }
        QTest::mouseMove(&view(), QPoint(view().width() / 2, view().height() - 4));
        EXPECT_TRUE(waitUntil([&] { return !summaryShown(); }, 5000));
    }
    EXPECT_GE(shownIn, 2);
}

// With a model in the view the summary stands right of it, and does not show where the model
// leaves it too little room there: it never covers the print. The rectangle the model covers is
// the projection of its box's corners.
TEST_F(ProgramStrategySummaryWindow, StandsRightOfTheModelAndNeverOverIt)
{
    resizeWindow(1500, 900);
    ASSERT_TRUE(importBenchy());
    ASSERT_TRUE(showPage(PageType::Prepare));
    EXPECT_TRUE(waitUntil([&] { return !app().firstViewFramingPending(); }, 20000));
    const auto models = test::meshObjects(app().services().prepareProject(),
                                          ProjectObjectType::Object | ProjectObjectType::Reference);
    ASSERT_FALSE(models.empty());
    const auto outline = [&] {
        QRect covered;
        for (const ProjectObject* model : models) {
            const AABBox3T<float> box =
                model->absoluteBoundingBox(_3d::Model<float>::UseMeshBox | _3d::Model<float>::IncludeChildren);
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec3 point((corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                                      (corner & 4) ? box.max.z : box.min.z);
                covered = covered.united(QRect(test::windowPointOf(view(), camera(), point), QSize(1, 1)));
            }
        }
        return covered;
    };
    int shownBeside = 0;
    // As framed, then smaller in the view (the camera three times as far from the model's sphere).
    for (const float distance : {1.0f, 3.0f}) {
        SCOPED_TRACE("distance " + std::to_string(distance));
        if (distance > 1.0f) {
            ProjectObjectSet set;
            for (ProjectObject* model : models)
                set.insert(model);
            BSphere3T<float> sphere = ProjectBase::objectsBoundingSphere(set);
            sphere.radius *= distance;
            camera().fit(sphere);
        }
        scene().settle();
        const QRect model = outline();
        ASSERT_FALSE(model.isEmpty());
        QTest::mouseMove(&view(), QPoint(4, view().height() / 2));
        test::windowtest::waitFrames(scene(), 1);
        QTest::mouseMove(&view(), windowtest::centreOf(view(), QStringLiteral("strategyPanel")));
        const bool shown = waitUntil([&] { return summaryShown(); }, distance > 1.0f ? 20000 : 3000);
        if (distance > 1.0f) {
            EXPECT_TRUE(shown) << "a small model leaves the summary its room";
        }
        if (shown) {
            ++shownBeside;
            const QRect summary = windowtest::itemRect(view(), QStringLiteral("slicerParamsStatsPanel"));
            EXPECT_FALSE(summary.intersects(model))
                << "the summary (" << summary.x() << ", " << summary.y() << ", " << summary.width() << " x "
                << summary.height() << ") covers the model (" << model.x() << ", " << model.y() << ", "
                << model.width() << " x " << model.height() << ")";
            test::windowtest::saveScreenshot(scene(), "window4", "strategy-summary-beside-the-model-" +
                                                                   std::to_string(int(distance)));
        }
        QTest::mouseMove(&view(), QPoint(view().width() / 2, view().height() - 4));
        EXPECT_TRUE(waitUntil([&] { return !summaryShown(); }, 5000));
    }
    EXPECT_GE(shownBeside, 1);
}

// A parameter's description shows as text: its style block (every description starts with one) is
// no part of what reads.
TEST_F(ProgramStrategySummaryWindow, AParametersDescriptionShowsWithoutItsStyleBlock)
{
    ASSERT_TRUE(showPage(PageType::Prepare));
    // The Easy strategy's rows: a test before may have left another strategy's tab chosen.
    const QString easyTab = QStringLiteral("strategyComboTab.Easy");
    ASSERT_TRUE(waitUntil([&] { return windowtest::itemVisible(view(), easyTab); }, 10000));
    ASSERT_TRUE(test::windowtest::clickWhenSettled(scene(), easyTab));
    const QString label = QStringLiteral("paramRow_LayerThicknessRange.label");
    ASSERT_TRUE(waitUntil([&] { return windowtest::itemVisible(view(), label); }, 10000));
    const QPoint at = windowtest::centreOf(view(), label);
    QTest::mouseMove(&view(), at + QPoint(0, 1));
    QTest::mouseMove(&view(), at);
    // The tooltip's text, wherever the window shows it.
    QString shown;
    ASSERT_TRUE(waitUntil([&] {
        shown = test::windowtest::visibleTextWith(view().contentItem(), QStringLiteral("layer thickness"));
        return !shown.isEmpty();
    }, 10000));
    EXPECT_FALSE(shown.contains(QStringLiteral("insert css"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("<style>"))) << shown.toStdString();
    test::windowtest::saveScreenshot(scene(), "window3", "parameter-description");
}

} // namespace
} // namespace tarn::app::strategysummary
