/*
 * Drives a transform gizmo with synthetic mouse events and compares the transform it ends up with
 * against values worked out by hand. A scene object supplies the camera, the viewport, the layer
 * and the events, and the fixture points a fresh gizmo at it. A drag starts with a press sent to
 * the gizmo's own pick handler; the moves and the release or leave that follow go to the layer's
 * pick handler, so the order press, move, release matters. Results are read back through the
 * gizmo's transform, its dial value and the visibility, mesh and colour of its parts.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/LogCapture.h"
#include "render/scene/AssetManager.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/params/MaterialPassParams.h"
#include "render/scene/techniques/RenderTechnique.h"
#include "tarnAppCore/gizmos/GeneralTransformGizmo.h"
#include "tarnAppCore/gizmos/GizmoAssetNames.h"
#include "tarnAppCore/gizmos/GizmoTestScene.h"

namespace tarn::app {
namespace {

using test::GizmoTestScene;

// The gizmo keeps working with the address of the scene it is given, so the scene is a fixture
// member: a gizmo local to a test body is destroyed before it.
class GeneralTransformGizmoTest : public ::testing::Test {
protected:
    // The eye is off all three axes and coordinate planes, so no axis points straight at the
    // camera and no plane handle is seen edge on. A test that needs such a degenerate view sets
    // its own camera.
    void SetUp() override { scene.lookAt(glm::vec3(30.0f, 40.0f, 100.0f), glm::vec3(0.0f)); }

    // Returns a gizmo that is already shown. With default axis settings all move, rotate and scale
    // handles are available, and only the behaviour of the centre differs between callers.
    std::unique_ptr<GeneralTransformGizmo> makeGizmo(GizmoCenterBehavior behavior = GizmoCenterBehavior::Translate)
    {
        auto gizmo = std::make_unique<GeneralTransformGizmo>(&scene, TransformationAxes{}, behavior);
        gizmo->show();
        return gizmo;
    }

    GizmoTestScene scene;
};

// One row: the pressed handle, the world points of the press and of the one move, and what the
// gizmo transform must be afterwards.
struct DragRow {
    // Passed to SCOPED_TRACE, so a failed check inside the loop names the row it belongs to.
    std::string name;
    // A function instead of a pointer, because the table is built before any gizmo exists and each
    // row gets a gizmo of its own.
    std::function<GizmoPart*(GeneralTransformGizmo&)> handle;
    glm::vec3 from;
    glm::vec3 to;
    // Receives the gizmo transform after the single move, while the drag is still active.
    std::function<void(const _3d::Transform<float>&)> check;
    // Rows are filled in by position, so a row that sets the dial value or uniform scaling has to
    // spell out the fields before it, even where they equal the defaults.
    GizmoCenterBehavior behavior = GizmoCenterBehavior::Translate;
    // Expected dial reading as a fraction of a full turn: 0.25 for 90 degrees, and 0 for drags
    // that do not rotate.
    float dialer = 0.0f;
    // The gizmo's uniform scaling.
    bool uniform = false;
};

// The first glm index is the column, so actual[c] is the image of axis c. A scale along X shows up
// in column 0 alone.
void expectMatrix(const glm::mat3& actual, const glm::mat3& expected)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            EXPECT_NEAR(actual[c][r], expected[c][r], 1e-4f) << "column " << c << " row " << r;
}

// The tolerance is absolute, so it suits the small coordinates used here but would be too strict
// for very large ones.
void expectVec(const glm::vec3& actual, const glm::vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

// Each row presses at one world point, moves once to another and compares with a closed formula.
// Translations are the difference of the two points, limited to the handle's axis or plane. Scales
// are 1 + (new - old) / distance of the new point from the centre.
TEST_F(GeneralTransformGizmoTest, EveryHandleDragGivesTheTransformOfItsFormula)
{
    const glm::vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    // The columns are the camera's axes in world space: 0 and 1 span the plane parallel to the
    // screen, 2 runs along the viewing axis. Centre drags are given in columns 0 and 1, so their
    // points lie in the plane through the origin that faces the camera.
    const glm::mat3 cameraAxes = glm::mat3_cast(scene.camera().rotation());
    const glm::vec3 Xc = cameraAxes[0], Yc = cameraAxes[1];
    // The drag plane of an axis handle holds the axis and faces the camera: A and A x Zc.
    const auto side = [&](const glm::vec3& axis) { return glm::normalize(glm::cross(axis, cameraAxes[2])); };
    // A positive quarter turn about Z carries X to Y, which is why the matching row drags from 4X
    // to 4Y. About Y it carries Z to X, and about the viewing axis it carries Xc to Yc.
    const glm::mat3 quarterAboutZ = glm::mat3_cast(glm::angleAxis(1.5707964f, Z));
    const glm::mat3 quarterAboutY = glm::mat3_cast(glm::angleAxis(1.5707964f, Y));
    const glm::mat3 quarterAboutView = glm::mat3_cast(glm::angleAxis(1.5707964f, glm::normalize(cameraAxes[2])));
    // The checks capture the local vectors and matrices by reference, so the table must stay
    // within this scope. The arrow rows also move sideways in the drag plane, and that part must
    // be dropped: from 2X + 0.5 side to 5X + 1.5 side gives 3X only. The scale factor is not the
    // plain ratio: 4 to 6 gives 1 + 2/6 = 1.333, not 1.5, and 4 to 3 gives 1 - 1/3 = 0.667.
    const std::vector<DragRow> rows = {
        {"arrow X", [](auto& g) { return g.moveHandle(0); }, 2.0f * X + 0.5f * side(X), 5.0f * X + 1.5f * side(X),
         [&](const auto& t) { expectVec(t.translation(), 3.0f * X); }},
        {"arrow Y", [](auto& g) { return g.moveHandle(1); }, 1.0f * Y + side(Y), -2.0f * Y - side(Y),
         [&](const auto& t) { expectVec(t.translation(), -3.0f * Y); }},
        {"arrow Z", [](auto& g) { return g.moveHandle(2); }, 1.0f * Z, 4.5f * Z + 2.0f * side(Z),
         [&](const auto& t) { expectVec(t.translation(), 3.5f * Z); }},
        {"plane move XY", [](auto& g) { return g.movePlaneHandle(2); }, X + Y, 3.0f * X - 2.0f * Y,
         [&](const auto& t) { expectVec(t.translation(), 2.0f * X - 3.0f * Y); }},
        {"plane move XZ", [](auto& g) { return g.movePlaneHandle(1); }, X + Z, 2.0f * X + 4.0f * Z,
         [&](const auto& t) { expectVec(t.translation(), X + 3.0f * Z); }},
        {"plane move YZ", [](auto& g) { return g.movePlaneHandle(0); }, Y + Z, -Y + 2.0f * Z,
         [&](const auto& t) { expectVec(t.translation(), -2.0f * Y + Z); }},
        {"centre translate", [](auto& g) { return g.center(); }, Xc, 3.0f * Xc + 2.0f * Yc,
         [&](const auto& t) { expectVec(t.translation(), 2.0f * Xc + 2.0f * Yc); }},
        {"scale X from 4 to 6", [](auto& g) { return g.scaleHandle(0); }, 4.0f * X, 6.0f * X,
         [&](const auto& t) { expectMatrix(t.rotationAndScale(), glm::mat3(glm::vec3(1.0f + 2.0f / 6.0f, 0, 0), Y, Z)); }},
        {"scale Z from 4 to 3", [](auto& g) { return g.scaleHandle(2); }, 4.0f * Z, 3.0f * Z,
         [&](const auto& t) { expectMatrix(t.rotationAndScale(), glm::mat3(X, Y, glm::vec3(0, 0, 1.0f - 1.0f / 3.0f))); }},
        {"plane scale XY", [](auto& g) { return g.scalePlaneHandle(2); }, 4.0f * X + 2.0f * Y, 6.0f * X + 2.0f * Y,
         [&](const auto& t) {
             // The divisor is the distance of the new point from the centre, here sqrt(40) =
             // 6.325, not its X part. X grows by 1 + 2/6.325 = 1.316, while Y keeps its length
             // because the Y offset stays at 2.
             const float d = glm::length(6.0f * X + 2.0f * Y);
             expectMatrix(t.rotationAndScale(), glm::mat3(glm::vec3(1.0f + 2.0f / d, 0, 0), Y, Z));
         }},
        {"plane scale YZ", [](auto& g) { return g.scalePlaneHandle(0); }, 3.0f * Y, 3.0f * Y + 3.0f * Z,
         [&](const auto& t) {
             // Only Z changes, from 0 to 3, at a distance of sqrt(18) = 4.243, so Z grows by
             // 1.707. Starting at Z offset 0 does no harm, since the divisor comes from the new
             // point.
             const float d = glm::length(3.0f * Y + 3.0f * Z);
             expectMatrix(t.rotationAndScale(), glm::mat3(X, Y, glm::vec3(0, 0, 1.0f + 3.0f / d)));
         }},
        {"arc about Z, a quarter turn", [](auto& g) { return g.rotateHandle(2); }, 4.0f * X, 4.0f * Y,
         [&](const auto& t) { expectMatrix(t.rotationAndScale(), quarterAboutZ); }, GizmoCenterBehavior::Translate,
         0.25f},
        {"arc about Y, a quarter turn", [](auto& g) { return g.rotateHandle(1); }, 4.0f * Z, 4.0f * X,
         [&](const auto& t) { expectMatrix(t.rotationAndScale(), quarterAboutY); }, GizmoCenterBehavior::Translate,
         0.25f},
        {"centre scale from 4 to 5", [](auto& g) { return g.center(); }, 4.0f * Xc, 5.0f * Xc,
         [&](const auto& t) { expectMatrix(t.rotationAndScale(), glm::mat3(1.2f)); }, GizmoCenterBehavior::Scale},
        {"centre scale from 5 to 4", [](auto& g) { return g.center(); }, 5.0f * Xc, 4.0f * Xc,
         [&](const auto& t) { expectMatrix(t.rotationAndScale(), glm::mat3(0.75f)); }, GizmoCenterBehavior::Scale},
        {"centre rotate", [](auto& g) { return g.center(); }, 3.0f * Xc, 3.0f * Yc,
         [&](const auto& t) { expectMatrix(t.rotationAndScale(), quarterAboutView); }, GizmoCenterBehavior::Rotate,
         0.25f},
        // With uniform scaling every scale handle scales the three axes alike.
        {"uniform, scale X from 4 to 6", [](auto& g) { return g.scaleHandle(0); }, 4.0f * X, 6.0f * X,
         [&](const auto& t) { expectMatrix(t.rotationAndScale(), glm::mat3(1.0f + 2.0f / 6.0f)); },
         GizmoCenterBehavior::Translate, 0.0f, true},
        {"uniform, scale Z from 4 to 3", [](auto& g) { return g.scaleHandle(2); }, 4.0f * Z, 3.0f * Z,
         [&](const auto& t) { expectMatrix(t.rotationAndScale(), glm::mat3(1.0f - 1.0f / 3.0f)); },
         GizmoCenterBehavior::Translate, 0.0f, true},
        {"uniform, plane scale XY", [](auto& g) { return g.scalePlaneHandle(2); }, 4.0f * X + 2.0f * Y,
         6.0f * X + 2.0f * Y,
         [&](const auto& t) {
             // Uniform scaling takes the change in distance instead of the change per axis:
             // sqrt(20) = 4.472 to sqrt(40) = 6.325 gives 1 + 1.853/6.325 = 1.293 for all three
             // axes.
             const float from = glm::length(4.0f * X + 2.0f * Y);
             const float to = glm::length(6.0f * X + 2.0f * Y);
             expectMatrix(t.rotationAndScale(), glm::mat3(1.0f + (to - from) / to));
         },
         GizmoCenterBehavior::Translate, 0.0f, true},
    };
    // A new gizmo per row keeps the rows independent, as drags change the transform the next drag
    // would start from.
    for (const DragRow& row : rows) {
        SCOPED_TRACE(row.name);
        auto gizmo = makeGizmo(row.behavior);
        // Set before the press, so that the whole drag runs with the mode of the row.
        gizmo->setUniformScaling(row.uniform);
        int steps = 0;
        gizmo->mTransformChanged.connect([&steps](TransformGizmo*) { ++steps; });
        GizmoPart* handle = row.handle(*gizmo);
        auto press = scene.eventAt(row.from, handle);
        gizmo->pickHandler().mousePress(press);
        // An assertion and not an expectation: without an active drag the remaining checks of the
        // row mean nothing, and the test ends here.
        ASSERT_TRUE(gizmo->active());
        EXPECT_TRUE(press.accepted);
        EXPECT_TRUE(press.cameraBlock);
        // No handle is passed for the move. A drag has to go on wherever the pointer is, not only
        // over the part that was pressed.
        auto move = scene.eventAt(row.to);
        scene.layer().pickHandler().mouseMove(move);
        EXPECT_TRUE(move.cameraBlock);
        // One mouse move must be signalled exactly once; listeners that apply steps would
        // otherwise apply one twice.
        EXPECT_EQ(steps, 1);
        row.check(gizmo->gizmoTransform());
        EXPECT_NEAR(gizmo->dialerValue(), row.dialer, 1e-5f);
        // The root follows position and orientation at its own screen scale.
        expectVec(gizmo->transform().translation(), gizmo->gizmoTransform().translation());
        // The release is at the point of the last move, so it brings no further displacement of
        // its own.
        auto release = scene.eventAt(row.to);
        scene.layer().pickHandler().mouseRelease(release);
        EXPECT_FALSE(gizmo->active());
        EXPECT_EQ(gizmo->activeObject(), nullptr);
    }
}

TEST_F(GeneralTransformGizmoTest, APressWhoseRayMissesTheDragPlaneStartsNoDrag)
{
    // Looking straight down the Z arrow: its drag plane has no direction.
    scene.lookAt(glm::vec3(0.0f, 0.0f, 100.0f), glm::vec3(0.0f));
    auto gizmo = makeGizmo();
    // The camera's viewing axis and the arrow are both Z, so their cross product is the zero
    // vector and no plane can be built from it.
    auto press = scene.eventAt(glm::vec3(0.0f, 0.0f, 2.0f), gizmo->moveHandle(2));
    gizmo->pickHandler().mousePress(press);
    EXPECT_FALSE(gizmo->active());
    EXPECT_FALSE(press.accepted);
    // Without a drag in progress a move must leave the gizmo at the origin.
    auto move = scene.eventAt(glm::vec3(3.0f, 1.0f, 0.0f));
    scene.layer().pickHandler().mouseMove(move);
    expectVec(gizmo->gizmoTransform().translation(), glm::vec3(0.0f));

    // A ray parallel to the XY plane handle's plane.
    auto parallel = scene.eventAt(glm::vec3(1.0f, 1.0f, 0.0f), gizmo->movePlaneHandle(2));
    // The ray of the event is replaced by one running along X. Its direction is perpendicular to
    // the plane's normal Z, so the divisor of a ray-plane intersection is 0.
    parallel.result.rayOrigin = glm::vec3(-50.0f, 1.0f, 0.0f);
    parallel.result.rayDirection = glm::vec3(1.0f, 0.0f, 0.0f);
    gizmo->pickHandler().mousePress(parallel);
    EXPECT_FALSE(gizmo->active());
    // The plane behind the eye.
    auto behind = scene.eventAt(glm::vec3(1.0f, 1.0f, 0.0f), gizmo->movePlaneHandle(2));
    // The camera stands at z = 100 and the plane lies at z = 0, so a ray along +Z would meet it
    // only at a negative distance.
    behind.result.rayDirection = glm::vec3(0.0f, 0.0f, 1.0f);
    gizmo->pickHandler().mousePress(behind);
    EXPECT_FALSE(gizmo->active());
    // A division by zero in any of the three presses would show up here as an infinite or NaN
    // translation.
    EXPECT_TRUE(std::isfinite(gizmo->gizmoTransform().translation().x));
}

TEST_F(GeneralTransformGizmoTest, MovesThatMissThePlaneAreSkippedAndTheDragGoesOn)
{
    auto gizmo = makeGizmo();
    auto press = scene.eventAt(glm::vec3(1.0f, 1.0f, 0.0f), gizmo->movePlaneHandle(2));
    gizmo->pickHandler().mousePress(press);
    // Only the direction is changed to point away from the plane. The event still arrives, but has
    // no point in the plane to offer.
    auto away = scene.eventAt(glm::vec3(2.0f, 1.0f, 0.0f));
    away.result.rayDirection = glm::vec3(0.0f, 0.0f, 1.0f);
    scene.layer().pickHandler().mouseMove(away);
    expectVec(gizmo->gizmoTransform().translation(), glm::vec3(0.0f));
    auto back = scene.eventAt(glm::vec3(2.0f, 3.0f, 0.0f));
    scene.layer().pickHandler().mouseMove(back);
    // Measured from the press at (1, 1): (2, 3) - (1, 1) = (1, 2). The skipped move neither ended
    // the drag nor spoiled the reference point.
    expectVec(gizmo->gizmoTransform().translation(), glm::vec3(1.0f, 2.0f, 0.0f));
    // The XY handle never moves the gizmo along its own Z.
    EXPECT_EQ(gizmo->gizmoTransform().translation().z, 0.0f);
}

TEST_F(GeneralTransformGizmoTest, CentreScaleStepAtTheCentreItselfTakesNoStep)
{
    auto gizmo = makeGizmo(GizmoCenterBehavior::Scale);
    const glm::vec3 Xc = glm::mat3_cast(scene.camera().rotation())[0];
    auto press = scene.eventAt(3.0f * Xc, gizmo->center());
    gizmo->pickHandler().mousePress(press);
    auto centre = scene.eventAt(glm::vec3(0.0f));
    scene.layer().pickHandler().mouseMove(centre);
    expectMatrix(gizmo->gizmoTransform().rotationAndScale(), glm::mat3(1.0f));
    auto out = scene.eventAt(2.0f * Xc);
    scene.layer().pickHandler().mouseMove(out);
    // From the centre (distance 0) to 2: 1 + (2 - 0) / 2.
    expectMatrix(gizmo->gizmoTransform().rotationAndScale(), glm::mat3(2.0f));
}

// Scale handles dragged to the centre and past it, in steps that halve the distance (where the
// plain factor is 0) and that reach or cross the centre (where it turns negative): every step
// shrinks the scaled columns, at most by half, never below 1 % of their length at the press and
// never through zero, so the columns keep their direction and the gizmo's root stays finite.
TEST_F(GeneralTransformGizmoTest, AScaleDragToAndPastTheCentreShrinksToASmallPositiveMinimum)
{
    const glm::vec3 X(1, 0, 0), Y(0, 1, 0);
    const glm::vec3 Xc = glm::mat3_cast(scene.camera().rotation())[0];
    const float floor = GeneralTransformGizmo::SmallestDragScale;
    struct Row {
        std::string name;
        std::function<GizmoPart*(GeneralTransformGizmo&)> handle;
        GizmoCenterBehavior behavior;
        glm::vec3 direction;
        // Indices of the matrix columns the handle scales; only these are checked for length and
        // direction.
        std::vector<int> scaled;
        // Signed distances from the centre along the direction, the press first.
        std::vector<float> path;
    };
    // At most halving per step means six steps reach 0.5^6 = 0.0156, still above 0.01, and a
    // seventh would reach 0.0078 and is held at the floor. Each path therefore needs at least
    // seven moves after the press; shortening one breaks the final check.
    const std::vector<Row> rows = {
        // The centre ball scales by the distance alone: beyond the centre it would grow again.
        {"centre ball", [](auto& g) { return g.center(); }, GizmoCenterBehavior::Scale, Xc, {0, 1, 2},
         {4.0f, 2.0f, 0.5f, 0.01f, 0.004f, 0.001f, 0.0004f, 0.0001f}},
        {"scale handle X", [](auto& g) { return g.scaleHandle(0); }, GizmoCenterBehavior::Translate, X, {0},
         {4.0f, 2.0f, 0.5f, 0.01f, -3.0f, -6.0f, -12.0f, -24.0f}},
        {"plane scale XY", [](auto& g) { return g.scalePlaneHandle(2); }, GizmoCenterBehavior::Translate,
         glm::normalize(X + Y), {0, 1}, {4.0f, 2.0f, 0.0f, -3.0f, -30.0f, -300.0f, -3e3f, -3e4f, -3e5f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto gizmo = makeGizmo(row.behavior);
        auto press = scene.eventAt(row.path.front() * row.direction, row.handle(*gizmo));
        gizmo->pickHandler().mousePress(press);
        ASSERT_TRUE(gizmo->active());
        // Lengths after the previous step, by column. A fresh gizmo is unscaled, so they start at
        // 1.
        glm::vec3 previous(1.0f);
        // Starts at 1 because entry 0 was the press.
        for (std::size_t i = 1; i < row.path.size(); ++i) {
            SCOPED_TRACE(row.path[i]);
            auto move = scene.eventAt(row.path[i] * row.direction);
            scene.layer().pickHandler().mouseMove(move);
            const glm::mat3 m = gizmo->gizmoTransform().rotationAndScale();
            // A determinant of 0 means a collapsed axis, and a negative one a mirrored axis.
            EXPECT_GT(glm::determinant(m), 0.0f) << "no column flips or vanishes";
            for (const int c : row.scaled) {
                const float length = glm::length(m[c]);
                // Length alone cannot tell a column from its negative, so the sign of the diagonal
                // entry is checked as well.
                EXPECT_GT(m[c][c], 0.0f) << "the column keeps its direction";
                // The limits here and below have a small relative margin, as the lengths come from
                // rounded float products.
                EXPECT_GE(length, floor * (1.0f - 1e-4f));
                EXPECT_LE(length, previous[c] * (1.0f + 1e-5f)) << "toward the centre it only shrinks";
                EXPECT_GE(length, previous[c] * 0.5f * (1.0f - 1e-5f)) << "one step at most halves";
                // Updated after the comparisons, so that the limits apply to each step and not to
                // the drag as a whole.
                previous[c] = length;
            }
            // The root is checked apart from the gizmo transform, because it has its own screen
            // scale and could turn infinite by itself.
            const glm::mat4 root = gizmo->transform().matrix();
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                    EXPECT_TRUE(std::isfinite(root[c][r]));
        }
        for (const int c : row.scaled)
            EXPECT_NEAR(previous[c], floor, 1e-5f) << "the drag ends at the floor";
        auto release = scene.eventAt(row.path.back() * row.direction);
        scene.layer().pickHandler().mouseRelease(release);
    }
}

TEST_F(GeneralTransformGizmoTest, TheDialWrapsAndItsFillSnapsToTheStep)
{
    auto gizmo = makeGizmo();
    const glm::vec3 X(1, 0, 0), Y(0, 1, 0);
    auto press = scene.eventAt(4.0f * X, gizmo->rotateHandle(2));
    gizmo->pickHandler().mousePress(press);
    EXPECT_TRUE(gizmo->dialer());
    EXPECT_TRUE(gizmo->dialerBase()->visible());
    // 72 degrees in radians, which is 0.2 of a full turn.
    const float turn = 72.0f * 3.14159265f / 180.0f;
    // A point on a circle of radius 4 in the XY plane, at the given angle from X toward Y. The
    // press at 4X is angle 0.
    const auto at = [&](float angle) { return scene.eventAt(4.0f * (std::cos(angle) * X + std::sin(angle) * Y)); };
    // Looks for the dialer block among the fill's pass parameters; blocks of other types give a
    // null cast and are passed over. A result of -1 means no such block was found and fails the
    // checks below.
    const auto percentage = [&] {
        for (const auto& block : gizmo->dialerFill()->technique()->params().passParams())
            if (auto* dial = dynamic_cast<const _3d::DialerPassParams*>(block.get()))
                return dial->percentage();
        return -1.0f;
    };
    auto first = at(turn);
    scene.layer().pickHandler().mouseMove(first);
    EXPECT_NEAR(gizmo->dialerValue(), 0.2f, 1e-4f);
    // Snapping is on because of where the arc was grabbed, although no step has been set yet; the
    // fill then shows the unrounded angle.
    EXPECT_TRUE(gizmo->snapping());
    EXPECT_NEAR(percentage(), 0.2f, 1e-4f);
    // With a step of 15 degrees, 72 degrees show as 75.
    gizmo->setSnapValue(15.0f);
    // Slightly off the last position, so the move has a small angle of its own. 0.0001 radians is
    // about 0.006 degrees, well inside the tolerance.
    auto snapped = at(turn + 0.0001f);
    scene.layer().pickHandler().mouseMove(snapped);
    EXPECT_NEAR(percentage(), 75.0f / 360.0f, 1e-4f);

    // Quarter turns back: 0.2 - 0.25 wraps to 0.95.
    auto back = at(turn + 0.0001f - 1.5707964f);
    scene.layer().pickHandler().mouseMove(back);
    EXPECT_NEAR(gizmo->dialerValue(), 0.95f, 1e-4f);
    auto forward = at(turn);
    scene.layer().pickHandler().mouseMove(forward);
    // The wrap works in the other direction too: 0.95 + 0.25 = 1.2 reads as 0.2.
    EXPECT_NEAR(gizmo->dialerValue(), 0.2f, 1e-4f);
    auto release = scene.eventAt(4.0f * X);
    scene.layer().pickHandler().mouseRelease(release);
    EXPECT_FALSE(gizmo->dialerBase()->visible());
    // Clears both the dial value and the snap step, which was 15 until now.
    gizmo->reset();
    EXPECT_EQ(gizmo->dialerValue(), 0.0f);
    EXPECT_EQ(gizmo->snapValue(), 0.0f);
}

TEST_F(GeneralTransformGizmoTest, SnapsOnlyTurnsGrabbedInsideTheDial)
{
    auto gizmo = makeGizmo();
    // World length of one gizmo unit at the current screen scale. The dial's edge is fixed in
    // gizmo units, so the press points must be scaled by it; the limit lies between 5 and 6 units.
    const float unit = glm::length(gizmo->transform().rotationAndScale()[0]);
    const glm::vec3 X(1, 0, 0);
    auto inside = scene.eventAt(5.0f * unit * X, gizmo->rotateHandle(2));
    gizmo->pickHandler().mousePress(inside);
    EXPECT_TRUE(gizmo->snapping());
    // Leaving the layer ends the drag, so the next press begins a new one.
    scene.layer().pickHandler().mouseLeave();
    EXPECT_FALSE(gizmo->active());
    auto outside = scene.eventAt(6.0f * unit * X, gizmo->rotateHandle(2));
    gizmo->pickHandler().mousePress(outside);
    EXPECT_FALSE(gizmo->snapping());
    scene.layer().pickHandler().mouseLeave();
    // Moving along an arrow is not a turn, so it must not snap.
    auto arrow = scene.eventAt(2.0f * X, gizmo->moveHandle(0));
    gizmo->pickHandler().mousePress(arrow);
    EXPECT_FALSE(gizmo->snapping());
}

TEST_F(GeneralTransformGizmoTest, MeshesAndVisibilityFollowTheAxisSettings)
{
    // Fetches the shared asset and casts it to the base type the parts hold, so the comparisons
    // test for the same mesh object and not for equal contents.
    const auto mesh = [](const char* name) {
        return std::static_pointer_cast<_3d::Mesh<float>>(AssetManager::get<_3d::GraphMesh<float>>(name));
    };
    // Built directly and not shown, since meshes and visibility must follow the settings without
    // that. Only translation is enabled.
    GeneralTransformGizmo gizmo(&scene, TransformationAxes{Axes::X | Axes::Y | Axes::Z, Axes::None, Axes::None},
                                GizmoCenterBehavior::Translate);
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(gizmo.moveHandle(a)->mesh(), mesh(gizmoAssets::arrowCapsuleMesh));
        EXPECT_EQ(gizmo.moveHandle(a)->transform().translation(), glm::vec3(0.0f));
        EXPECT_FALSE(gizmo.scaleHandle(a)->visible());
        EXPECT_FALSE(gizmo.rotateHandle(a)->visible());
    }
    // Adding a scale handle on X makes the X move arrow change its mesh and shift 3.1 outward. Y
    // has no scale handle and keeps its mesh.
    gizmo.setScalingAxes(Axes::X);
    EXPECT_EQ(gizmo.moveHandle(0)->mesh(), mesh(gizmoAssets::moveArrowCapsuleMesh));
    EXPECT_EQ((*gizmo.moveHandle(0)->children().begin())->mesh(), mesh(gizmoAssets::moveArrowMesh));
    expectVec(gizmo.moveHandle(0)->transform().translation(), glm::vec3(3.1f, 0.0f, 0.0f));
    EXPECT_EQ(gizmo.moveHandle(1)->mesh(), mesh(gizmoAssets::arrowCapsuleMesh));
    EXPECT_EQ(gizmo.scaleHandle(0)->mesh(), mesh(gizmoAssets::scaleArrowCapsuleMesh));
    EXPECT_TRUE(gizmo.scaleHandle(0)->visible());

    // A plane handle is numbered by the axis it is perpendicular to, so moving in X and Y leaves
    // only handle 2. Scale parts pick their mesh by whether a move part shares their place: plane
    // 2 has one, plane 1 and the Z axis do not.
    gizmo.setAxisSettings({Axes::X | Axes::Y, Axes::None, Axes::X | Axes::Y | Axes::Z});
    EXPECT_TRUE(gizmo.movePlaneHandle(2)->visible());
    EXPECT_FALSE(gizmo.movePlaneHandle(1)->visible());
    EXPECT_FALSE(gizmo.movePlaneHandle(0)->visible());
    EXPECT_EQ(gizmo.scalePlaneHandle(2)->mesh(), mesh(gizmoAssets::scalePlaneMesh));
    EXPECT_EQ(gizmo.scalePlaneHandle(1)->mesh(), mesh(gizmoAssets::movePlaneMesh));
    EXPECT_EQ(gizmo.scaleHandle(2)->mesh(), mesh(gizmoAssets::longScaleArrowCapsuleMesh));

    gizmo.setCenterBehavior(GizmoCenterBehavior::Hidden);
    EXPECT_FALSE(gizmo.center()->visible());
    gizmo.showAllParts(true);
    // Changing the axes works out visibility again, and the hidden centre must stay hidden even
    // after all parts were shown.
    gizmo.setTranslationAxes(Axes::X);
    EXPECT_FALSE(gizmo.center()->visible());
    // Each axis set takes a byte, with 7 for all three axes: 7 + 7 * 256 + 7 * 65536 = 460551. The
    // middle set alone gives 7 * 256 = 1792.
    EXPECT_EQ(TransformationAxes{}.packed(), 460551u);
    EXPECT_EQ((TransformationAxes{Axes::None, Axes::X | Axes::Y | Axes::Z, Axes::None}.packed()), 1792u);
}

TEST_F(GeneralTransformGizmoTest, HoverHighlightsIdleHandlesOnlyAndReleaseRestoresTheParts)
{
    auto gizmo = makeGizmo();
    GizmoPart* arrow = gizmo->moveHandle(0);
    // The handle that receives the events is the parent; the highlight and its colour are read
    // from its first child.
    GizmoPart* visibleArrow = static_cast<GizmoPart*>(*arrow->children().begin());
    auto hover = scene.eventAt(glm::vec3(2, 0, 0), arrow);
    gizmo->pickHandler().mouseHoverEnter(hover);
    EXPECT_TRUE(visibleArrow->highlighted());
    const glm::vec4 red(1, 0, 0, 1);
    // The highlight adds 0.7 to every component without clamping, alpha included: (1, 0, 0, 1)
    // becomes (1.7, 0.7, 0.7, 1.7). Leaving must bring back the exact colour.
    EXPECT_EQ(GizmoPart::gizmoColor(visibleArrow->technique().get()), red + glm::vec4(0.7f));
    gizmo->pickHandler().mouseHoverLeave(hover);
    EXPECT_EQ(GizmoPart::gizmoColor(visibleArrow->technique().get()), red);

    auto press = scene.eventAt(glm::vec3(2, 0, 0) + glm::normalize(glm::cross(glm::vec3(1, 0, 0),
                               glm::mat3_cast(scene.camera().rotation())[2])), arrow);
    gizmo->pickHandler().mousePress(press);
    // While one handle is dragged the others are hidden, and hovering over them must not highlight
    // them.
    EXPECT_FALSE(gizmo->moveHandle(1)->visible());
    EXPECT_TRUE(arrow->visible());
    auto other = scene.eventAt(glm::vec3(0, 2, 0), gizmo->moveHandle(1));
    gizmo->pickHandler().mouseHoverEnter(other);
    EXPECT_FALSE(gizmo->moveHandle(1)->highlighted());
    // A pivot update during the drag changes nothing.
    _3d::Transform<float> pivot;
    pivot.setTranslation(glm::vec3(9.0f));
    gizmo->updatePivot(pivot);
    expectVec(gizmo->transform().translation(), glm::vec3(0.0f));
    auto release = scene.eventAt(glm::vec3(2, 0, 0));
    scene.layer().pickHandler().mouseRelease(release);
    EXPECT_FALSE(arrow->highlighted());
    EXPECT_TRUE(gizmo->moveHandle(1)->visible());
    // The same pivot that was ignored during the drag is accepted once the drag has ended.
    gizmo->updatePivot(pivot);
    expectVec(gizmo->gizmoTransform().translation(), glm::vec3(9.0f));
}

TEST_F(GeneralTransformGizmoTest, ShowsOnceFollowsTheCameraAndIgnoresViewportResizes)
{
    // Outlives the gizmo, whose parts signal again as they go.
    int signalled = 0;
    auto gizmo = makeGizmo();
    gizmo->show();
    // A second call to show must not connect the handlers again, or each press would be handled
    // twice.
    EXPECT_EQ(gizmo->pickHandler().mousePress.size(), 1u);
    EXPECT_TRUE(scene.layer().has(gizmo.get()));
    const float near = glm::length(gizmo->transform().rotationAndScale()[0]);
    gizmo->center()->absoluteTransformChanged.connect([&signalled](_3d::Model<float>*) { ++signalled; });
    // Twice the distance along the same line of sight, so the gizmo must double its world size to
    // look the same on screen.
    scene.lookAt(glm::vec3(60.0f, 80.0f, 200.0f), glm::vec3(0.0f));
    const float far = glm::length(gizmo->transform().rotationAndScale()[0]);
    EXPECT_NEAR(far / near, 2.0f, 1e-3f);
    EXPECT_GT(signalled, 0) << "the new size is signalled to the view that draws the parts";
    scene.viewport().setRect(0.0f, 0.0f, 500.0f, 400.0f);
    // Exact equality is meant: a resize must not recompute the size at all.
    EXPECT_EQ(glm::length(gizmo->transform().rotationAndScale()[0]), far);
    // The billboard centre faces the camera: its local z runs along the viewing axis.
    const glm::vec3 z = glm::normalize(gizmo->center()->absoluteTransform().rotationAndScale()[2]);
    const glm::vec3 view = glm::mat3_cast(scene.camera().rotation())[2];
    EXPECT_NEAR(glm::dot(z, view), 1.0f, 1e-4f);
    gizmo->hide();
    // Hiding twice must be harmless and leave no handler connected.
    gizmo->hide();
    EXPECT_FALSE(scene.layer().has(gizmo.get()));
    EXPECT_EQ(gizmo->pickHandler().mousePress.size(), 0u);
}

} // namespace
} // namespace tarn::app
