/*
 * Tests how a hover handler turns pointer events and a mouse ray into a picked side, triangle or
 * whole object. The fixture sends hover and click events through the pick handler of a scene
 * layer, so they reach the handler under test between its start() and stop(). Results are read
 * back from the handler's signals, its last pick and its arrow, box and surface indicators. The
 * ray is a fixture field that the context returns when asked, so a test that picks boxes sets it
 * before sending an event. The geometry helpers are static and are checked without the fixture.
 */
#include <gtest/gtest.h>

#include <memory>

#include <glm/geometric.hpp>

#include "app/AppTestSupport.h"
#include "app/SceneViewStandIn.h"
#include "mesh/PrimitiveFactory.h"
#include "render/scene/PickResult.h"
#include "render/scene/meshes/GraphMesh.h"
#include "tarnAppCore/handlers/KeyboardHandler.h"
#include "tarnAppCore/handlers/ModelHoverHandler.h"
#include "tarnAppCore/handlers/PickingContext.h"
#include "tarnAppCore/handlers/SelectionHandler.h"
#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/DesignProject.h"
#include "tarnAppCore/project/ProjectObject.h"

namespace tarn::app {
namespace {

using Event = _3d::PickEvent<float>;
using Ray = Line3T<float, false>;

// The cuboid is centred on its own origin, so `at` is the middle of the cube: at z = 40 it spans z
// = 35 to 45. The tests derive their expected side positions from this half size of 5.
ProjectObject* cube(ProjectObject& parent, const glm::vec3& at, ProjectObjectType type = ProjectObjectType::Object)
{
    auto* object = new ProjectObject();
    object->setObjectType(type);
    object->setMesh(std::make_shared<_3d::GraphMesh<float>>(
        std::move(*PrimitiveFactory<float>::createCuboid(10.0f, 10.0f, 10.0f))));
    object->transform().setTranslation(at);
    object->setParent(&parent);
    return object;
}

// The first face of the object's graph whose normal points along the direction.
std::uint32_t faceAlong(const ProjectObject& object, const glm::vec3& direction)
{
    const auto& graph = *object.mesh()->graph();
    for (auto face : graph.faces()) {
        // Room for exactly three corners, so the graph must hold triangles; a face with more
        // corners would write past the array.
        glm::vec3 p[3];
        int i = 0;
        for (auto vertex : graph.fv_range(face)) {
            const auto point = graph.point(vertex);
            p[i++] = glm::vec3(point[0], point[1], point[2]);
        }
        // The cross product follows the winding of the corners, so the sign tells opposite sides
        // apart: for direction (0, 1, 0) the top gives a dot product of 1 and the bottom -1. The
        // points are taken as stored in the graph, without the object's transform.
        if (glm::dot(glm::normalize(glm::cross(p[1] - p[0], p[2] - p[0])), direction) > 0.999f)
            return std::uint32_t(face.idx());
    }
    return ~0u;
}

// A design project, a graphics layer that no window shows, a selection handler and the context
// that hands them to the hover handler; the mouse ray is whatever the test sets.
class ModelHoverHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::testApplication();
        // The callbacks capture the fixture and look up layer, project and ray at the time of the
        // call, so a test may change `ray` after the handler has been built.
        context.layer = [this] { return view.sceneLayer(); };
        context.project = [this] { return &static_cast<ProjectBase&>(services.designProject()); };
        context.mouseRay = [this](const glm::vec2&) { return ray; };
        context.selection = &selection;
        handler = std::make_unique<ModelHoverHandler>(context);
    }
    void TearDown() override
    {
        // The handler goes before the deselection, so it no longer exists when the project's
        // selection changes.
        handler.reset();
        services.designProject().deselectAll();
    }
    Event event(ProjectObject* object, _3d::MouseBehavior behavior, std::uint32_t face = 0)
    {
        Event e;
        e.behavior = behavior;
        e.button = behavior == _3d::MouseBehavior::HoverMove ? 0 : 1;
        // A null object stands for a pointer over empty space: no hit and no model. Box mode can
        // still find something for such an event, because it works from the ray.
        e.result.hit = object != nullptr;
        e.result.model = object;
        e.result.face = face;
        return e;
    }
    // Sent through the layer and not to the handler directly, so a handler that is not connected
    // sees nothing; the start and stop test relies on this.
    void hover(ProjectObject* object, std::uint32_t face = 0)
    {
        Event e = event(object, _3d::MouseBehavior::HoverMove, face);
        view.sceneLayer()->pickHandler().mouseHoverMove(e);
    }
    bool click(ProjectObject* object, std::uint32_t face = 0)
    {
        Event e = event(object, _3d::MouseBehavior::Release, face);
        view.sceneLayer()->pickHandler().mouseClick(e);
        // The event is handed over as an lvalue, so `accepted` shows whether a receiver took the
        // click as a pick.
        return e.accepted;
    }
    DesignProject& design() { return services.designProject(); }

