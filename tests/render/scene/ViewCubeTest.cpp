/*
 * Tests the view cube from its generated assets up to the camera turn that a click starts. The
 * region tests fix a numbering of 26 directions, which the mesh carries in its red colour byte and
 * which pick events bring back as their group. The asset tests check mesh, edges and label atlas
 * against that numbering. The ViewCube tests feed in-memory files to the cube, send pick events to
 * its handler, and step the animation by hand; the last one breaks one asset at a time.
 */
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "core/LogCapture.h"
#include "mesh/MeshGraph.h"
#include "render/scene/AssetCategories.h"
#include "render/scene/PickResult.h"
#include "render/scene/animations/AnimationSystem.h"
#include "render/scene/cameras/Camera.h"
#include "render/scene/ecs/Components.h"
#include "render/scene/gizmos/ViewCube.h"
#include "render/scene/gizmos/ViewCubeAssets.h"
#include "render/scene/gizmos/ViewCubeRegions.h"
#include "render/scene/images/Image.h"
#include "render/scene/meshes/GraphMesh.h"
#include "render/scene/techniques/TechniqueCatalogue.h"

namespace tarn::_3d::test {
namespace {

namespace assets = viewCubeAssets;

// A failed load is reported without stopping, since a fatal gtest assertion cannot be used in a
// function that returns a value. The caller gets the mesh either way.
std::shared_ptr<GraphMesh<float>> readCubePly(const std::string& text)
{
    auto mesh = std::make_shared<GraphMesh<float>>();
    std::istringstream stream(text);
    EXPECT_TRUE(assetloader_detail::load_seekgFix(*mesh, stream, ".ply"));
    return mesh;
}

// The generated files by their archive path; a path mapped to nullptr is missing.
struct CubeAssetFiles {
    // The generated list has paths without the leading folder; it is added here, so the keys are
    // the paths the cube asks for.
    CubeAssetFiles()
    {
        for (const auto& [path, bytes] : assets::files())
            texts["assets/" + path] = bytes;
    }
    // The returned function captures this object, so the files must outlive its use. It looks
    // paths up when called, so earlier edits to the map take effect, and each call gives a fresh
    // stream that starts at the first byte.
    ViewCube<float>::AssetSource source() const
    {
        return [this](const std::string& path) -> std::shared_ptr<std::istream> {
            const auto found = texts.find(path);
            if (found == texts.end())
                return nullptr;
            return std::make_shared<std::istringstream>(found->second);
        };
    }
    std::map<std::string, std::string> texts;
};

// Builds the least a handler needs here: a hit and its group, which stands for the region. The
// other fields keep their defaults.
PickEvent<float> pickOfGroup(std::int32_t group)
{
    PickEvent<float> event;
    event.result.hit = true;
    event.result.group = group;
    return event;
}

TEST(ViewCubeRegions, TheTwentySixDirectionsInTheirOrder)
{
    // Per region the signs of x, y and z: the faces, the edges, the corners.
    const char* signs[viewCubeRegionCount] = {"+00", "-00", "00+", "00-", "0+0", "0-0", "0++", "0+-", "++0",
                                              "-+0", "0-+", "0--", "+-0", "--0", "+0+", "-0+", "+0-", "-0-",
                                              "+++", "-++", "++-", "-+-", "+-+", "--+", "+--", "---"};
    // Turns one sign character into a component: '+' gives the magnitude, '-' its negative, and
    // '0' gives zero.
    const auto value = [](char sign, float magnitude) { return sign == '+' ? magnitude : (sign == '-' ? -magnitude : 0.0f); };
    for (std::size_t region = 0; region < viewCubeRegionCount; ++region) {
        SCOPED_TRACE(region);
        // The magnitudes give unit length: one component of 1 for a face, two of 1 / sqrt(2) for
        // an edge, three of 1 / sqrt(3) for a corner. The table is compared exactly, so it must
        // hold these very floats.
        const float magnitude = region < 6 ? 1.0f : (region < 18 ? 0.70710677f : 0.57735f);
        const char* s = signs[region];
        EXPECT_EQ(viewCubeRegionDirections()[region],
                  glm::vec3(value(s[0], magnitude), value(s[1], magnitude), value(s[2], magnitude)));
        // Scaling by 3 shows that the lookup depends on signs and not on length: region 6 arrives
        // as about (0, 2.12, 2.12) and must still give 6.
        EXPECT_EQ(viewCubeRegionOfSigns(viewCubeRegionDirections()[region] * 3.0f), int(region));
    }
    // The zero vector points nowhere, so it has no region.
    EXPECT_EQ(viewCubeRegionOfSigns(glm::vec3(0.0f)), -1);
}

TEST(ViewCubeAssets, EveryRegionLiesInItsDirectionInTableOrder)
{
    const auto mesh = readCubePly(assets::cubeMeshPly());
    const auto& graph = *mesh->graph();
    // Six faces, each cut into three by three cells of two triangles, make 108.
    ASSERT_EQ(graph.n_faces(), 6u * 9u * 2u);
    ASSERT_TRUE(graph.has_vertex_colors());
    ASSERT_TRUE(graph.has_vertex_texcoords2D());
    // The colour array the renderer uploads: three bytes per corner, red the region, one region per
    // triangle.
    const std::vector<std::uint8_t> colours = mesh->colourData();
    const std::vector<std::uint8_t> positions = mesh->vertexData();
    // Three corners of three colour bytes make nine bytes per triangle.
    ASSERT_EQ(colours.size(), graph.n_faces() * 9u);
    std::array<glm::vec3, viewCubeRegionCount> sums{};
    std::array<int, viewCubeRegionCount> triangles{};
    for (std::size_t f = 0; f < graph.n_faces(); ++f) {
        // The first corner names the region of the triangle, and the loop over the corners checks
        // that the other two agree. A mixed triangle would blend two regions across its surface.
        const std::uint8_t region = colours[f * 9];
        ASSERT_LT(region, viewCubeRegionCount);
        glm::vec3 centre(0.0f);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(colours[f * 9 + k * 3], region) << "triangle " << f;
            EXPECT_EQ(colours[f * 9 + k * 3 + 1], 0);
            EXPECT_EQ(colours[f * 9 + k * 3 + 2], 0);
            glm::vec3 p;
            // A position is three floats, 12 bytes, and the corners lie one after another without
            // indices: corner 1 of triangle 2 is the seventh after the first, at byte 84. Copying
            // avoids reading floats through a byte pointer.
            std::memcpy(&p, positions.data() + (f * 3 + std::size_t(k)) * 12, 12);
            centre += p / 3.0f;
        }
        sums[region] += centre;
        ++triangles[region];
    }
    // The counts add up to the whole mesh: 6 faces of 2, 12 edges of 4 and 8 corners of 6
    // triangles are 12 + 48 + 48 = 108.
    for (std::size_t region = 0; region < viewCubeRegionCount; ++region) {
        SCOPED_TRACE(region);
        // A face is one cell, an edge two, a corner three.
        EXPECT_EQ(triangles[region], region < 6 ? 2 : (region < 18 ? 4 : 6));
        const glm::vec3 direction = viewCubeRegionDirections()[region];
        EXPECT_NEAR(glm::length(direction), 1.0f, 1e-5f);
        // The sum of centres is not divided by their number, because normalising removes the
        // length. A dot product above 0.99 keeps the angle below roughly 8 degrees, while
        // neighbouring regions are much further apart.
        EXPECT_GT(glm::dot(glm::normalize(sums[region]), direction), 0.99f);
    }
    EXPECT_EQ(mesh->computeAABB().max, glm::vec3(assets::halfSize));
}

TEST(ViewCubeAssets, TheLabelsAreAnAtlasOfOneTilePerFace)
{
    const std::string dds = assets::labelAtlasDds();
    Image image;
    std::istringstream stream(dds);
    image.load(stream, true);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.width(), 512u);
    EXPECT_EQ(image.height(), 256u);
    // Both channel orders pass: the checks read channel 0 of grey tones, and alpha is byte 3 in
    // either.
    EXPECT_TRUE(image.format() == RenderImageFormatEnum::R8G8B8A8Unorm
                || image.format() == RenderImageFormatEnum::B8G8R8A8Unorm);
    const auto* pixels = reinterpret_cast<const std::uint8_t*>(image.level(0)->data());
    // Pixels lie row by row, four bytes each, 512 to a row, so (64, 100) starts at byte (100 * 512
    // + 64) * 4 = 205056.
    const auto pixel = [&](int x, int y) { return pixels + (std::size_t(y) * 512 + std::size_t(x)) * 4; };
    // Each tile: a darker rim, a mid-grey ground that the highlight can still tint, and light
    // letters across its middle row (rows from the bottom once read the right way up).
    for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE(face);
        // Tiles are 128 pixels square, four in the first row and two in the second: face 5 starts
        // at (128, 128).
        const int x0 = (face % 4) * 128;
        const int y0 = (face / 4) * 128;
        // Row 100 of a tile lies clear of rim and letters, so its brightness serves as the
        // reference for the other checks.
        const std::uint8_t ground = pixel(x0 + 64, y0 + 100)[0];
        EXPECT_LT(pixel(x0 + 64, y0 + 1)[0], ground) << "rim";
        // The highlight adds half of the full range, 127.5, so the ground may be at most 128 to
        // stay within the limit of 256.
        EXPECT_LE(ground + 0.5 * 255, 255 + 1) << "the highlight's red does not saturate";
        int letters = 0;
        for (int x = x0; x < x0 + 128; ++x)
            letters += pixel(x, y0 + 64)[0] > ground + 60 ? 1 : 0;
        EXPECT_GT(letters, 10) << "letters";
        int lettersElsewhere = 0;
        // The same count on the reference row must be zero; otherwise bright noise all over the
        // tile could pass for letters.
        for (int x = x0; x < x0 + 128; ++x)
            lettersElsewhere += pixel(x, y0 + 100)[0] > ground + 60 ? 1 : 0;
        EXPECT_EQ(lettersElsewhere, 0) << "the letters lie across the middle";
        EXPECT_EQ(pixel(x0 + 64, y0 + 64)[3], 255);
    }
    // Each triangle's texture coordinates lie in the tile of the face it lies on.
    const auto mesh = readCubePly(assets::cubeMeshPly());
    const std::vector<std::uint8_t> coordinates = mesh->texcrdData();
    const std::vector<std::uint8_t> positions = mesh->vertexData();
    // Two floats for each of three corners are 24 bytes per triangle.
    ASSERT_EQ(coordinates.size(), mesh->graph()->n_faces() * 24u);
    for (std::size_t f = 0; f < mesh->graph()->n_faces(); ++f) {
        glm::vec3 p[3];
        glm::vec2 uv[3];
        std::memcpy(p, positions.data() + f * 36, 36);
        std::memcpy(uv, coordinates.data() + f * 24, 24);
        const glm::vec3 centre = (p[0] + p[1] + p[2]) / 3.0f;
        // A triangle lies flat in one side of the cube, even when its region is an edge or a
        // corner, so its centre reaches the half size on just one axis. The numbers follow the
        // region order: 0 and 1 for X, 2 and 3 for Z, 4 and 5 for Y.
        const int face = std::abs(centre.x) == assets::halfSize   ? (centre.x > 0 ? 0 : 1)
                         : std::abs(centre.y) == assets::halfSize ? (centre.y > 0 ? 4 : 5)
                                                                  : (centre.z > 0 ? 2 : 3);
        // In texture coordinates a tile is a quarter wide and half high, so face 5 starts at
        // (0.25, 0.5). The small margin in the checks allows for rounding at the borders.
        const glm::vec2 low(float(face % 4) / 4.0f, float(face / 4) / 2.0f);
        for (const glm::vec2& corner : uv) {
            EXPECT_GE(corner.x, low.x - 1e-6f) << "triangle " << f;
            EXPECT_LE(corner.x, low.x + 0.25f + 1e-6f) << "triangle " << f;
            EXPECT_GE(corner.y, low.y - 1e-6f) << "triangle " << f;
            EXPECT_LE(corner.y, low.y + 0.5f + 1e-6f) << "triangle " << f;
        }
    }
}

