// The outline a click on an object draws around it in the program window: in the outline's colour,
// hugging the object's silhouette, on a large model and on a cube.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QImage>

#include "app/ProgramWindowFixture.h"
#include "app/SceneWindowSupport.h"
#include "app/WindowCover.h"
#include "app/WindowTestSupport.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/ProjectObject.h"

namespace tarn::app::selectionoutline {
namespace {

using test::windowtest::clickAt;
using test::windowtest::waitFrames;
using test::windowtest::waitUntil;

// The selection outline's colour in the window's 8-bit pixels.
bool isOutlinePixel(QRgb pixel)
{
    return std::abs(qRed(pixel) - 174) <= 12 && std::abs(qGreen(pixel) - 38) <= 12 && std::abs(qBlue(pixel) - 125) <= 12;
}

class ProgramSelectionOutline : public test::ProgramWindowTest {
protected:
    void SetUp() override
    {
        test::ProgramWindowTest::SetUp();
        ASSERT_TRUE(showPage(PageType::Design));
    }

    glm::vec3 centreOf(ProjectObject& object)
    {
        const auto box = object.absoluteBoundingBox(_3d::Model<float>::UseMeshBox | _3d::Model<float>::IncludeChildren);
        return (box.min + box.max) * 0.5f;
    }

    // A point inside the object's box, at the given fraction of its height above the bottom.
    glm::vec3 pointAtHeight(ProjectObject& object, float fraction)
    {
        const auto box = object.absoluteBoundingBox(_3d::Model<float>::UseMeshBox | _3d::Model<float>::IncludeChildren);
        glm::vec3 point = (box.min + box.max) * 0.5f;
        point.y = box.min.y + fraction * (box.max.y - box.min.y);
        return point;
    }

    // Frames the object, clicks the point and waits until it is selected and a frame shows it;
    // the picture of that frame.
    QImage clickAndGrab(ProjectObject& object, float clickHeight = 0.5f)
    {
        app().onSelectAll();
        app().onFitSelectionToScreen();
        scene().settle();
        app().onDeselectAll();
        waitFrames(scene());
        clickAt(view(), windowPoint(pointAtHeight(object, clickHeight)));
        EXPECT_TRUE(waitUntil([&] {
            for (ProjectObject* shown : services().designProject().flatten())
                if (shown->selected())
                    return true;
            return false;
        }));
        waitFrames(scene());
        return scene().grab();
    }

    // How many outline pixels the picture holds within the rectangle.
    static int outlinePixels(const QImage& picture, const QRect& area)
    {
        int count = 0;
        const QRect inside = area.intersected(picture.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                count += isOutlinePixel(picture.pixel(x, y)) ? 1 : 0;
        return count;
    }
};

// A cube: its outline runs round its picture, and none of it lies inside the cube's faces or far
// from the cube.
TEST_F(ProgramSelectionOutline, ACubesOutlineRunsRoundItsSilhouette)
{
    ProjectObject* cube = test::addCube(services().designProject(), "Cube", 20.0f, {0.0f, 10.0f, 0.0f});
    ASSERT_NE(cube, nullptr);
    const QImage picture = clickAndGrab(*cube);
    test::windowtest::saveScreenshot(scene(), "outline2", "selected-cube");

    // The cube's projected corners span its picture.
    QRect span;
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 at((corner & 1) ? 10.0f : -10.0f, (corner & 2) ? 20.0f : 0.0f, (corner & 4) ? 10.0f : -10.0f);
        const QPoint point = windowPoint(at);
        span = span.isNull() ? QRect(point, point) : span.united(QRect(point, point));
    }
    ASSERT_GT(span.width(), 40);
    ASSERT_GT(span.height(), 40);
    // A band round the span holds the outline; the middle of the cube (inside every face) none;
    // nothing beyond the band.
    const QRect band = span.adjusted(-6, -6, 6, 6);
    ASSERT_EQ(windowtest::coverIn(view(), QStringLiteral("graphicsLayer"), band).toStdString(), "")
        << "over the cube's picture";
    EXPECT_GT(outlinePixels(picture, band), span.width() + span.height());
    EXPECT_EQ(outlinePixels(picture, span.adjusted(span.width() / 4, span.height() / 4, -span.width() / 4,
                                                   -span.height() / 4)),
              0);
    EXPECT_EQ(outlinePixels(picture, picture.rect()), outlinePixels(picture, band));
}

// The large model: its outline shows in the first frames after the click, round the model.
TEST_F(ProgramSelectionOutline, TheBenchysOutlineShowsAfterTheClick)
{
    ASSERT_TRUE(importBenchy());
    ProjectObject* benchy = nullptr;
    for (ProjectObject* object : services().designProject().flatten())
        if (benchy == nullptr && object->mesh() != nullptr)
            benchy = object;
    ASSERT_NE(benchy, nullptr);
    // Low on the hull, which is solid there (the cabin's middle is a window).
    const QImage picture = clickAndGrab(*benchy, 0.2f);
    test::windowtest::saveScreenshot(scene(), "outline2", "selected-benchy");
    const QPoint centre = windowPoint(centreOf(*benchy));
    ASSERT_EQ(windowtest::coverAt(view(), QStringLiteral("graphicsLayer"), centre).toStdString(), "")
        << "over the model's middle";
    EXPECT_GT(outlinePixels(picture, QRect(centre - QPoint(300, 300), centre + QPoint(300, 300))), 200);
}

} // namespace
} // namespace tarn::app::selectionoutline
