/*
 * Supports the window tests in three ways: it finds and scrolls to items, waits for frames and
 * grabs pictures, and converts between world and window coordinates. compareWithObjectsHidden
 * brings most of it together: two grabs, the rectangles of covering items, and a silhouette
 * computed from the objects' world triangles. Window points count y from the top while the
 * camera's viewport counts it from the bottom, so the conversions flip y.
 */
#include "app/SceneWindowSupport.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <QQuickItem>
#include <QTest>

#include "app/AppTestSupport.h"
#include "render/scene/ecs/ResourceSystem.h"
#include "tarnAppCore/application/ApplicationView.h"
#include "app/Program.h"
#include "tarnAppCore/application/TarnApplication.h"
#include "app/WindowCover.h"
#include "app/WindowTestSupport.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/support/GLTestContext.h"
#include "render/support/MeshTriangles.h"
#include "render/view/GraphicsLayer.h"
#include "tarnAppCore/handlers/CameraHandler.h"
#include "tarnAppCore/project/ProjectBase.h"
#include "tarnAppCore/project/ProjectObject.h"
#include "tarnAppCore/tasks/MessagePopupModel.h"

namespace tarn::test {

QRect itemRect(app::ApplicationView& view, const char* name)
{
    QQuickItem* item = view.findQmlItem(QString::fromLatin1(name), nullptr);
    if (item == nullptr || !item->isVisible())
        return QRect();
    // Rounds outwards to whole pixels: a span from 10.4 to 30.6 becomes columns 10 to 30.
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
}

QPoint centreOf(app::ApplicationView& view, const char* name)
{
    // Scrolling moves the item, so its rectangle is measured afterwards. A missing or hidden item
    // gives the centre of an empty rectangle, not an error.
    if (QQuickItem* item = view.findQmlItem(QString::fromLatin1(name), nullptr))
        scrollIntoView(*item);
    return itemRect(view, name).center();
}

void scrollIntoView(QQuickItem& item)
{
    // Goes from the innermost list outwards and maps the item afresh at every list, so the
    // scrolling already done further in is counted.
    for (QQuickItem* list = item.parentItem(); list != nullptr; list = list->parentItem()) {
        // inherits() also accepts classes derived from Flickable, such as list views.
        if (!list->inherits("QQuickFlickable"))
            continue;
        const QRectF shown = list->mapRectFromItem(&item, QRectF(0.0, 0.0, item.width(), item.height()));
        // A band that scrolls sideways (the ribbon) shows an entry whose centre is cut off.
        if (shown.center().x() < 0.0 || shown.center().x() >= list->width()) {
            const qreal left = list->property("contentX").toReal();
            const qreal origin = list->property("originX").toReal();
            const qreal room = list->property("contentWidth").toReal() - list->width();
            // Moves no further than needed. Past the right edge, an item at 250 to 330 in a band
            // 200 wide with contentX 40 gives min(250, 130), so 170. For an item wider than the
            // band the minimum picks its left edge instead.
            const qreal wanted = shown.left() < 0.0 ? left + shown.left()
                                                    : left + std::min(shown.left(), shown.right() - list->width());
            // The max keeps the upper bound from falling below the lower one when the content is
            // narrower than the band, which std::clamp does not allow.
            list->setProperty("contentX", std::clamp(wanted, origin, origin + std::max(0.0, room)));
        }
        // A row whose centre shows takes its click as it is.
        if (shown.center().y() >= 0.0 && shown.center().y() < list->height())
            continue;
        const qreal top = list->property("contentY").toReal();
        // A list view's content may begin above 0 (its origin moves as rows change height).
        const qreal origin = list->property("originY").toReal();
        const qreal room = list->property("contentHeight").toReal() - list->height();
        // The same rule downwards: a row at 290 to 330 in a list 300 high with contentY 50 gives
        // 50 + min(290, 30) = 80, and its bottom then meets the list's edge.
        const qreal wanted = shown.top() < 0.0 ? top + shown.top()
                                               : top + std::min(shown.top(), shown.bottom() - list->height());
        list->setProperty("contentY", std::clamp(wanted, origin, origin + std::max(0.0, room)));
    }
}

void SceneWindow::nextFrame()
{
    // Read before the request, so a frame swapped straight after it still counts.
    const int seen = frames;
    layer.forceRenderFrame();
    EXPECT_TRUE(waitFor([&] { return frames > seen; }, 20000)) << "the 3D view drew no frame within 20 s";
}

QImage SceneWindow::grab()
{
    // Twice, because the first swap may belong to a frame begun before the latest change; the
    // second one follows it.
    nextFrame();
    nextFrame();
    // The 3D view shows the scene itself, not the picture it keeps while its first draws come.
    EXPECT_TRUE(waitFor([&] { return layer.uploadCounts().firstDrawsHeld.load() == 0; }, 20000))
        << "the 3D view still held its first draws back after 20 s";
    return view.grabWindow().convertToFormat(QImage::Format_RGB32);
}

// A timeout is returned as false and does not fail the test here, unlike in nextFrame, so the
// caller has to check the result.
bool SceneWindow::settle()
{
    return waitFor(
        [&] {
            return camera.cameraControl().animation().isStopped() && layer.uploadCounts().firstDrawsHeld.load() == 0;
        },
        20000);
}

// Takes the graph over and dereferences it at once, so it must not be null. Both kinds of normals
// are requested before update_normals computes them.
std::shared_ptr<_3d::GraphMesh<float>> shadedMesh(std::unique_ptr<MeshGraph<float>> graph)
{
    graph->request_face_normals();
    graph->request_vertex_normals();
    graph->update_normals();
    return std::make_shared<_3d::GraphMesh<float>>(std::move(*graph));
}

app::ProjectObject* addMeshObject(app::ProjectBase& project, std::unique_ptr<MeshGraph<float>> graph,
                                  const std::string& name, const glm::vec3& at)
{
    // Name, mesh and place are set before addObjects, so the project receives a finished object.
    auto* object = new app::ProjectObject();
    object->setName(name);
    object->setMesh(shadedMesh(std::move(graph)));
    object->transform().setTranslation(at);
    project.addObjects(app::ProjectObjectSet{object}, &project);
    return object;
}

app::ProjectObject* addCube(app::ProjectBase& project, const std::string& name, float edge, const glm::vec3& centre)
{
    return addMeshObject(project, PrimitiveFactory<float>::createCuboid(edge, edge, edge), name, centre);
}

QPoint windowPointOf(app::ApplicationView& view, const app::CameraHandler& camera, const glm::vec3& world)
{
    const glm::vec3 screen = camera.camera().project(world, camera.mainViewport().rect().vector());
    // Flips y: in a window 600 high, a projected y of 100 becomes row 499. Nothing checks that the
    // point lies in the window or in front of the camera.
    return QPoint(int(std::lround(screen.x)), view.height() - 1 - int(std::lround(screen.y)));
}

std::pair<glm::vec3, glm::vec3> worldRay(app::ApplicationView& view, const app::CameraHandler& camera, QPoint at)
{
    const glm::vec4 viewport = camera.mainViewport().rect().vector();
    const glm::mat4 inverse = glm::inverse(camera.camera().viewProjection(viewport));
    // Aims at the middle of the pixel: column 400 of a viewport 800 wide at x 0 becomes 400.5,
    // which is 0.00125 in normalised coordinates.
    const float x = float(at.x()) + 0.5f;
    const float y = float(view.height() - 1 - at.y()) + 0.5f;
    const glm::vec2 ndc((x - viewport.x) / viewport.z * 2.0f - 1.0f, (y - viewport.y) / viewport.w * 2.0f - 1.0f);
    // Depth -1 is the near plane and 1 the far plane. Both points must be divided by their w
    // before they are subtracted, or the direction would be wrong under perspective.
    glm::vec4 a = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 b = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    a /= a.w;
    b /= b.w;
    return {glm::vec3(a), glm::normalize(glm::vec3(b - a))};
}

std::vector<app::ProjectObject*> meshObjects(const app::ProjectObject& project, app::ProjectObjectType kinds)
{
    std::vector<app::ProjectObject*> found;
    for (app::ProjectObject* object : project.flatten())
        if (object->mesh() != nullptr && app::touchesKinds(object->objectType(), kinds))
            found.push_back(object);
    return found;
}

std::vector<glm::vec3> worldTriangles(const std::vector<app::ProjectObject*>& objects)
{
    std::vector<glm::vec3> points;
    // The cast gives null for an object without a mesh or with another kind of mesh, and such
    // objects add no points.
    for (const app::ProjectObject* object : objects)
        if (const auto* mesh = dynamic_cast<const _3d::GraphMesh<float>*>(object->mesh().get())) {
            // The absolute transform includes the parents' transforms, so children of moved groups
            // land where they are drawn.
            const std::vector<glm::vec3> own = worldTriangles(*mesh, object->absoluteTransform().matrix());
            points.insert(points.end(), own.begin(), own.end());
        }
    return points;
}

QRect sceneRegion(app::ApplicationView& view)
{
    // QRect::bottom() is the last row inside, hence the + 1: a title bar on rows 0 to 39 gives 40.
    // Without a title bar the empty rectangle's bottom of -1 gives row 0. The status line has to
    // be showing, as its top sets the lower end.
    const int top = itemRect(view, "titleBar").bottom() + 1;
    const int bottom = itemRect(view, "statusLine").top() - 1;
    const QRect panel = itemRect(view, "preparePanel");
    const int right = panel.isValid() ? panel.left() - 15 : view.width() - 1;
    return QRect(QPoint(0, top), QPoint(right, bottom));
}

SilhouetteComparison compareWithObjectsHidden(SceneWindow& window, const std::vector<app::ProjectObject*>& objects,
                                              const std::string& screenshot)
{
    // The picture and its covers are taken before anything is hidden. The objects should be
    // visible on entry, since all of them are set visible at the end, and the camera must stay
    // still throughout because one mask serves both pictures.
    const QImage shown = window.grab();
    saveScreenshot(shown, screenshot);
    // The pixels compared are those of the 3D view that nothing stands over in either picture.
    std::vector<QRect> covered = app::windowtest::coversOf(window.view, QStringLiteral("graphicsLayer"));
    for (app::ProjectObject* object : objects)
        object->setVisible(false);
    const QImage hidden = window.grab();
    const std::vector<QRect> coveredHidden = app::windowtest::coversOf(window.view, QStringLiteral("graphicsLayer"));
    // Joins the covers of both pictures, so an item that appears or goes when the objects are
    // hidden is left out of the comparison too.
    covered.insert(covered.end(), coveredHidden.begin(), coveredHidden.end());
    for (app::ProjectObject* object : objects)
        object->setVisible(true);
    const SilhouetteMask mask = silhouetteMask(window.camera.viewProjection(),
                                               window.camera.mainViewport().rect().vector(), worldTriangles(objects),
                                               shown.width(), shown.height());
    const SilhouetteComparison comparison = compareAroundSilhouette(mask, shown, hidden, sceneRegion(window.view), covered, 2);
    // The objects drawn again, without a picture of them.
    window.nextFrame();
    window.nextFrame();
    return comparison;
}

void clickNoOrYes(app::TarnApplication& app, app::ApplicationView& view)
{
    const QStringList buttons = app.messagePopup().params().buttonTexts();
    const int no = buttons.indexOf(QStringLiteral("No"));
    const int yes = buttons.indexOf(QStringLiteral("Yes"));
    // indexOf gives -1 for a missing text, so "No" wins wherever it exists: with the buttons Yes,
    // No the name is messagePopupButton1. One of the two must be there for the name to match a
    // button.
    const QByteArray name = "messagePopupButton" + QByteArray::number(no >= 0 ? no : yes);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, centreOf(view, name.constData()));
}

int runProgramWithBenchy()
{
    // Not const, because argv needs writable char pointers. The string and the array are locals
    // that outlive the run.
    std::string model = std::string(TARN_SHARED_MODELS_DIR) + "/3DBenchy.3mf";
    char name[] = "MarlowPro";
    char* argv[] = {name, model.data(), nullptr};
    // Returns when the program has ended, so the observer has to be set before this function is
    // called; clearing it next keeps it out of later runs.
    const int status = app::windowtest::runProgramAlone(2, argv);
    app::setStartupObserver(nullptr);
    return status;
}

} // namespace tarn::test