TEST(ViewCubeAssets, TheEdgesAreTheTwelveSidesOfTheCube)
{
    const auto mesh = readCubePly(assets::edgeMeshPly());
    const auto& graph = *mesh->graph();
    // One triangle stands for each side of the cube. It is so thin that, drawn as a wireframe, it
    // looks like a single line.
    ASSERT_EQ(graph.n_faces(), 12u);
    const std::vector<std::uint8_t> positions = mesh->vertexData();
    for (std::size_t f = 0; f < 12; ++f) {
        glm::vec3 p[3];
        std::memcpy(p, positions.data() + f * 36, 36);
        // Two corners of the cube one side apart; the third a hair from the first.
        EXPECT_NEAR(glm::distance(p[0], p[1]), 2.0f * assets::halfSize, 1e-5f);
        EXPECT_LT(glm::distance(p[0], p[2]), 0.01f);
        // Two ends one side length apart could lie elsewhere; this check puts both on corners of
        // the cube.
        for (const glm::vec3& corner : {p[0], p[1]})
            EXPECT_EQ(glm::abs(corner), glm::vec3(assets::halfSize));
    }
}

TEST(ViewCube, BuildsTheCubeItsEdgesAndLabels)
{
    CubeAssetFiles files;
    Camera<float> camera;
    ViewCube<float> cube(&camera, files.source());
    ASSERT_TRUE(cube.isComplete());
    EXPECT_TRUE(cube.visible());
    ASSERT_TRUE(cube.mesh());
    EXPECT_EQ(cube.mesh()->graph()->n_faces(), 108u);
    const auto labels = cube.texture(0);
    ASSERT_TRUE(labels);
    EXPECT_EQ(labels->width(), 512u);
    EXPECT_EQ(labels->samplerDesc().mipLevels, 3);
    EXPECT_EQ(labels->samplerDesc().mipMaxLod, 3.0f);
    // -1 means that no region is highlighted. Region 0 is a real face, so zero could not serve for
    // that.
    EXPECT_EQ(cube.highlightedFace(), -1.0f);

    // Cube and edges use the same technique type and differ in the enabled passes: the cube is
    // shaded and pickable, the edges are wireframe alone.
    auto cubeTechnique = std::dynamic_pointer_cast<ViewCubeTechnique>(cube.cubeTechnique());
    ASSERT_TRUE(cubeTechnique);
    EXPECT_TRUE(cubeTechnique->passEnabled<ViewCubePass>());
    EXPECT_FALSE(cubeTechnique->passEnabled<HUDWireframePass>());
    EXPECT_TRUE(cubeTechnique->passEnabled<PickPass>());

    ASSERT_NE(cube.edges(), nullptr);
    EXPECT_EQ(cube.edges()->parent(), &cube);
    ASSERT_TRUE(cube.edges()->mesh());
    EXPECT_EQ(cube.edges()->mesh()->graph()->n_faces(), 12u);
    auto edgeTechnique = std::dynamic_pointer_cast<ViewCubeTechnique>(cube.edges()->technique());
    ASSERT_TRUE(edgeTechnique);
    EXPECT_FALSE(edgeTechnique->passEnabled<ViewCubePass>());
    EXPECT_TRUE(edgeTechnique->passEnabled<HUDWireframePass>());
    EXPECT_FALSE(edgeTechnique->passEnabled<PickPass>()) << "the edges are never picked";

    EXPECT_DOUBLE_EQ(cube.rotationAnimation().duration(), 1.0);
    EXPECT_DOUBLE_EQ(cube.rotationAnimation().requestedFps(), 1000.0);
    EXPECT_DOUBLE_EQ(cube.translationAnimation().duration(), 1.0);
}

