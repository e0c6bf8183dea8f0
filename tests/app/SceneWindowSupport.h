#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QImage>
#include <QPoint>
#include <QRect>

#include <glm/vec3.hpp>

#include "mesh/MeshGraph.h"
#include "tarnAppCore/project/ProjectObjectType.h"
#include "render/support/SilhouetteMask.h"

namespace tarn::_3d {
class GraphicsLayer;
template <typename T> class GraphMesh;
} // namespace tarn::_3d

class QQuickItem;

namespace tarn::app {
class ApplicationView;
class TarnApplication;
class CameraHandler;
class ProjectBase;
class ProjectObject;
} // namespace tarn::app

// What the whole-program tests of the 3D view share: items of the window by object name, the
// view's frames and pictures, and the comparison of a picture with the silhouette of objects.
namespace tarn::test {

// The item's rectangle in window pixels; an empty rectangle when it is missing or hidden.
QRect itemRect(app::ApplicationView& view, const char* name);
// The centre of the named item, scrolled into view first when it sits in a scrolling list.
QPoint centreOf(app::ApplicationView& view, const char* name);

// Scrolls every list (Flickable) that holds the item so that the item shows, as a user scrolls
// before clicking a row below the visible part or an entry beyond the edge of a sideways band.
void scrollIntoView(QQuickItem& item);

// The view with its layer, its frames and its pictures. `frames` counts the window's swapped
// frames; the test connects it to the window's frameSwapped signal.
struct SceneWindow {
    app::ApplicationView& view;
    _3d::GraphicsLayer& layer;
    app::CameraHandler& camera;
    std::atomic<int> frames{0};

    // Waits for one more frame than has been seen; the test fails where none comes within 20 s.
    void nextFrame();
    // A picture of the window after two fresh frames, once the 3D view holds no frame back (the
    // test fails where it still does after 20 s).
    QImage grab();
    // Waits until the camera control's motion has settled and the 3D view holds no frame back.
    bool settle();
};

// The graph as a mesh the scene draws, with its face and vertex normals.
std::shared_ptr<_3d::GraphMesh<float>> shadedMesh(std::unique_ptr<MeshGraph<float>> graph);

// A new object of the name with the graph as its mesh, its origin at the point, added to the
// project at its top as one undoable step, as an import adds a model.
app::ProjectObject* addMeshObject(app::ProjectBase& project, std::unique_ptr<MeshGraph<float>> graph,
                                  const std::string& name, const glm::vec3& at);
// A cube of that edge centred on the point, added so.
app::ProjectObject* addCube(app::ProjectBase& project, const std::string& name, float edge, const glm::vec3& centre);

// Where the world point shows in the window of the camera's main viewport, in the window's
// coordinates (y from the top).
QPoint windowPointOf(app::ApplicationView& view, const app::CameraHandler& camera, const glm::vec3& world);

// The world ray (origin on the near plane, unit direction) through a window point (y from the top)
// of the camera's main viewport.
std::pair<glm::vec3, glm::vec3> worldRay(app::ApplicationView& view, const app::CameraHandler& camera, QPoint at);

// The objects of the project of one of the kinds that have a mesh, in the project's order.
std::vector<app::ProjectObject*> meshObjects(const app::ProjectObject& project, app::ProjectObjectType kinds);

// The triangles of the objects' graph meshes in the world, three points each.
std::vector<glm::vec3> worldTriangles(const std::vector<app::ProjectObject*>& objects);

// The part of the window where only the 3D view is seen: under the title bar, above the status
// line, left of the Prepare panel.
QRect sceneRegion(app::ApplicationView& view);

// The window's picture of the objects against one with them hidden, around their silhouette in the
// scene camera's main viewport, within the scene region and without the parts of it that items
// stand over in either picture (the panels, the view cube, the slice button). Saves the picture
// with the objects as `screenshot` (area/name.png).
SilhouetteComparison compareWithObjectsHidden(SceneWindow& window, const std::vector<app::ProjectObject*>& objects,
                                              const std::string& screenshot);

// Answers the message popup on screen with its "No" button, or "Yes" where it has none, by a click.
void clickNoOrYes(app::TarnApplication& app, app::ApplicationView& view);

// The whole program with 3DBenchy of the shared models on its command line; the observer set with
// setStartupObserver drives it and is cleared afterwards. The program's exit status.
int runProgramWithBenchy();

} // namespace tarn::test
