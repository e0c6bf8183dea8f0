// Forty 20 mm cubes imported at once onto the Prepare page's tray, then arranged with the ribbon's
// button: they stand apart by the strategy's skirt distance, never edge to edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "app/AppTestSupport.h"
#include "app/ApplicationView.h"
#include "app/ProgramWindowFixture.h"
#include "app/TarnApplication.h"
#include "app/WindowTestSupport.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app::arrangegap {
namespace {

using test::windowtest::waitUntil;

// A binary STL of an axis-aligned cube with that edge, its corner at the origin.
void writeCube(const std::string& path, float edge)
{
    using V = std::array<float, 3>;
    const V c[8] = {{0, 0, 0}, {edge, 0, 0}, {edge, edge, 0}, {0, edge, 0},
                    {0, 0, edge}, {edge, 0, edge}, {edge, edge, edge}, {0, edge, edge}};
    const int faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                              {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    std::ofstream file(path, std::ios::binary);
    const char header[80] = {};
    file.write(header, sizeof header);
    const std::uint32_t count = 12;
    file.write(reinterpret_cast<const char*>(&count), sizeof count);
    for (const auto& face : faces) {
        const float normal[3] = {0, 0, 0};
        file.write(reinterpret_cast<const char*>(normal), sizeof normal);
        for (int corner : face)
            file.write(reinterpret_cast<const char*>(c[corner].data()), 3 * sizeof(float));
        const std::uint16_t attributes = 0;
        file.write(reinterpret_cast<const char*>(&attributes), sizeof attributes);
    }
}

class ProgramWindowArrangeGap : public test::ProgramWindowTest {
protected:
    // The smallest gap on the floor between two of the tray's objects, and how many there are.
    std::pair<float, int> nearestGap()
    {
        std::vector<AABBox3T<float>> boxes;
        for (PrinterObject* tray : services().prepareProject().printers())
            tray->for_each_child([&](ProjectObject* object) {
                if (object->objectType() == ProjectObjectType::Reference)
                    boxes.push_back(object->absoluteBoundingBox(0));
            });
        float nearest = std::numeric_limits<float>::max();
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const AABBox3T<float>& a = boxes[i];
                const AABBox3T<float>& b = boxes[j];
                const float dx = std::max(a.min.x - b.max.x, b.min.x - a.max.x);
                const float dz = std::max(a.min.z - b.max.z, b.min.z - a.max.z);
                nearest = std::min(nearest, std::max(dx, dz));
            }
        return {nearest, int(boxes.size())};
    }
};

TEST_F(ProgramWindowArrangeGap, ImportedAndArrangedCubesKeepTheSkirtDistance)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QStringList files;
    for (int i = 0; i < 40; ++i) {
        files.push_back(folder.filePath(QStringLiteral("cube%1.stl").arg(i)));
        writeCube(files.back().toStdString(), 20.0f);
    }
    ASSERT_TRUE(showPage(PageType::Prepare));
    ASSERT_TRUE(importFiles(files));
    ASSERT_TRUE(waitUntil([&] { return nearestGap().second == 40; }, 60000));
    const std::vector<ProjectObject*> all = services().prepareProject().flatten();
    const float expected = PrinterObject::packingGap(DynamicArray<ProjectObject*>(all.begin(), all.end()));
    EXPECT_FLOAT_EQ(expected, 5.0f) << "the factory skirt's distance";
    EXPECT_GE(nearestGap().first, expected - 0.01f) << "as imported";
    test::windowtest::saveScreenshot(scene(), "window2", "arranged-cubes-imported");

    // Arranged again with the Prepare ribbon's button.
    app().onSelectAll();
    windowtest::clickItem(view(), QStringLiteral("Prepare.ArrangeObjectsTool"));
    test::windowtest::waitFrames(scene());
    ASSERT_EQ(nearestGap().second, 40);
    EXPECT_GE(nearestGap().first, expected - 0.01f) << "as arranged";
    test::windowtest::saveScreenshot(scene(), "window2", "arranged-cubes");
}

} // namespace
} // namespace tarn::app::arrangegap