TEST(ViewCube, HoverHighlightsTheRegionAndLeavingClearsIt)
{
    CubeAssetFiles files;
    Camera<float> camera;
    ViewCube<float> cube(&camera, files.source());
    auto leave = pickOfGroup(0);
    cube.pickHandler().mouseHoverLeave(leave);
    EXPECT_EQ(cube.highlightedFace(), -1.0f) << "leaving with nothing highlighted";
    // One face, the first edge, the first corner and the last corner, so each kind of region is
    // covered.
    for (const std::int32_t group : {2, 6, 18, 25}) {
        auto hover = pickOfGroup(group);
        cube.pickHandler().mouseHoverMove(hover);
        // The highlight is the region as a colour byte scaled to 0..1, which is how the red byte
        // of the mesh reads once normalised: region 25 gives about 0.098.
        EXPECT_FLOAT_EQ(cube.highlightedFace(), float(group) / 255.0f);
    }
    // A plain mouse move sets the highlight just as hovering does.
    auto drag = pickOfGroup(9);
    cube.pickHandler().mouseMove(drag);
    EXPECT_FLOAT_EQ(cube.highlightedFace(), 9.0f / 255.0f);
    // Leaving clears the highlight whatever group the event carries: this one names 0 while 9 is
    // highlighted.
    cube.pickHandler().mouseHoverLeave(leave);
    EXPECT_EQ(cube.highlightedFace(), -1.0f);
    cube.onGraphicsLayerResize(10.0f, 20.0f);
    EXPECT_EQ(cube.highlightedFace(), -1.0f);
}

