#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <glm/vec3.hpp>

#include "app/ProgramWindowFixture.h"
#include "app/WindowCover.h"
#include "app/WindowTestSupport.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/PrepareProject.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/trays/PrinterObject.h"

namespace tarn::app::modelshading {
namespace {

class ProgramModelShading : public test::ProgramWindowTest {};

constexpr const char* Report = "Mesh/RenderPass incompatibility";

// A cube built as the primitives come out of the mesh library, without vertex normals, put on the
// Prepare page's tray as a tool or a script puts a part there: it is drawn with its faces' normals,
// and the log has no report of a mesh that cannot feed its passes.
TEST_F(ProgramModelShading, ACubeWithoutVertexNormalsIsDrawnWithoutAReport)
{
    runSteps([&](TarnApplication&) {
        // Room for the tray beside the Prepare panel (at the first size the view is 300 px wide),
        // and the home view framing it there.
        ASSERT_TRUE(windowtest::placeWindow(view(), QRect(0, 0, 960, 768)));
        ASSERT_TRUE(showPage(PageType::Prepare));
        app().onHomePressed();
        scene().settle();
        PrinterObject* tray = services().prepareProject().defaultPrinter();
        ASSERT_NE(tray, nullptr);
        const int reportsBefore = programLog().count(Report);

        auto graph = PrimitiveFactory<float>::createCuboid(20.0f, 20.0f, 20.0f);
        ASSERT_FALSE(graph->has_vertex_normals());
        auto* cube = new ProjectObject();
        cube->setName("Cube");
        cube->setRole("Contour");
        cube->setMesh(std::make_shared<_3d::GraphMesh<float>>(std::move(*graph)));
        const AABBox3T<float> volume = tray->printableVolume();
        const glm::vec3 centre((volume.min.x + volume.max.x) / 2, 10.0f, (volume.min.z + volume.max.z) / 2);
        cube->transform().setTranslation(centre);
        cube->setParent(tray);
        // Selected, so that every pass of a selected model (its outline too) draws it.
        cube->setSelected(true);
        test::windowtest::waitFrames(scene(), 3);
        test::windowtest::saveScreenshot(scene(), "model-shading", "cube-without-vertex-normals");
        EXPECT_EQ(programLog().count(Report), reportsBefore);

        // The faces are shaded by their normals: the top face and the side below it show apart
        // (without normals every face had the one flat colour).
        const QPoint top = windowPoint(centre + glm::vec3(0.0f, 10.0f, 0.0f));
        const QPoint side = windowPoint(centre - glm::vec3(0.0f, 5.0f, 0.0f));
        ASSERT_EQ(windowtest::waitUntilUncovered(view(), QStringLiteral("graphicsLayer"), std::vector<QPoint>{top, side}).toStdString(), "")
            << "over the faces read";
        const QImage picture = view().grabWindow();
        const QColor topColour = picture.pixelColor(top);
        const QColor sideColour = picture.pixelColor(side);
        EXPECT_GT(std::abs(topColour.lightness() - sideColour.lightness()), 10)
            << topColour.name().toStdString() << " " << sideColour.name().toStdString();
        // The next test's new project takes the cube away with the tray's other objects.
    });
}

} // namespace
} // namespace tarn::app::modelshading