    test::SceneViewStandIn view{true, QSize(800, 600)};
    KeyboardHandler keyboard;
    ApplicationServices services;
    // Takes the keyboard and looks up the project through `services`; both are declared above it
    // and therefore outlive it. The handler is declared last and uses all of these.
    SelectionHandler selection{keyboard, [this] { return &static_cast<ProjectBase&>(services.designProject()); }};
    PickingContext context;
    Ray ray;
    std::unique_ptr<ModelHoverHandler> handler;
};

TEST(ModelHoverGeometry, SideNormalsCentresAndArrowFrames)
{
    AABBox3T<float> box;
    box.min = {0.0f, 0.0f, 0.0f};
    box.max = {10.0f, 20.0f, 30.0f};
    struct Case {
        glm::vec3 point;
        glm::vec3 normal;
        glm::vec3 centre;
    } cases[] = {
        {{10.0f, 10.0f, 15.0f}, {1, 0, 0}, {10.0f, 10.0f, 15.0f}},
        {{0.5f, 9.0f, 14.0f}, {-1, 0, 0}, {0.0f, 10.0f, 15.0f}},
        {{5.0f, 19.9f, 15.0f}, {0, 1, 0}, {5.0f, 20.0f, 15.0f}},
        {{5.0f, 0.1f, 15.0f}, {0, -1, 0}, {5.0f, 0.0f, 15.0f}},
        {{5.0f, 10.0f, 29.9f}, {0, 0, 1}, {5.0f, 10.0f, 30.0f}},
        {{5.0f, 10.0f, 0.0f}, {0, 0, -1}, {5.0f, 10.0f, 0.0f}},
        // Equally near x and y: x wins.
        {{10.0f, 20.0f, 15.0f}, {1, 0, 0}, {10.0f, 10.0f, 15.0f}},
    };
    for (const Case& c : cases) {
        const glm::vec3 normal = ModelHoverHandler::boxSideNormal(box, c.point);
        EXPECT_EQ(normal, c.normal) << c.point.x << " " << c.point.y << " " << c.point.z;
        EXPECT_EQ(ModelHoverHandler::sideCenterFromAANormal(box, normal), c.centre);
    }
    // Up: the X column is n x (0, 0, 1); elsewhere (0, 1, 0) x n; the Z column is the normal.
    const glm::mat3 up = ModelHoverHandler::arrowRotation({0.0f, 2.0f, 0.0f});
    EXPECT_EQ(up[0], glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(up[2], glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::mat3 side = ModelHoverHandler::arrowRotation({1.0f, 0.0f, 0.0f});
    EXPECT_EQ(side[0], glm::vec3(0.0f, 0.0f, -1.0f));
    // The operand order sets the sign of the Y column: (0, 0, -1) x (1, 0, 0) is (0, -1, 0).
    EXPECT_EQ(side[1], glm::cross(side[0], side[2]));
    EXPECT_EQ(side[2], glm::vec3(1.0f, 0.0f, 0.0f));
    // A zero normal gives a frame, never NaN.
    const glm::mat3 none = ModelHoverHandler::arrowRotation(glm::vec3(0.0f));
    for (int column = 0; column < 3; ++column)
        EXPECT_FALSE(glm::any(glm::isnan(none[column])));
}

// Three cubes on the z axis (near at z = 40, far at z = 0, a hidden one nearest at z = 80); the ray
// looks down -z from the given origin.
TEST_F(ModelHoverHandlerTest, BoxModePicksTheNearestVisibleSide)
{
    ProjectObject* farCube = cube(design(), {0.0f, 0.0f, 0.0f});
    ProjectObject* nearCube = cube(design(), {0.0f, 0.0f, 40.0f});
    ProjectObject* hidden = cube(design(), {0.0f, 0.0f, 80.0f});
    hidden->setVisible(false);
    handler->setPickingMode(PickingMode::BoundingBox);
    handler->start();
    // The hidden cube has a box too; visibility is decided during the pick, not when the boxes are
    // gathered.
    ASSERT_EQ(handler->objectBoxes().size(), 3u);
    EXPECT_TRUE(selection.paused()) << "clicks do not select while sides are picked";
    struct Case {
        const char* what;
        glm::vec3 origin;
        ProjectObject* expected;
        glm::vec3 arrowAt;
        glm::vec3 normal;
    } cases[] = {
        {"from outside: the near cube's front", {1.0f, 2.0f, 200.0f}, nearCube, {0.0f, 0.0f, 45.0f}, {0, 0, 1}},
        {"starting inside the near cube: its back", {1.0f, 2.0f, 41.0f}, nearCube, {0.0f, 0.0f, 35.0f}, {0, 0, -1}},
        {"between the cubes: the far one", {1.0f, 2.0f, 20.0f}, farCube, {0.0f, 0.0f, 5.0f}, {0, 0, 1}},
    };
    // The first ray would meet the hidden cube at z = 85, but the pick passes over it to the near
    // cube's front at z = 45. From z = 41, inside the near cube, it leaves through the back at z =
    // 35. From z = 20 the near cube lies behind the origin, so the far cube's front at z = 5 is
    // found.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ray.origin = c.origin;
        ray.direction = {0.0f, 0.0f, -1.0f};
        float distance = 0.0f;
        const ObjectBoxData* hit = handler->pickAABB(ray, distance);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->model, c.expected);
        hover(nullptr);
        const Event e = event(nullptr, _3d::MouseBehavior::HoverMove);
        const ModelHoverHandler::Result result = handler->updatePicking(&e);
        EXPECT_EQ(result.model, c.expected);
        EXPECT_EQ(result.normal, c.normal);
        // The rays run at x = 1, y = 2, yet the arrow stands at x = 0, y = 0: it marks the centre
        // of the side, not the point that was hit.
        EXPECT_EQ(handler->arrowIndicator()->model->transform().translation(), c.arrowAt);
        EXPECT_EQ(handler->arrowIndicator()->model->transform().rotation()[2], c.normal);
        EXPECT_TRUE(handler->boxIndicator()->model->visible());
        EXPECT_EQ(handler->boxIndicator()->mesh->mWidth, 10.0f);
    }
    // At x = 100 the ray passes well outside the boxes, which reach from x = -5 to 5.
    ray.origin = {100.0f, 0.0f, 200.0f};
    float distance = 0.0f;
    EXPECT_EQ(handler->pickAABB(ray, distance), nullptr) << "a ray beside every box";
    handler->stop();
    // stop() must undo the pause that start() set in this mode, or clicks would no longer select.
    EXPECT_FALSE(selection.paused());
}