TEST(ViewCube, AClickTurnsTheCameraToLookFromOutsideTheRegion)
{
    struct Case {
        std::int32_t group;
        // The camera looks from outside towards the centre, so forward is the direction of the
        // region negated.
        glm::vec3 forward;
        glm::vec3 up;
    };
    const float c = 0.57735f;
    // The corner's up vector is Y with its part along forward removed: (-1/3, 2/3, -1/3), which
    // normalises to about (-0.408, 0.816, -0.408). Looking straight down leaves nothing of Y, so
    // the top face needs another up.
    const std::vector<Case> cases = {
        {2, {0, 0, -1}, {0, 1, 0}},  // front
        {4, {0, -1, 0}, {0, 0, -1}}, // top: straight down
        {27, {1, 0, 0}, {0, 1, 0}},  // wraps round to region 1, the -X face
        {18, {-c, -c, -c}, glm::normalize(glm::vec3(-0.408248f, 0.816497f, -0.408248f))},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.group);
        CubeAssetFiles files;
        Camera<float> camera;
        // The start is off every region axis and about 279.5 from the origin, so each case has to
        // turn the camera.
        camera.setPosition({0.0f, 125.0f, 250.0f});
        camera.look(glm::normalize(glm::vec3(0.0f, -125.0f, -250.0f)), {0, 1, 0});
        ViewCube<float> cube(&camera, files.source());
        auto click = pickOfGroup(item.group);
        cube.pickHandler().mouseClick(click);
        ASSERT_TRUE(cube.rotationAnimation().isStarted());
        EXPECT_TRUE(click.accepted) << "the click goes on to empty the selection";
        AnimationComponent component;
        AnimationSystem::bind(component, cube.rotationAnimation());
        // The steps are driven by hand instead of a running engine. Twenty of 0.1 cover twice the
        // duration of one second, and the cap ends the loop even if the animation never stops.
        for (int i = 0; i < 20 && component.state != 0; ++i)
            AnimationSystem::advance(component, 0.1);
        EXPECT_EQ(component.state, 0) << "finished within its second";
        EXPECT_NEAR(glm::distance(camera.forward(), item.forward), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::distance(camera.up(), item.up), 0.0f, 1e-4f);
        // The camera orbits the origin: its distance must be the same after the turn.
        EXPECT_NEAR(glm::length(camera.position()), glm::length(glm::vec3(0.0f, 125.0f, 250.0f)), 1e-2f);
    }
    // Groups wrap over 26 regions, negative ones too. The C++ remainder of -1 by 26 is -1, which
    // would be no valid index.
    EXPECT_EQ(ViewCube<float>::regionOfGroup(-1), 25);
}

