// A click on an object selects it on every page, also the first click after one on the empty bed
// (which empties the selection).
#include <gtest/gtest.h>

#include <string>

#include <QTest>

#include "app/AppTestSupport.h"
#include "app/SceneWindowSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/ProgramWindowFixture.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app::pickafterbed {
namespace {

using test::windowtest::waitUntil;

class ProgramWindowPickAfterBed : public test::ProgramWindowTest {
protected:
    // The page's object of the boat: the design object, or its reference on the tray.
    ProjectObject* boat(PageType::Type page)
    {
        const ProjectObjectType kind = page == PageType::Design ? ProjectObjectType::Object : ProjectObjectType::Reference;
        ProjectObject* found = nullptr;
        const auto take = [&](ProjectObject* object) {
            if (found == nullptr && object->objectType() == kind)
                found = object;
            return true;
        };
        if (page == PageType::Design)
            services().designProject().for_each(take);
        else
            services().prepareProject().for_each(take);
        return found;
    }

    // A point on the hull: the middle of the box at a fifth of its height (its centre may look
    // through the cabin).
    QPoint hullPoint(ProjectObject& object)
    {
        const AABBox3T<float> box = object.absoluteBoundingBox(0);
        glm::vec3 point = (box.min + box.max) * 0.5f;
        point.y = box.min.y + 0.2f * (box.max.y - box.min.y);
        return windowPoint(point);
    }

    // The bed (or the grid) beside the boat, four tenths of its width to its right.
    QPoint bedPoint(ProjectObject& object)
    {
        const AABBox3T<float> box = object.absoluteBoundingBox(0);
        return windowPoint(glm::vec3(box.max.x + 0.4f * (box.max.x - box.min.x), 0.0f, (box.min.z + box.max.z) * 0.5f));
    }
};

TEST_F(ProgramWindowPickAfterBed, AClickOnTheObjectAfterOneOnTheEmptyBedSelectsIt)
{
    resizeWindow(1280, 960);
    for (PageType::Type page : {PageType::Prepare, PageType::Design}) {
        SCOPED_TRACE(page == PageType::Prepare ? "prepare" : "design");
        app().newProject("Default Project");
        ASSERT_TRUE(showPage(page));
        ASSERT_TRUE(importBenchy());
        ASSERT_TRUE(showPage(page));
        ProjectObject* object = boat(page);
        ASSERT_NE(object, nullptr);
        app().onHomePressed();
        scene().settle();
        const QPoint hull = hullPoint(*object);
        const QPoint bed = bedPoint(*object);
        // Both points show the 3D view, beside the tool's panel.
        const QRect panel = windowtest::itemRect(view(), QStringLiteral("toolPanel"));
        for (const QPoint& point : {hull, bed})
            ASSERT_TRUE(test::sceneRegion(view()).contains(point) && !panel.contains(point));

        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            QTest::mouseMove(&view(), bed);
            test::windowtest::waitFrames(scene(), 1);
            QTest::mousePress(&view(), Qt::LeftButton, Qt::NoModifier, bed);
            test::windowtest::waitFrames(scene(), 1);
            QTest::mouseRelease(&view(), Qt::LeftButton, Qt::NoModifier, bed);
            EXPECT_TRUE(waitUntil([&] { return !object->selected(); }, 8000)) << "the empty bed deselects";
            // As a hand moves: through the view to the boat, the button pressed and released a
            // frame apart.
            for (int step = 1; step <= 8; ++step) {
                QTest::mouseMove(&view(), bed + (hull - bed) * step / 8);
                test::windowtest::waitFrames(scene(), 1);
            }
            QTest::mousePress(&view(), Qt::LeftButton, Qt::NoModifier, hull);
            test::windowtest::waitFrames(scene(), 1);
            QTest::mouseRelease(&view(), Qt::LeftButton, Qt::NoModifier, hull);
            EXPECT_TRUE(waitUntil([&] { return object->selected(); }, 8000)) << "the first click on the boat selects it";
        }
        test::windowtest::saveScreenshot(scene(), "window2",
                                         std::string("selected-after-bed-") + (page == PageType::Prepare ? "prepare" : "design"));
    }
}

} // namespace
} // namespace tarn::app::pickafterbed
