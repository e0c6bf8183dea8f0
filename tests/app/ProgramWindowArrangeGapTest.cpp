// Forty 20 mm cubes imported at once onto the Prepare page's tray, then arranged with the ribbon's
// button: they stand apart by the strategy's skirt distance, never edge to edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "app/AppTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/ProgramWindowFixture.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/tasks/AsyncTaskManager.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app::arrangegap {
namespace {

using test::windowtest::waitUntil;

// Measures the spacing between the placed objects on the floor. The count returned beside the gap
// matters as much as the gap, since a tray with objects missing can show a wide gap.
class ProgramWindowArrangeGap : public test::ProgramWindowTest {
protected:
    // The smallest gap on the floor between two of the tray's objects, and how many there are.
    std::pair<float, int> nearestGap()
    {
        std::vector<AABBox3T<float>> boxes;
        // Objects from all printers go into one list, so a pair standing on two different trays is
        // compared as well.
        for (PrinterObject* tray : services().prepareProject().printers())
            tray->for_each_child([&](ProjectObject* object) {
                if (object->objectType() == ProjectObjectType::Reference)
                    boxes.push_back(object->absoluteBoundingBox(0));
            });
        // With fewer than two boxes this start value is returned unchanged and passes any minimum,
        // so callers check the count too.
        float nearest = std::numeric_limits<float>::max();
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const AABBox3T<float>& a = boxes[i];
                const AABBox3T<float>& b = boxes[j];
                // Signed gap along x: boxes at 0..20 and 25..45 give max(-45, 5) = 5, and
                // overlapping ones give a negative number.
                const float dx = std::max(a.min.x - b.max.x, b.min.x - a.max.x);
                const float dz = std::max(a.min.z - b.max.z, b.min.z - a.max.z);
                // Two boxes are clear of each other once one axis separates them, so the larger
                // gap counts; the height (y) is left out.
                nearest = std::min(nearest, std::max(dx, dz));
            }
        return {nearest, int(boxes.size())};
    }

};

TEST_F(ProgramWindowArrangeGap, ImportedAndArrangedCubesKeepTheSkirtDistance)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList files = test::writeCubeStls(folder.path(), QStringLiteral("cube"), 40, 20.0f);
    ASSERT_TRUE(showPage(PageType::Prepare));
    ASSERT_TRUE(importFilesApart(files));
    ASSERT_TRUE(waitUntil([&] { return nearestGap().second == 40; }, 60000));
    const std::vector<ProjectObject*> all = services().prepareProject().flatten();
    const float expected = PrinterObject::packingGap(DynamicArray<ProjectObject*>(all.begin(), all.end()));
    // Pins the computed gap to a real distance; a result of zero would let cubes standing edge to
    // edge pass below.
    EXPECT_FLOAT_EQ(expected, 5.0f) << "the factory skirt's distance";
    EXPECT_GE(nearestGap().first, expected - 0.01f) << "as imported";
    test::windowtest::saveScreenshot(scene(), "window2", "arranged-cubes-imported");

    // Arranged again with the Prepare ribbon's button.
    app().onSelectAll();
    windowtest::clickItem(view(), QStringLiteral("Prepare.ArrangeObjectsTool"));
    ASSERT_TRUE(waitUntil([&] { return app().asyncTaskManager().taskCount() == 0; }, 60000));
    test::windowtest::waitFrames(scene());
    // Counted again after arranging, because a lost cube could only widen the smallest gap.
    ASSERT_EQ(nearestGap().second, 40);
    EXPECT_GE(nearestGap().first, expected - 0.01f) << "as arranged";
    test::windowtest::saveScreenshot(scene(), "window2", "arranged-cubes");
}

} // namespace
} // namespace tarn::app::arrangegap