TEST(ViewCube, AMissingOrUnreadableAssetLeavesNoCube)
{
    struct Case {
        const char* label;
        const char* path;
        const char* replacement; // null: missing
    };
    const std::vector<Case> cases = {
        {"no cube mesh", assets::cubeMeshPath, nullptr},
        {"no edges", assets::edgeMeshPath, nullptr},
        {"no labels", assets::labelAtlasPath, nullptr},
        {"a cube mesh that is no mesh", assets::cubeMeshPath, "ply\nformat ascii 1.0\nelement vertex 3\n"},
        {"an empty cube mesh", assets::cubeMeshPath, ""},
        {"labels that are no image", assets::labelAtlasPath, "DDS garbage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CubeAssetFiles files;
        // A null replacement removes the file, while an empty string keeps it present with no
        // content; the two are separate cases.
        if (c.replacement)
            files.texts[c.path] = c.replacement;
        else
            files.texts.erase(c.path);
        // The capture has to exist before the cube, because the message is logged while the cube
        // is constructed.
        tarn::test::LogCapture log;
        Camera<float> camera;
        const glm::quat before = camera.rotation();
        ViewCube<float> cube(&camera, files.source());
        EXPECT_FALSE(cube.isComplete());
        EXPECT_FALSE(cube.visible());
        EXPECT_FALSE(cube.mesh()) << "nothing to draw or pick";
        EXPECT_EQ(log.count(std::string("The view cube asset ") + c.path), 1);
        auto click = pickOfGroup(4);
        // Without its assets the cube must ignore the mouse: the click starts no animation, the
        // hover sets no highlight, and the camera keeps exactly the rotation it had.
        cube.pickHandler().mouseClick(click);
        cube.pickHandler().mouseHoverMove(click);
        EXPECT_TRUE(cube.rotationAnimation().isIdle());
        EXPECT_EQ(cube.highlightedFace(), -1.0f);
        EXPECT_EQ(camera.rotation(), before);
    }
}

} // namespace
} // namespace tarn::_3d::test