TEST_F(ModelHoverHandlerTest, FaceModeMarksTheTriangleAndFallsBackToTheLastPick)
{
    ProjectObject* object = cube(design(), {5.0f, 0.0f, 0.0f});
    // A copy taken before picking, to be compared with the object's colour at the end.
    const glm::vec4 colour = object->colors().currentColor;
    const std::uint32_t top = faceAlong(*object, {0.0f, 1.0f, 0.0f});
    const std::uint32_t side = faceAlong(*object, {1.0f, 0.0f, 0.0f});
    ASSERT_NE(top, ~0u);
    handler->setPickingMode(PickingMode::Face);
    int picks = 0;
    handler->mPickResult.connect([&](ModelHoverHandler::Result&) { ++picks; });
    handler->start();
    ASSERT_NE(handler->surfaceIndicator(), nullptr);
    EXPECT_TRUE(view.sceneLayer()->has(handler->surfaceIndicator()->model));
    EXPECT_FALSE(handler->surfaceIndicator()->model->visible()) << "nothing picked yet";

    EXPECT_TRUE(click(object, top));
    EXPECT_EQ(picks, 1);
    const glm::mat3 arrow = handler->arrowIndicator()->model->transform().rotation();
    // (0, 1, 0) x (0, 0, 1) is (1, 0, 0), the X column for an upward normal. The comparison has a
    // tolerance because this normal is computed from the mesh's corners.
    EXPECT_NEAR(glm::distance(arrow[0], glm::cross(glm::vec3(0, 1, 0), glm::vec3(0, 0, 1))), 0.0f, 1e-5f);
    EXPECT_NEAR(handler->arrowIndicator()->model->transform().translation().y, 5.0f, 1e-4f) << "on the top face";
    // The lift is in the indicator's transform, while its corners keep the face's own height of 5,
    // so the triangle is drawn at y = 5.01. The arrow gets no such lift.
    EXPECT_NEAR(handler->surfaceIndicator()->model->transform().translation().y, 0.01f, 1e-5f) << "lifted off the face";
    // Copied by value, because the next hover overwrites the indicator's points and the clicked
    // triangle is needed again for the comparison after it.
    const auto corners = handler->surfaceIndicator()->mesh->mPoints;
    for (const glm::vec3& corner : corners)
        EXPECT_NEAR(corner.y, 5.0f, 1e-5f);

    hover(object, side);
    // The cube's centre is at x = 5, so its +x side lies at x = 10. Hovering moves the indicators
    // but leaves the stored pick alone, which lets the next hover over empty space return to the
    // clicked triangle.
    EXPECT_NEAR(handler->arrowIndicator()->model->transform().translation().x, 10.0f, 1e-4f) << "follows the pointer";
    hover(nullptr);
    EXPECT_EQ(handler->surfaceIndicator()->mesh->mPoints, corners) << "back to the clicked triangle";
    EXPECT_TRUE(handler->surfaceIndicator()->model->visible());
    EXPECT_EQ(object->colors().currentColor, colour) << "the object's own colour is never touched";
    EXPECT_FALSE(click(nullptr)) << "empty space is no pick";
    EXPECT_EQ(picks, 1);
}

TEST_F(ModelHoverHandlerTest, FilterRejectedClicksEmitNothing)
{
    ProjectObject* object = cube(design(), {0.0f, 0.0f, 0.0f});
    ProjectObject* group = cube(design(), {20.0f, 0.0f, 0.0f}, ProjectObjectType::Group);
    handler->queryFilter() = ObjectQueryFilter(ProjectObjectType::Object);
    // The object's kind passes the filter, so its click is refused by the exclusion alone; the
    // group is refused by its kind alone.
    handler->queryFilter().excludeObject(*object);
    int picks = 0;
    handler->mPickResult.connect([&](ModelHoverHandler::Result&) { ++picks; });
    handler->start();
    EXPECT_FALSE(selection.paused()) << "whole objects leave clicks to the selection handler";
    EXPECT_FALSE(click(object)) << "excluded";
    EXPECT_FALSE(click(group)) << "a kind the filter rejects";
    EXPECT_EQ(picks, 0);
    EXPECT_EQ(handler->lastPickResult().model, nullptr);
    // Changed while the handler is running: the filter is consulted at the click, so no restart is
    // needed.
    handler->queryFilter().clearExcludedObjects();
    EXPECT_TRUE(click(object));
    EXPECT_EQ(picks, 1);
}

TEST_F(ModelHoverHandlerTest, StartStopAndKeptIndicators)
{
    ProjectObject* object = cube(design(), {0.0f, 0.0f, 0.0f});
    int moves = 0;
    handler->mMouseHoverMove.connect([&](ModelHoverHandler::Result&) { ++moves; });
    handler->setPickingMode(PickingMode::Face);
    handler->start();
    // A second start() must not connect again, or one hover would be counted twice.
    handler->start();
    hover(object);
    EXPECT_EQ(moves, 1) << "started twice, connected once";
    handler->stop();
    handler->stop();
    hover(object);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(handler->surfaceIndicator(), nullptr) << "hidden after a pick by default";

    // With hiding switched off, stop() leaves the indicators in the scene, so something else has
    // to remove them later; here the change of mode does.
    handler->setHideIndicatorsAfterPick(false);
    handler->start();
    click(object, faceAlong(*object, {0.0f, 1.0f, 0.0f}));
    handler->stop();
    ASSERT_NE(handler->surfaceIndicator(), nullptr);
    EXPECT_TRUE(handler->surfaceIndicator()->model->visible()) << "kept, showing the pick";
    const _3d::Model<float>* kept = handler->surfaceIndicator()->model;
    // A new mode discards what the old one left, even while stopped: the kept indicators leave the
    // scene, both accessors return null and the last pick is cleared.
    handler->setPickingMode(PickingMode::BoundingBox);
    EXPECT_FALSE(view.sceneLayer()->has(kept)) << "out of the scene";
    EXPECT_EQ(handler->surfaceIndicator(), nullptr);
    EXPECT_EQ(handler->arrowIndicator(), nullptr);
    EXPECT_EQ(handler->lastPickResult().model, nullptr);
}

// An object deleted while its box and its pick are held is forgotten (the sanitizer proves no
// dead pointer is read).
TEST_F(ModelHoverHandlerTest, DeletedObjectIsForgotten)
{
    ProjectObject* object = cube(design(), {0.0f, 0.0f, 0.0f});
    handler->setPickingMode(PickingMode::BoundingBox);
    handler->start();
    ray.origin = {0.0f, 0.0f, 100.0f};
    ray.direction = {0.0f, 0.0f, -1.0f};
    // The event names no object; the pick comes from the ray, which runs down from z = 100 and
    // meets the cube's front at z = 5.
    EXPECT_TRUE(click(nullptr));
    EXPECT_EQ(handler->lastPickResult().model, object);
    // Deleted while the handler is running, so both the box list and the last pick must drop the
    // pointer at once, before another event arrives.
    delete object;
    EXPECT_TRUE(handler->objectBoxes().empty());
    EXPECT_EQ(handler->lastPickResult().model, nullptr);
    hover(nullptr);
    // The box indicator still exists after the deletion but is hidden, as the ray now finds no
    // box.
    EXPECT_FALSE(handler->boxIndicator()->model->visible());
    handler->stop();
    // This is the handler's own reset(), not that of the unique_ptr as in TearDown; it and stop()
    // must also cope with the object being gone.
    handler->reset();
}

} // namespace
} // namespace tarn::app
